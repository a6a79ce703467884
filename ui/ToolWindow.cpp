#include "ui/ToolWindow.h"

#include "framework/BackgroundWork.h"
#include "ui/Controls.h"
#include "platform/Desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTextEdit>

namespace vorlik {
namespace {

QString radioGroup(const QRadioButton* radio) {
    if (const QButtonGroup* group = radio->group())
        return QString::number(quintptr(group), 16);
    return QString::number(quintptr(radio->parentWidget()), 16);
}

// A multi-line box hands out LF lines whatever was typed or pasted; snippets and templates use CR LF.
QString crlfLines(QString text) {
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

bool isFormControl(const QWidget* w) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(u"qt_"))
        return false;
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget());
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLabel*>(w);
}

// Applies `outcome` to the controls of `window`; its messages go to `show`, its links to `open` (the
// desktop when empty).
void applyTo(QWidget* window, const Outcome& outcome, const std::function<void(const Message&)>& show,
             const platform::OpenHook& open);

} // namespace

ToolWindow::ToolWindow(Services& services, QWidget* parent) : QWidget(parent), m_services(services) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &ToolWindow::previewRequested);
}

ToolWindow::~ToolWindow() {
    for (auto& [id, work] : m_work)
        work.request_stop();
}

FormState ToolWindow::formState() const {
    using Kind = FormState::Field::Kind;
    FormState state;
    state.markComplete();
    const auto widgets = findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"))
            continue;
        FormState::Field f;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (qobject_cast<QComboBox*>(w->parentWidget()))
                continue; // the line edit inside an editable combo box
            f.text = e->text();
            f.readOnly = e->isReadOnly();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            f.text = crlfLines(p->toPlainText());
            f.readOnly = p->isReadOnly();
            f.multiLine = true;
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            f.text = crlfLines(t->toPlainText());
            f.readOnly = t->isReadOnly();
            f.multiLine = true;
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            f.kind = Kind::Radio;
            f.checked = r->isChecked();
            f.text = r->text();
            f.group = radioGroup(r);
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            f.kind = Kind::Check;
            f.checked = c->isChecked();
            f.text = c->text();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            f.kind = Kind::Combo;
            f.text = c->currentText();
            f.index = c->currentIndex();
            for (int i = 0; i < c->count(); ++i)
                f.items.append(c->itemText(i));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            f.kind = Kind::Label;
            f.text = l->text();
            f.readOnly = true;
        } else {
            continue;
        }
        state.add(name, std::move(f));
    }
    return state;
}

std::optional<Outcome> ToolWindow::generate(const FormState&) {
    return std::nullopt;
}

QWidget* ToolWindow::control(const QString& name) const {
    // Looked up once: a batch enters the same names row after row.
    if (QWidget* known = m_controls.value(name); known && known->objectName() == name)
        return known;
    for (QWidget* w : findChildren<QWidget*>(name))
        if (isFormControl(w)) {
            m_controls.insert(name, w);
            return w;
        }
    return nullptr;
}

bool ToolWindow::enter(const QString& name, const QString& value, QString* error) {
    QWidget* const control = this->control(name);
    if (!control) {
        *error = QStringLiteral("unknown control: ") + name;
        return false;
    }
    auto oneOrZero = [&](const char* what) {
        if (value == u"1" || value == u"0")
            return true;
        *error = name + QStringLiteral(" is a ") + QLatin1String(what) + QStringLiteral(": give 1 or 0");
        return false;
    };

    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        // A one-line box keeps no more than its length: the rest would be lost without a word.
        if (value.size() > e->maxLength()) {
            *error = QStringLiteral("%1 takes at most %2 characters; the value has %3")
                         .arg(name)
                         .arg(e->maxLength())
                         .arg(value.size());
            return false;
        }
        if (e->isReadOnly()) {
            e->setText(value);
        } else {
            // Typed over the whole text: textEdited runs as well as textChanged.
            e->selectAll();
            e->insert(value);
        }
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
        p->selectAll();
        p->insertPlainText(value);
    } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
        t->selectAll();
        t->insertPlainText(value);
    } else if (auto* r = qobject_cast<QRadioButton*>(control)) {
        if (!oneOrZero("radio button"))
            return false;
        if (value == u"1" && !r->isChecked()) {
            r->click();
        } else if (value == u"0" && r->isChecked() && r->autoExclusive()) {
            *error = name + QStringLiteral(" is a radio button: it is cleared by choosing another of its group");
            return false;
        } else if (value == u"0" && r->isChecked()) {
            r->click();
        }
    } else if (auto* c = qobject_cast<QCheckBox*>(control)) {
        if (!oneOrZero("check box"))
            return false;
        if (c->isChecked() != (value == u"1"))
            c->click();
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        const int i = c->findText(value, Qt::MatchExactly);
        if (i >= 0) {
            // What choosing an item from the list does; setCurrentIndex alone emits no activated.
            c->setCurrentIndex(i);
            emit c->activated(i);
            emit c->textActivated(value);
        } else if (c->isEditable()) {
            c->setEditText(value);
        } else {
            QStringList items;
            for (int k = 0; k < c->count(); ++k)
                items.append(c->itemText(k));
            *error = name + QStringLiteral(" has no item \"") + value + QStringLiteral("\"; items: ") +
                     items.join(QStringLiteral(" | "));
            return false;
        }
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(value);
    }
    return true;
}

