#include "platform/Taskbar.h"

#include <QScreen>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vorlik::platform {

int taskbarHeight(const QScreen* screen) {
#ifdef Q_OS_WIN
    Q_UNUSED(screen);
    RECT rect{};
    if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr); taskbar && GetWindowRect(taskbar, &rect))
        return int(rect.bottom - rect.top);
    return 0;
#else
    if (!screen)
        return 0;
    return qMax(0, screen->geometry().bottom() - screen->availableGeometry().bottom());
#endif
}

void enableDropShadow(QWidget* window) {
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HWND>(window->winId());
    SetClassLongPtrW(handle, GCL_STYLE, GetClassLongPtrW(handle, GCL_STYLE) | CS_DROPSHADOW);
#else
    Q_UNUSED(window);
#endif
}

} // namespace vorlik::platform
