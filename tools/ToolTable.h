#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <span>

struct QMetaObject;

namespace vorlik {
class Services;
class ToolWindow;
} // namespace vorlik

// The table of tools that the main window, `vorlik-cli`, the live preview and the history share: every
// tile of the main window, the tool window it opens, and what is known of each tool. Whoever needs to
// know something of a tool asks its row; nothing else names tools.
namespace vorlik::tools {

using ToolFactory = ToolWindow* (*)(Services&);

// What a tool fetches while it works.
enum class Fetches {
    Unset,
    Nothing,
    Template,  // its code template, from the template server
    ShopPages, // the shop or item pages (and pictures) whose addresses it is given
};
// Whether its action writes files (besides or instead of copying a snippet).
enum class Writes { Unset, Nothing, Files };
// What the live preview and `vorlik-cli preview` show of it.
enum class Shows {
    Unset,
    Snippet,          // the snippet its main action makes, run on a copy of its window
    OwnWindowSnippet, // the same, run on its own window: it keeps what it knows outside its form
    BoxText,          // the text of one of its boxes (`shownBox`)
    Nothing,          // nothing to look at, and nothing that may run while the seller types
};
// Whether a snippet it made can be restored into its form: learnt by running its main action on its own
// form, read back by the tool's own import (`readBack`), or never (a tool whose main action writes files,
// which would write the seller's files again).
enum class Restores { Unset, Learnt, OwnImport, Never };

// A control's value as a tool's own import reads a snippet back; `kind` is "text", "check", "radio" or "combo".
struct ReadBackValue {
    QString name, kind, value;
};
// The values that give `snippet` back; empty when it is not this tool's.
using ReadBack = QList<ReadBackValue> (*)(const QString& snippet);

struct Facts {
    Fetches fetches;
    Writes writes;
    Shows shows;
    Restores restores;
    QStringView shownBox = {};      // Shows::BoxText: the box whose text is shown
    QStringView notRestorable = {}; // Restores::Never: why, as the history says it
    ReadBack readBack = nullptr;    // Restores::OwnImport
};

// A window of the program's own that a tile opens instead of a tool window.
enum class OwnWindow { None, History, LivePreview };

// One tile of the main window and the tool window it opens.
struct ToolEntry {
    int page;                  // page of 高级选择夹1 (1 to 4)
    int row, column;           // grid place, counted from 1
    QStringView tile;          // the tile's control name
    QStringView caption;       // the text the tile shows; also the tool's name on the command line
    QStringView title;         // title of the window it opens; empty for tiles that open nothing
    bool showsMainWindowOnClose;
    ToolFactory factory;       // nullptr for tiles that open nothing
    const QMetaObject* window; // the class of the window it opens
    Facts facts;               // every one set for a tile that opens a tool
    OwnWindow opens = OwnWindow::None;
};

// Every tile of the main window, in page and grid order.
std::span<const ToolEntry> toolTable();
const ToolEntry* findTool(QStringView captionOrTile);
// The row of the tool whose window this is (of its class), or nullptr.
const ToolEntry* findTool(const ToolWindow& window);

// The facts a row leaves unset, by name ("fetches", "shownBox"); empty when every one is set.
QStringList unsetFacts(const ToolEntry& entry);

} // namespace vorlik::tools
