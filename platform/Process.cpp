#include "platform/Process.h"

#ifdef Q_OS_WIN
#else
#include <unistd.h>
#endif

#include <QtGlobal>

namespace vorlik::platform {

bool runningAsAdministrator() {
#ifdef Q_OS_WIN
    return false; // the browser sandbox works for elevated users on Windows
#else
    return ::geteuid() == 0;
#endif
}

} // namespace vorlik::platform
