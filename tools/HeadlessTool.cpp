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

void HeadlessTool::reuseWindow() {
    const Facts& f = m_tool.facts;
    m_reuse = f.shows == Shows::Snippet && f.writes == Writes::Nothing && f.fetches != Fetches::ShopPages;
}

// A window whose sink and signals speak for the run `*current` names.
std::unique_ptr<ToolWindow> HeadlessTool::driven(Run** current) {
    std::unique_ptr<ToolWindow> w = window();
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
    ToolWindow* self = w.get();
    QObject::connect(self, &ToolWindow::outcomeApplied, self, [current, self](const Outcome& o) {
        Run* run = *current;
        if (!run || !run->pressed) // one applied by a reaction
            return;
        run->outcome = o;
        run->form = self->appliedForm();
    });
    QObject::connect(self, &ToolWindow::backgroundWorkDone, &m_waiter, &QEventLoop::quit);
    return w;
}

ToolWindow* HeadlessTool::keptWindow() {
    if (m_kept && m_kept->pendingWork() == 0 && m_kept->resetTo(m_opening))
        return m_kept.get();
    // First run, or a window that cannot be set back: a fresh one.
    m_kept = driven(&m_keptRun);
    m_opening = m_kept->formState();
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
        (a.second == u"0" && window.findChild<QRadioButton*>(a.first) ? radiosOff : ordered).append(a);
    for (const auto& [name, value] : ordered + radiosOff) {
        QString error;
        if (!window.enter(name, value, &error)) {
            run.problem = error;
            m_starting = nullptr;
            return;
        }
    }
    QAbstractButton* b = actionButton(window, button);
    run.pressed = true;
    if (b && m_reuse && b == window.actionButtons().value(0)) {
        // The main action on the spot, as the click would run it (its fetch, if any, blocks here; the
        // templates are kept): nothing goes to a worker and back for each row.
        const FormState form = window.formState();
        if (std::optional<Outcome> outcome = window.generate(form))
            window.applyAs(*b, form, *outcome);
        else
            b->click();
    } else if (b) {
        b->click();
    }
    m_starting = nullptr;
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
