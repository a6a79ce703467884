#pragma once

#include <QString>
#include <QStringList>

namespace vorlik::platform {

// The folder that holds the program's own files (配置.ini, 数据保存/, the preview page, the update):
// the executable's folder when it can be written to (a portable copy or the build tree), otherwise,
// and always for an installed copy, the per-user data folder.
QString programDir();

// Whether the program in `exeDir` was put there by the install step (a prefix with bin/ and share/).
bool isInstalledCopy(const QString& exeDir);

// Where a file that the program opens or runs itself (the browser engine's module, a helper program)
// may be, in the order to try: beside `exeDir` (the build tree, a portable copy), then in the private
// folder of the installed layout (<libdir>/vorlik).
QStringList privateFileCandidates(const QString& exeDir, const QString& fileName);

// The user's desktop folder (created if missing).
QString desktopDir();

// Tests put the two folders somewhere temporary; an empty text gives the real folder back.
void overrideProgramDir(const QString& dir);
void overrideDesktopDir(const QString& dir);

} // namespace vorlik::platform
