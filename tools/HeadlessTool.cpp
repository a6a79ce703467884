#include "tools/HeadlessTool.h"

#include "tools/ToolTable.h"

#include <QMutexLocker>
#include <QRadioButton>

namespace vorlik::tools {

QAbstractButton* actionButton(const ToolWindow& window, const QString& name) {
    const QList<QAbstractButton*> buttons = window.actionButtons();
    if (name.isEmpty())
        return buttons.value(0);
    for (QAbstractButton* b : buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

QStringList buttonNames(const ToolWindow& window) {
    QStringList names;
    for (QAbstractButton* b : window.actionButtons())
        names.append(b->objectName());
    return names;
}

QString HeadlessTool::Templates::remoteText(const QString& path) {
    {
        const QMutexLocker lock(&m_mutex);
        if (const auto it = m_texts.constFind(path); it != m_texts.cend())
            return *it;
    }
    const QString text = m_inner.remoteText(path);
    if (!text.isEmpty()) { // a template that did not come is asked again by the next run
        const QMutexLocker lock(&m_mutex);
        m_texts.insert(path, text);
    }
    return text;
}

HeadlessTool::HeadlessTool(const ToolEntry& tool, Services& services, ToolWindow::Sink sink)
    : m_tool(tool), m_services(services), m_sink(std::move(sink)) {}

HeadlessTool::~HeadlessTool() {
    m_keptRun = nullptr;
    m_kept.reset();
    m_probe.reset();
    flushLoose();
}

void HeadlessTool::finished(const Run& run) {
    if (m_keptRun == &run)
        m_keptRun = nullptr;
}

std::unique_ptr<ToolWindow> hiddenWindow(const ToolEntry& tool, Services& services, ToolWindow::Sink sink) {
    std::unique_ptr<ToolWindow> window(tool.factory(services));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (sink.message || sink.open)
        window->setSink(std::move(sink));
    return window;
}

std::unique_ptr<ToolWindow> HeadlessTool::window() const {
    return hiddenWindow(m_tool, m_services, m_sink);
}

const ToolWindow& HeadlessTool::probe() const {
    if (!m_probe)
        m_probe = window();
    return *m_probe;
}

void HeadlessTool::reuseWindow() {
    const Facts& f = m_tool.facts;
    m_reuse = f.shows == Shows::Snippet && f.writes == Writes::Nothing && f.fetches != Fetches::ShopPages;
}

// A window whose sink and signals speak for the run `*current` names.
std::unique_ptr<ToolWindow> HeadlessTool::driven(Run** current) {
    std::unique_ptr<ToolWindow> w = window();
    drive(*w, current);
    return w;
}

void HeadlessTool::drive(ToolWindow& window, Run** current) {
    ToolWindow* w = &window;
    // What the window would show: the pressed button's outcome is read whole from outcomeApplied; any
    // other message is a reaction's, the run's own while its values are entered and its button pressed,
    // passed on as it comes while background work finishes.
    w->setSink({.message =
                    [this, current](const Message& m, const Outcome* outcome) {
                        Run* run = *current;
                        if (outcome && run && run->pressed)
                            return;
                        if (run && m_starting == run)
                            run->messages.append(m.text);
                        else
                            m_loose.append(m);
                    },
                .open = m_sink.open});
    ToolWindow* self = w;
    QObject::connect(self, &ToolWindow::outcomeApplied, self, [current, self](const Outcome& o) {
        Run* run = *current;
        if (!run || !run->pressed) // one applied by a reaction
            return;
        run->outcome = o;
        run->form = self->appliedForm();
    });
    QObject::connect(self, &ToolWindow::backgroundWorkDone, &m_waiter, &QEventLoop::quit);
}

ToolWindow* HeadlessTool::keptWindow() {
    if (m_kept && m_kept->pendingWork() == 0) {
        // A run that touched no control leaves them as they opened.
        if (!m_keptTouched) {
            m_kept->resetBesideForm();
            return m_kept.get();
        }
        if (m_kept->resetTo(m_opening)) {
            m_keptTouched = false;
            return m_kept.get();
        }
    }
    // First run (on the window looked at, which nothing has changed), or a window that cannot be set
    // back: a fresh one.
    m_kept = m_probe ? std::move(m_probe) : window();
    m_keptFollowsOutcomes = m_kept->followsOutcomes(); // before the run's own connection
    drive(*m_kept, &m_keptRun);
    m_opening = m_kept->formState();
    m_keptTouched = false;
    return m_kept.get();
}

void HeadlessTool::start(Run& run, const QList<Assignment>& values, const QString& button) {
    if (m_reuse) {
        m_keptRun = nullptr;
        run.window = keptWindow();
        m_keptRun = &run;
    } else {
        // The run's own window, whose runs stay &run for its life.
        auto holder = std::make_unique<Run*>(&run);
        run.own = driven(holder.get());
        run.window = run.own.get();
        QObject::connect(run.window, &QObject::destroyed, [holder = holder.release()] { delete holder; });
    }
    ToolWindow& window = *run.window;

    m_starting = &run;
    // A radio button's 0 is entered once the other values are in: choosing another radio of its group
    // clears it, whichever comes first.
    QList<Assignment> ordered, radiosOff;
    for (const Assignment& a : values)
        (a.second == u"0" && qobject_cast<QRadioButton*>(window.control(a.first)) ? radiosOff : ordered).append(a);
    ordered += radiosOff;
    QAbstractButton* b = actionButton(window, button);
    if (b && m_reuse && b == window.actionButtons().value(0))
        pressOnTheSpot(run, ordered, *b);
    else if (enter(run, ordered)) {
        run.pressed = true;
        if (b)
            b->click();
    }
    m_starting = nullptr;
}

bool HeadlessTool::enter(Run& run, const QList<Assignment>& values) {
    for (const auto& [name, value] : values) {
        QString error;
        if (!run.window->enter(name, value, &error)) {
            run.problem = error;
            return false;
        }
    }
    return true;
}

// The main action on the spot, as the click would run it (its fetch, if any, blocks here; the templates
// are kept): nothing goes to a worker and back for each row. A value that changes nothing but its own
// box goes straight into the form the action runs on; the others are entered into the window as a
// seller enters them, after the values put straight in before them (a reaction may read those).
void HeadlessTool::pressOnTheSpot(Run& run, const QList<Assignment>& values, QAbstractButton& button) {
    ToolWindow& window = *run.window;
    QList<Assignment> direct; // the values for the form since the last one entered into the window
    bool entered = false;
    for (const Assignment& a : values) {
        // (Once a value has been entered, a control it changed no longer reads as it opened, and its
        // own value goes into the window too.)
        if (window.entersDirectly(m_opening, a.first, a.second)) {
            direct.append(a);
            continue;
        }
        m_keptTouched = entered = true;
        if (!enter(run, std::exchange(direct, {}) + QList<Assignment>{a}))
            return;
    }
    // The controls as they read now (as they opened, when none was entered), and the values for the
    // form: nothing has touched their controls since they were looked at.
    FormState form = entered ? window.formStateSince(m_opening) : m_opening;
    for (const auto& [name, value] : std::as_const(direct))
        window.putInto(form, name, value);
    run.pressed = true;
    if (std::optional<Outcome> outcome = window.generate(form)) {
        window.applyAs(button, form, *outcome);
        // What the outcome writes into the window (fields, the focus, a page) is set back before the
        // next run, as is whatever follows the window's outcomes.
        m_keptTouched = m_keptTouched || m_keptFollowsOutcomes || !outcome->edits.isEmpty() || outcome->page ||
                        !outcome->selectAll.isEmpty() || !outcome->focus.isEmpty();
        return;
    }
    // A tool whose action is its click alone.
    m_keptTouched = true;
    run.pressed = false;
    if (enter(run, direct)) {
        run.pressed = true;
        button.click();
    }
}

void HeadlessTool::waitForSome() {
    m_waiter.exec();
    flushLoose();
}

void HeadlessTool::flushLoose() {
    const QList<Message> loose = std::exchange(m_loose, {});
    if (m_sink.message)
        for (const Message& m : loose)
            m_sink.message(m, nullptr);
}

} // namespace vorlik::tools
