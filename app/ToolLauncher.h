#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <span>

namespace vorlik {
class Services;
class ToolWindow;
} // namespace vorlik

namespace vorlik::app {

using ToolFactory = ToolWindow* (*)(Services&);

// One tile of the main window and the tool window it opens.
struct ToolEntry {
    int page;                  // page of 高级选择夹1 (1 to 4)
    int row, column;           // grid place, counted from 1
    QStringView tile;          // the tile's control name
    QStringView caption;       // the text the tile shows; also the tool's name on the command line
    QStringView title;         // title of the window it opens; empty for tiles that open nothing
    bool showsMainWindowOnClose;
    ToolFactory factory;       // nullptr while the tool is not built, and for tiles that open nothing
};

// Every tile of the main window, in page and grid order.
std::span<const ToolEntry> toolTable();
const ToolEntry* findTool(QStringView captionOrTile);

// Opens tool windows: non-modal, without owner, one window per tool (a second open raises it).
class ToolLauncher : public QObject {
    Q_OBJECT
public:
    ToolLauncher(Services& services, QWidget* mainWindow);

    // The tool's window, opened or raised; nullptr for a tile that opens nothing.
    ToolWindow* open(const ToolEntry& entry);
    ToolWindow* openWindow(QStringView tile) const;
    void closeAll();

signals:
    // A tool window was made (not when an open one was raised).
    void windowOpened(const vorlik::app::ToolEntry& entry, vorlik::ToolWindow* window);

private:
    Services& m_services;
    QWidget* m_mainWindow;
    QHash<QString, QPointer<ToolWindow>> m_open;
};

} // namespace vorlik::app
