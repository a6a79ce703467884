#pragma once

#include "framework/Outcome.h"
#include "framework/Services.h"
#include "ui/ToolWindow.h"

#include <QEventLoop>
#include <QHash>
#include <QMutex>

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

// A window of the tool, built but never shown, that stays alive when closed; what it would show or open
// goes to `sink` (to the desktop when it is empty). It fetches through `services`, which must outlive it.
std::unique_ptr<ToolWindow> hiddenWindow(const ToolEntry& tool, Services& services, ToolWindow::Sink sink = {});

// A tool's window built but never shown, driven as a seller would drive it: values entered in the
// order given, an action button pressed, what it copies read from the outcome it applies. What the
// window would show or open goes to the sink given, never to the desktop.
//
// Runs of a batch (reuse) share one window where the tool allows it: between runs the controls a run
// changed are set back to the form a fresh window opens with (ToolWindow::resetTo), or the window is
// replaced when they cannot be; its main action then runs on the spot (generate), with no work sent to
// a worker and back. There a value for a box that nothing but the window's look follows goes straight
// into the form (ToolWindow::enterInto) and never reaches the widget. Every template is fetched once
// per HeadlessTool.
class HeadlessTool {
public:
    // One press of an action button on a window of the tool. Its window speaks to it where it is: a run
    // stays in its place.
    struct Run {
        Run() = default;
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        ~Run() { own.reset(); } // the window goes while the run is whole

        ToolWindow* window = nullptr;     // the window it ran on
        std::unique_ptr<ToolWindow> own;  // that window, when it is the run's own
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
    // One such window to look at (its form, its buttons), made once; a batch's shared window is this one.
    const ToolWindow& probe() const;

    // Runs share one window from now on, where the tool allows it (its row: it shows its snippet, writes
    // no files and reads no shop pages). Then one run at a time: start the next once this one is done.
    void reuseWindow();
    bool reusing() const { return m_reuse; }

    // Enters `values` into a window and presses `button` (the first when empty); returns with the run's
    // background work still going.
    void start(Run& run, const QList<Assignment>& values, const QString& button);
    // Lets background work run until some of it is applied.
    void waitForSome();
    // The run is over: the shared window no longer speaks to it.
    void finished(const Run& run);

private:
    // What the windows fetch, each template once.
    class Templates : public Services {
    public:
        explicit Templates(Services& inner) : m_inner(inner) {}
        QString remoteText(const QString& path) override;
        QByteArray httpGet(const QString& address) override { return m_inner.httpGet(address); }
        Fetched fetch(const QString& address) override { return m_inner.fetch(address); }
        QByteArray comHttpGet(const QString& address) override { return m_inner.comHttpGet(address); }
        std::uint32_t tickCount() const override { return m_inner.tickCount(); }
        QDateTime now() const override { return m_inner.now(); }

    private:
        Services& m_inner;
        QMutex m_mutex;
        QHash<QString, QString> m_texts; // only those that came
    };

    std::unique_ptr<ToolWindow> driven(Run** current);
    void drive(ToolWindow& window, Run** current);
    ToolWindow* keptWindow();
    // Enters the values into the run's window; false with the run's problem set when one does not fit.
    bool enter(Run& run, const QList<Assignment>& values);
    void pressOnTheSpot(Run& run, const QList<Assignment>& values, QAbstractButton& button);
    void flushLoose();

    const ToolEntry& m_tool;
    mutable Templates m_services;
    ToolWindow::Sink m_sink;
    QEventLoop m_waiter;
    Run* m_starting = nullptr; // the run whose values are being entered or whose button is being pressed
    QList<Message> m_loose;
    bool m_reuse = false;
    Run* m_keptRun = nullptr;           // the run on the shared window
    std::unique_ptr<ToolWindow> m_kept; // the shared window
    mutable std::unique_ptr<ToolWindow> m_probe; // probe()'s, until it is the shared window
    FormState m_opening;                // its form as it opened
    bool m_keptTouched = false;         // a run changed its controls since they read as m_opening
    bool m_keptFollowsOutcomes = false; // it reacts to its own outcomes
};

} // namespace vorlik::tools
