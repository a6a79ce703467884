#pragma once

#include <QString>

namespace vorlik::platform {

// The folder that holds the program's own files (配置.ini, 数据保存/, the preview page, the update):
// the executable's folder when it can be written to (a portable copy or the build tree), otherwise,
// and always for an installed copy, the per-user data folder.
QString programDir();

// Whether the program in `exeDir` was put there by the install step (a prefix with bin/ and share/).
bool isInstalledCopy(const QString& exeDir);

// The user's desktop folder (created if missing).
QString desktopDir();

// Tests put the two folders somewhere temporary; an empty text gives the real folder back.
void overrideProgramDir(const QString& dir);
void overrideDesktopDir(const QString& dir);

} // namespace vorlik::platform
