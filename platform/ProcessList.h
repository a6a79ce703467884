#pragma once

#include <QString>

namespace vorlik::platform {

// The running program's executable, with its folder; also before QCoreApplication exists.
QString ownExecutablePath();
// The file name (no folder) of the running program's executable; also before QCoreApplication exists.
QString ownExecutableName();

// How many running processes were started from an executable whose file name (no folder) equals
// `fileName` exactly, letter case included. The calling process counts too.
int countProcessesNamed(const QString& fileName);

} // namespace vorlik::platform