bool ToolWindow::resetTo(const FormState& opening) {
    using Kind = FormState::Field::Kind;
    const FormState now = formState();
    // Checked radio buttons first: choosing one clears the others of its group.
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString& name : opening.names()) {
            const FormState::Field& f = *opening.field(name);
            const FormState::Field* current = now.contains(name) ? now.field(name) : nullptr;
            if ((pass == 0) != (f.kind == Kind::Radio && f.checked))
                continue;
            QWidget* w = control(name);
            if (!w || (current && f.text == current->text && f.checked == current->checked &&
                       f.index == current->index && f.items == current->items))
                continue;
            const QSignalBlocker quiet(w);
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                e->setText(f.text);
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
                p->setPlainText(QString(f.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
                t->setPlainText(QString(f.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                b->setChecked(f.checked);
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                if (!current || current->items != f.items) {
                    c->clear();
                    c->addItems(f.items);
                }
                c->setCurrentIndex(f.index);
                if (c->isEditable() && c->currentText() != f.text)
                    c->setEditText(f.text);
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                l->setText(f.text);
            }
        }
    }
    resetState();
    return formState() == opening;
}

void ToolWindow::applyAs(const QAbstractButton& button, const FormState& form, const Outcome& outcome) {
    m_runningAction = button.objectName();
    m_runningForm = form;
    apply(outcome);
    m_runningAction.clear();
    m_runningForm = {};
}

void ToolWindow::setSink(Sink sink) {
    m_sink = std::move(sink);
}

void ToolWindow::showMessage(const Message& message) {
    if (m_sink.message)
        m_sink.message(message, nullptr);
    else
        platform::showMessage(this, message);
}

bool ToolWindow::openOwnFile(const QString& path) {
    return platform::openOwnFile(path, m_sink.open);
}

void ToolWindow::apply(const Outcome& outcome) {
    applyTo(
        this, outcome,
        [this, &outcome](const Message& m) {
            if (m_sink.message)
                m_sink.message(m, &outcome);
            else
                platform::showMessage(this, m);
        },
        m_sink.open);
    m_appliedBy = m_runningAction;
    m_appliedForm = m_runningAction.isEmpty() ? formState() : m_runningForm;
    emit outcomeApplied(outcome);
    m_appliedBy.clear();
    m_appliedForm = {};
}

void ToolWindow::connectGenerate(QAbstractButton* button) {
    connectAction(button, [this] {
        if (auto outcome = generate(formState()))
            apply(*outcome);
    });
}

void ToolWindow::connectAction(QAbstractButton* button, std::function<void()> action) {
    m_actions.append(button);
    connect(button, &QAbstractButton::clicked, this, [this, button, action = std::move(action)] {
        m_runningAction = button->objectName();
        m_runningForm = formState();
        action();
        m_runningAction.clear();
        m_runningForm = {};
    });
}

void ToolWindow::runInBackground(std::function<Outcome()> work, QWidget* busy) {
    QPointer<ToolWindow> self(this);
    QPointer<QWidget> busyControl(busy);
    if (busy)
        busy->setEnabled(false);
    const quint64 id = ++m_lastWork;
    m_work[id] = BackgroundWork::current().start(
        BackgroundWork::Lane::Action,
        [self, busyControl, id, action = m_runningAction, form = m_runningForm, work = std::move(work)] {
            Outcome outcome = work();
            if (currentStopToken().stop_requested())
                return; // the window went, or the program is ending
            // Back on the UI thread; the window may have closed meanwhile.
            QMetaObject::invokeMethod(qApp, [self, busyControl, id, action, form, outcome = std::move(outcome)] {
                if (busyControl)
                    busyControl->setEnabled(true);
                if (self) {
                    self->m_work.erase(id);
                    self->m_runningAction = action;
                    self->m_runningForm = form;
                    self->apply(outcome);
                    self->m_runningAction.clear();
                    self->m_runningForm = {};
                    emit self->backgroundWorkDone();
                }
            });
        });
}

void ToolWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

namespace {

void applyTo(QWidget* window, const Outcome& outcome, const std::function<void(const Message&)>& show,
             const platform::OpenHook& open) {
    auto control = [window](const QString& name) -> QWidget* {
        return window->objectName() == name ? window : window->findChild<QWidget*>(name);
    };
    auto turnPage = [&] {
        if (outcome.page)
            if (auto* tabs = qobject_cast<QTabWidget*>(control(outcome.page->first)))
                tabs->setCurrentIndex(outcome.page->second);
    };
    auto touchFields = [&] {
        for (const auto& [name, text] : outcome.edits)
            if (QWidget* w = control(name))
                controls::setText(w, text);
        if (!outcome.pageBeforeMessages)
            turnPage();
        for (const QString& name : outcome.selectAll)
            if (QWidget* w = control(name))
                controls::selectAll(w);
    };
    auto showMessages = [&] {
        for (const Message& m : outcome.shownMessages())
            show(m);
    };

    auto openLinks = [&] {
        for (const QString& link : outcome.links)
            platform::openUrl(link, open);
    };

    if (outcome.pageBeforeMessages)
        turnPage();
    if (outcome.refused()) {
        showMessages();
        touchFields();
    } else {
        touchFields();
        if (outcome.clipboard)
            platform::setClipboardText(*outcome.clipboard);
        if (!outcome.linksAfterMessages)
            openLinks();
        showMessages();
        if (outcome.linksAfterMessages)
            openLinks();
    }
    if (outcome.focus == Outcome::kWindow) {
        window->activateWindow();
        window->setFocus(Qt::OtherFocusReason);
    } else if (!outcome.focus.isEmpty()) {
        if (QWidget* w = control(outcome.focus))
            w->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace

void applyOutcome(QWidget* window, const Outcome& outcome) {
    applyTo(window, outcome, [window](const Message& m) { platform::showMessage(window, m); }, {});
}

} // namespace vorlik
