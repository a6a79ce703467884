#pragma once

#include "framework/Fetching.h"
#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <stop_token>

namespace vorlik {

class Services;

// Base of every tool window: reads its named controls into a FormState, applies a tool's Outcome,
// runs slow (network) work off the UI thread, and tells its opener when it closes.
//
// A window registers its action buttons (generate, copy) with connectGenerate(), connectFetching() or
// connectAction(); an action must end in apply() or runInBackground(), never in a message box or
// clipboard write of its own. `vorlik-cli` then drives the window like a seller: enter() sets
// controls, an action button is clicked, pendingWork() is waited for, and outcomeApplied() says what
// reached the clipboard.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(Services& services, QWidget* parent = nullptr);
    // Cancels the window's background work that is still running: nobody waits for its outcome.
    ~ToolWindow() override;

    // Every named edit box, label, check box, radio button and combo box of the window. Multi-line
    // boxes give their lines joined with CR LF, the line break of the templates and snippets.
    FormState formState() const;
    // The same read from `earlier`, a form this window gave, with only what differs put in anew: the
    // controls it holds, which a window keeps for its life, are found once and not searched for again.
    FormState formStateSince(const FormState& earlier) const;

    // Sets the named control as a seller's input does, so that the window's own reactions
    // (text-changed, clicked, activated handlers) run: an edit box gets the text typed over its whole
    // text, a check box or radio button ("1" or "0") is clicked when it differs, a combo box item
    // (by its text) is chosen. Returns false with `error` set for an unknown control or a value
    // that does not fit it.
    bool enter(const QString& name, const QString& value, QString* error);
    // The form control of that name (what formState() reads and enter() sets), or nullptr.
    QWidget* control(const QString& name) const;

    // Sets every control back to `opening` (a form this window gave when it opened) without running
    // the controls' reactions, and what the window keeps beside them (resetState). True when the form
    // now reads as `opening`: the window is then as a fresh one opens.
    bool resetTo(const FormState& opening);

    // Sets back only what the window keeps beside its controls (resetState), for a window whose
    // controls nothing has changed since they read as the form it opened with.
    void resetBesideForm() { resetState(); }

    // Puts `value` for the control `name` straight into `form` (this window's form as its controls
    // stand) where entering it would change nothing but what formState() then reads of that control:
    // a one-line or plain multi-line box whose text nothing follows but the window's look (no reaction,
    // validator, input mask or completer), or a check box or radio button already so. True then, and
    // `form` reads as formState() would after enter(name, value); no widget is touched. False: the value
    // goes through enter(), which also says what does not fit.
    bool enterInto(FormState& form, const QString& name, const QString& value) const;
    // Whether enterInto(form, name, value) would take the value, without putting it in; and putting in
    // a value it takes.
    bool entersDirectly(const FormState& form, const QString& name, const QString& value) const;
    void putInto(FormState& form, const QString& name, const QString& value) const;

    // Whether anything follows this window's outcomes (outcomeApplied is connected).
    bool followsOutcomes() const;

    // Applies `outcome` as the action of `button` does, made from `form`: what an outcome of
    // generate(form) needs to be what the click gives.
    void applyAs(const QAbstractButton& button, const FormState& form, const Outcome& outcome);

    // The registered action buttons, in registration order (the first is the main one).
    QList<QAbstractButton*> actionButtons() const { return m_actions; }

    // Jobs started by runInBackground whose outcome has not been applied yet.
    int pendingWork() const { return int(m_work.size()); }

    // The tool's main action on a given form state, without touching the window (it may block while
    // fetching); what the live preview draws and the history's restore learns from. The command line
    // clicks the action buttons instead. Tools without one return nothing.
    virtual std::optional<Outcome> generate(const FormState& state);

    // Shows the outcome's messages (modal), then sets fields, clipboard, focus as it says; then
    // emits outcomeApplied.
    void apply(const Outcome& outcome);

    // Runs `work` on a worker thread (it must not touch widgets: give it a FormState copy) and applies
    // its outcome here when it is done. `busy` is disabled meanwhile so it cannot start twice. The work
    // runs in the action lane of BackgroundWork::current(), never behind previews, and is cancelled
    // when the window goes.
    void runInBackground(std::function<Outcome()> work, QWidget* busy = nullptr);

    Services& services() const { return m_services; }

