#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QWidget>

class QAbstractButton;

#include <functional>
#include <map>
#include <optional>
#include <stop_token>

namespace vorlik {

class Services;

// Base of every tool window: reads its named controls into a FormState, applies a tool's Outcome,
// runs slow (network) work off the UI thread, and tells its opener when it closes.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(Services& services, QWidget* parent = nullptr);
    // Cancels the window's background work that is still running: nobody waits for its outcome.
    ~ToolWindow() override;

    // Every named edit box, label, check box, radio button and combo box of the window.
    FormState formState() const;

    // The tool's main action on a given form state, without touching the window; what
    // `vorlik-cli generate` runs. Tools without one return nothing.
    virtual std::optional<Outcome> generate(const FormState& state);

    // Shows the outcome's messages (modal), then sets fields, clipboard, focus as it says.
    void apply(const Outcome& outcome);

    // Runs `work` on a worker thread (it must not touch widgets: give it a FormState copy) and applies
    // its outcome here when it is done. `busy` is disabled meanwhile so it cannot start twice. The work
    // runs in the action lane of BackgroundWork::current(), never behind previews, and is cancelled
    // when the window goes.
    void runInBackground(std::function<Outcome()> work, QWidget* busy = nullptr);

    Services& services() const { return m_services; }

signals:
    void closed();
    // Emitted when an outcome from runInBackground has been applied (tests wait on it).
    void backgroundWorkDone();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Connects the button's click to generate(formState()) and apply.
    void connectGenerate(QAbstractButton* button);

private:
    Services& m_services;
    std::map<quint64, std::stop_source> m_work; // running, by number
    quint64 m_lastWork = 0;
};

// Applies `outcome` to the controls of `window`, found by objectName.
void applyOutcome(QWidget* window, const Outcome& outcome);

} // namespace vorlik
