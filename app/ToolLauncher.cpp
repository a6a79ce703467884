#include "app/ToolLauncher.h"

#include "ui/ToolWindow.h"

#include <QWidget>

namespace vorlik::app {

ToolLauncher::ToolLauncher(Services& services, QWidget* mainWindow)
    : QObject(mainWindow), m_services(services), m_mainWindow(mainWindow) {}

ToolWindow* ToolLauncher::open(const tools::ToolEntry& entry) {
    if (!entry.factory)
        return nullptr;
    const QString key = entry.tile.toString();
    QPointer<ToolWindow>& slot = m_open[key];
    if (!slot) {
        slot = entry.factory(m_services);
        if (entry.showsMainWindowOnClose) {
            QPointer<QWidget> main(m_mainWindow);
            connect(slot, &ToolWindow::closed, m_mainWindow, [main] {
                if (main)
                    main->show();
            });
        }
        emit windowOpened(entry, slot);
        slot->show();
    } else {
        slot->showNormal();
    }
    slot->raise();
    slot->activateWindow();
    return slot;
}

ToolWindow* ToolLauncher::openWindow(QStringView tile) const {
    return m_open.value(tile.toString());
}

void ToolLauncher::closeAll() {
    for (const QPointer<ToolWindow>& w : std::as_const(m_open)) {
        if (!w)
            continue;
        w->disconnect(m_mainWindow); // the main window is going too: nothing to show again
        w->close();
    }
}

} // namespace vorlik::app
