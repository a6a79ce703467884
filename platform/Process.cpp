#include "platform/Process.h"

#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vorlik::platform {

bool runningAsAdministrator() {
#ifdef Q_OS_WIN
    return false; // the browser sandbox works for elevated users on Windows
#else
    return ::geteuid() == 0;
#endif
}

void widenStandardOutputPipe() {
#if defined(Q_OS_LINUX) && defined(F_SETPIPE_SZ)
    // Only a pipe takes it; for a file or a terminal the call fails and changes nothing.
    ::fcntl(::fileno(stdout), F_SETPIPE_SZ, 1 << 20);
#endif
}

bool standardOutputIsTerminal() {
#ifdef Q_OS_WIN
    return ::_isatty(::_fileno(stdout)) != 0;
#else
    return ::isatty(::fileno(stdout)) != 0;
#endif
}

} // namespace vorlik::platform
