#pragma once

#include "framework/Outcome.h"

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// Seams to the desktop that tests must be able to replace: message boxes and the default browser.
namespace vorlik::platform {

enum class Buttons { Ok, OkCancel };
enum class Answer { Ok, Cancel };
using OpenHook = std::function<void(const QString&)>;

// An application-modal message box. With `closeAfterMs`, a box nobody answers closes by itself then (and
// counts as cancelled): for a program that ends after it and must not wait for a seller who is not there.
Answer showMessage(QWidget* parent, const Message& message, Buttons buttons = Buttons::Ok, int closeAfterMs = 0);

// A box with an OK button over `parent` that nothing waits for: the program goes on, the box goes when
// it is closed. Tests' hook sees it as it opens.
void showMessageWithoutWaiting(QWidget* parent, const Message& message);

// The box showMessage() shows, not shown yet: its text is plain text (a finding that names "<div>"
// shows the tag), and it is at least as wide as its caption needs in a desktop's title bar.
std::unique_ptr<QMessageBox> messageBox(QWidget* parent, const Message& message, Buttons buttons = Buttons::Ok);

// The width a window needs for `caption` to show whole in the title bar of a Linux desktop: the
// caption in a bold title font (a quarter larger than the windows' own font, as GNOME's and KDE's
// are beside a 12 px text), beside the window's icon and its three buttons.
int captionWidth(const QString& caption);

// Opens a web address (http or https, with a host) in the default browser. Anything else, a local
// path above all, is not opened: typed and server-sent addresses come here, and opening a local file
// would run whatever program the desktop associates with it. False when nothing was opened.
// `instead`, when given, gets the address in the desktop's place (a window's own sink).
bool openUrl(const QString& address, const OpenHook& instead = {});
bool isWebAddress(const QString& address);

// Opens a local file that this program has written itself (the code preview page) in its default
// program. Never pass a path that came from outside. False when there is no such file.
bool openOwnFile(const QString& path, const OpenHook& instead = {});
// Opens a folder that this program has made itself (the picture downloader's item folder) in the file
// manager. The same rules as openOwnFile: never a path from outside; false when there is no such folder.
bool openOwnFolder(const QString& path, const OpenHook& instead = {});

// Starts a program file that this program has downloaded and verified (the update): made executable
// and started directly on Linux, opened through the desktop on Windows. False when it did not start.
bool startVerifiedProgram(const QString& path);

void setClipboardText(const QString& text);

// Replacements used by tests; pass empty functions to restore the real desktop. The open hook sees
// what would be opened or started, after the checks above.
using MessageHook = std::function<Answer(const Message&, Buttons)>;
void setMessageHook(MessageHook hook);
void setOpenHook(OpenHook hook);

} // namespace vorlik::platform
