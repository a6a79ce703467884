#include "platform/Network.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#include <wininet.h>
#pragma comment(lib, "wininet")
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

namespace vorlik::platform {

#ifdef Q_OS_WIN

bool isOffline() {
    DWORD flags = 0;
    return !InternetGetConnectedState(&flags, 0);
}

#else

bool isOffline() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false; // cannot tell: let the fetches find out
    bool connected = false;
    for (const ifaddrs* i = list; i && !connected; i = i->ifa_next)
        connected = (i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK);
    ::freeifaddrs(list);
    return !connected;
}

#endif

} // namespace vorlik::platform
