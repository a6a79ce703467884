#pragma once

#include <QStringView>

#include <span>

namespace vorlik {
class Services;
class ToolWindow;
} // namespace vorlik

// The table of tools that the main window and `vorlik-cli` share: every tile of the main window and
// the tool window it opens.
namespace vorlik::tools {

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

} // namespace vorlik::tools
