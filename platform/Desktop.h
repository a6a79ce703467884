#pragma once

#include "framework/Outcome.h"

#include <QString>

#include <functional>

class QWidget;

// Seams to the desktop that tests must be able to replace: message boxes and the default browser.
namespace vorlik::platform {

enum class Buttons { Ok, OkCancel };
enum class Answer { Ok, Cancel };

// An application-modal message box.
Answer showMessage(QWidget* parent, const Message& message, Buttons buttons = Buttons::Ok);

// Opens an address (or a local file) in the desktop's default program; failures are not reported.
void openUrl(const QString& address);

void setClipboardText(const QString& text);

// Replacements used by tests; pass empty functions to restore the real desktop.
using MessageHook = std::function<Answer(const Message&, Buttons)>;
using OpenHook = std::function<void(const QString&)>;
void setMessageHook(MessageHook hook);
void setOpenHook(OpenHook hook);

} // namespace vorlik::platform