    // The objectName of the action button whose outcome is being applied (read it in a slot of
    // outcomeApplied); empty for an outcome of a control's own reaction.
    const QString& appliedBy() const { return m_appliedBy; }
    // The form that produced the outcome being applied (read it in a slot of outcomeApplied): the one
    // at the click of its action button, whatever was typed while its work ran; the form as it is for
    // an outcome of a control's own reaction.
    const FormState& appliedForm() const { return m_appliedForm; }
    // Where this window's messages and the addresses it opens go; unset, to the desktop (an
    // application-modal message box, the default browser). `vorlik-cli` gives each window it makes its
    // own. `outcome` is the outcome being applied that the message belongs to, nullptr for a message of
    // a control's own reaction (showMessage). `open` gets what passed the desktop's checks
    // (platform::openUrl, platform::openOwnFile).
    struct Sink {
        std::function<void(const Message& message, const Outcome* outcome)> message;
        std::function<void(const QString& address)> open;
    };
    void setSink(Sink sink);
    // A message of a control's own reaction (not of an outcome), shown where the window's messages go.
    void showMessage(const Message& message);
    // A file this window has written itself, opened in its default program (or given to the sink).
    bool openOwnFile(const QString& path);

signals:
    void closed();
    // Every outcome this window applied, after applying it.
    void outcomeApplied(const vorlik::Outcome& outcome);
    // Emitted when an outcome from runInBackground has been applied (tests wait on it).
    void backgroundWorkDone();
    // F5: the seller asks for the live preview on this window. The program answers it for the windows it
    // opens; where nothing is connected (the command line, most tests) F5 does nothing.
    void previewRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Sets what the window keeps beside its controls back to how it opened (a tool's count of the names
    // it drew). Windows that keep nothing have nothing to do.
    virtual void resetState() {}
    // Registers `button` as an action button and connects its click to generate(formState()) and apply.
    void connectGenerate(QAbstractButton* button);
    // Registers `button` as an action button and connects its click to `action`, which must end in
    // apply() or runInBackground().
    void connectAction(QAbstractButton* button, std::function<void()> action);
    // Registers `button` as the action button of a fetching tool: each click is startFetching(tool).
    template <FetchingTool Tool> void connectFetching(QAbstractButton* button, Tool tool);
    // One click of a fetching tool: its check answers here at once (a refusal starts no work); otherwise
    // a copy of the tool runs on a worker with runInBackground, `button` off until its outcome is applied.
    // True when the work started. For a tool made at the click (one that draws something then), from
    // inside a connectAction.
    template <FetchingTool Tool> bool startFetching(const Tool& tool, QAbstractButton* button);
    // The same click in one piece, blocking while it fetches: what generate(state) overrides return.
    template <FetchingTool Tool> Outcome fetchNow(const Tool& tool, const FormState& state) {
        return vorlik::fetchNow(tool, state, m_services);
    }

private:
    // The controls that read otherwise than in `earlier`, each as it reads now, in the form's order;
    // nothing when a control has gone (the window is then read whole).
    using Changes = QList<std::pair<QString, FormState::Field>>;
    std::optional<Changes> changesSince(const FormState& earlier) const;

    Services& m_services;
    std::map<quint64, std::stop_source> m_work; // running, by number
    quint64 m_lastWork = 0;
    QList<QAbstractButton*> m_actions;
    Sink m_sink;
    QString m_runningAction; // the action button whose click is being handled
    FormState m_runningForm; // the form at that click
    QString m_appliedBy;
    FormState m_appliedForm;
    mutable QHash<QString, QPointer<QWidget>> m_controls; // control() found them
    mutable QHash<QString, std::pair<QPointer<QWidget>, bool>> m_quiet; // whether entersDirectly() takes them
    struct FormControl {
        QString name;
        QPointer<QWidget> widget;
        FormState::Field then; // as m_formBase has it
        const void* group;     // a radio button's group, and its name
        QString groupName;
    };
    mutable QList<FormControl> m_formControls; // what formStateSince() reads
    mutable FormState m_formBase;
};

// Says that one connection to the text-changed signal of `box` changes only how its window looks (a
// hint over an empty box): a value for the box may still go straight into a form (enterInto).
void reactsOnlyInLooks(QWidget* box);

template <FetchingTool Tool> void ToolWindow::connectFetching(QAbstractButton* button, Tool tool) {
    connectAction(button, [this, button, tool = std::move(tool)] { startFetching(tool, button); });
}

template <FetchingTool Tool> bool ToolWindow::startFetching(const Tool& tool, QAbstractButton* button) {
    const FormState state = formState();
    if (std::optional<Outcome> answer = tool.check(state)) {
        apply(*answer);
        return false;
    }
    runInBackground([tool, state, &services = m_services] { return tool.run(state, services); }, button);
    return true;
}

// Applies `outcome` to the controls of `window`, found by objectName.
void applyOutcome(QWidget* window, const Outcome& outcome);

} // namespace vorlik
