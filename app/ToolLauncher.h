#pragma once

#include "tools/ToolTable.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vorlik {
class Services;
class ToolWindow;
} // namespace vorlik

namespace vorlik::app {

// Opens tool windows: non-modal, without owner, one window per tool (a second open raises it).
class ToolLauncher : public QObject {
    Q_OBJECT
public:
    ToolLauncher(Services& services, QWidget* mainWindow);

    // The tool's window, opened or raised; nullptr for a tile that opens nothing.
    ToolWindow* open(const tools::ToolEntry& entry);
    ToolWindow* openWindow(QStringView tile) const;
    void closeAll();

signals:
    // A tool window was made (not when an open one was raised).
    void windowOpened(const vorlik::tools::ToolEntry& entry, vorlik::ToolWindow* window);

private:
    Services& m_services;
    QWidget* m_mainWindow;
    QHash<QString, QPointer<ToolWindow>> m_open;
};

} // namespace vorlik::app
