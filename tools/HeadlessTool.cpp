#include "tools/HeadlessTool.h"

#include "tools/ToolTable.h"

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

HeadlessTool::HeadlessTool(const ToolEntry& tool, Services& services, ToolWindow::Sink sink)
    : m_tool(tool), m_services(services), m_sink(std::move(sink)) {}

HeadlessTool::~HeadlessTool() {
    flushLoose();
}

std::unique_ptr<ToolWindow> HeadlessTool::window() const {
    std::unique_ptr<ToolWindow> window(m_tool.factory(m_services));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setSink(m_sink);
    return window;
}

void HeadlessTool::start(Run& run, const QList<Assignment>& values, const QString& button) {
    run.window = window();
    Run* self = &run;
    // What the window would show: the pressed button's outcome is read whole from outcomeApplied; any
    // other message is a reaction's, the run's own while its values are entered and its button pressed,
    // passed on as it comes while background work finishes.
    run.window->setSink({.message =
                             [this, self](const Message& m, const Outcome* outcome) {
                                 if (outcome && self->pressed)
                                     return;
                                 if (m_starting == self)
                                     self->messages.append(m.text);
                                 else
                                     m_loose.append(m);
                             },
                         .open = m_sink.open});
    QObject::connect(run.window.get(), &ToolWindow::outcomeApplied, run.window.get(), [self](const Outcome& o) {
        if (!self->pressed) // one applied by a reaction
            return;
        self->outcome = o;
        self->form = self->window->appliedForm();
    });
    QObject::connect(run.window.get(), &ToolWindow::backgroundWorkDone, &m_waiter, &QEventLoop::quit);

    m_starting = self;
    // A radio button's 0 is entered once the other values are in: choosing another radio of its group
    // clears it, whichever comes first.
    QList<Assignment> ordered, radiosOff;
    for (const Assignment& a : values)
        (a.second == u"0" && run.window->findChild<QRadioButton*>(a.first) ? radiosOff : ordered).append(a);
    for (const auto& [name, value] : ordered + radiosOff) {
        QString error;
        if (!run.window->enter(name, value, &error)) {
            run.problem = error;
            m_starting = nullptr;
            return;
        }
    }
    QAbstractButton* b = actionButton(*run.window, button);
    run.pressed = true;
    if (b)
        b->click();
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
