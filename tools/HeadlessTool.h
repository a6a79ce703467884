#pragma once

#include "framework/Outcome.h"
#include "framework/ui/ToolWindow.h"

#include <QEventLoop>

#include <memory>
#include <optional>
#include <utility>

namespace vorlik::tools {

struct ToolEntry;

// A control's name and the value a seller would give it ("1"/"0" for a check box or radio button, an
// item text for a combo box, else the text).
using Assignment = std::pair<QString, QString>;

// The action button of that objectName; an empty name gives the first (the main one). nullptr: none.
QAbstractButton* actionButton(const ToolWindow& window, const QString& name);
QStringList buttonNames(const ToolWindow& window);

// A tool's window built but never shown, driven as a seller would drive it: values entered in the
// order given, an action button pressed, what it copies read from the outcome it applies. What the
// window would show or open goes to the sink given, never to the desktop.
class HeadlessTool {
public:
    // One press of an action button on a window of the tool.
    struct Run {
        std::unique_ptr<ToolWindow> window;
        QStringList messages; // raised by reactions while the values were entered, not by the outcome
        std::optional<Outcome> outcome; // the pressed button's
        FormState form;                 // the form that produced it
        QString problem;      // a value that did not fit its control
        bool pressed = false;

        // Its background work (a fetch) has not been applied yet.
        bool running() const { return window && pressed && window->pendingWork() > 0; }
    };

    // `sink` takes what belongs to no run's own start (a reaction's message while background work
    // finishes) and every address the tool opens.
    HeadlessTool(const ToolEntry& tool, Services& services, ToolWindow::Sink sink);
    ~HeadlessTool();
    HeadlessTool(const HeadlessTool&) = delete;
    HeadlessTool& operator=(const HeadlessTool&) = delete;

    const ToolEntry& tool() const { return m_tool; }
    // A window of the tool, built but never shown, that stays alive when closed; what it says goes to
    // the sink.
    std::unique_ptr<ToolWindow> window() const;

    // Enters `values` into a new window and presses `button` (the first when empty); returns with the
    // run's background work still going.
    void start(Run& run, const QList<Assignment>& values, const QString& button);
    // Lets background work run until some of it is applied.
    void waitForSome();

private:
    void flushLoose();

    const ToolEntry& m_tool;
    Services& m_services;
    ToolWindow::Sink m_sink;
    QEventLoop m_waiter;
    Run* m_starting = nullptr; // the run whose values are being entered or whose button is being pressed
    QList<Message> m_loose;
};

} // namespace vorlik::tools
