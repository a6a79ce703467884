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
#include <QMetaMethod>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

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

// ---- what follows a box ----

// The connections to each signal of an object: (the signal's method index, how many), in the order of
// its class's signals. QObject's own (destroyed, objectNameChanged) tell of no change of a text.
struct SignalPeek : QObject {
    static QList<std::pair<int, int>> receiversOf(const QObject* object) {
        const QMetaObject* meta = object->metaObject();
        QList<std::pair<int, int>> counts;
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
            if (const QMetaMethod m = meta->method(i); m.methodType() == QMetaMethod::Signal)
                counts.append(
                    {i, (object->*&SignalPeek::receivers)(QByteArray('2' + m.methodSignature()).constData())});
        return counts;
    }
};

constexpr char kLooksOnly[] = "vorlik.reactsOnlyInLooks";

// The objects whose signals tell of a change of a box's text: the box, and for a multi-line box its
// document, the document's layout and the scroll bars.
QList<const QObject*> speakersOf(const QWidget* box) {
    QList<const QObject*> objects{box};
    if (auto* p = qobject_cast<const QPlainTextEdit*>(box))
        objects << p->document() << p->document()->documentLayout() << p->verticalScrollBar()
                << p->horizontalScrollBar();
    return objects;
}

// Whether anything beyond the widget's own workings follows the text of `box`, a QLineEdit or
// QPlainTextEdit of exactly that class: its speakers' connections are compared with those of a bare
// widget of the class (what Qt connects inside it), less those that only change the window's look.
bool followed(const QWidget* box) {
    using Counts = QList<std::pair<int, int>>;
    static QHash<const QMetaObject*, QList<Counts>> bare; // read on the UI thread only
    const QMetaObject* meta = box->metaObject();
    const bool line = meta == &QLineEdit::staticMetaObject;
    if (!bare.contains(meta)) {
        std::unique_ptr<QWidget> plain(line ? static_cast<QWidget*>(new QLineEdit) : new QPlainTextEdit);
        QList<Counts> counts;
        for (const QObject* o : speakersOf(plain.get()))
            counts.append(SignalPeek::receiversOf(o));
        bare.insert(meta, counts);
    }
    const QList<Counts>& baseline = bare[meta];
    const QList<const QObject*> speakers = speakersOf(box);
    const int textChanged = meta->indexOfSignal(line ? "textChanged(QString)" : "textChanged()");
    for (qsizetype k = 0; k < speakers.size(); ++k) {
        const Counts counts = SignalPeek::receiversOf(speakers[k]);
        if (counts.size() != baseline[k].size())
            return true;
        for (qsizetype i = 0; i < counts.size(); ++i) {
            int beyond = counts[i].second - baseline[k][i].second;
            if (k == 0 && counts[i].first == textChanged)
                beyond -= box->property(kLooksOnly).toInt();
            if (beyond > 0)
                return true;
        }
    }
    return false;
}

// Whether a value for `box` may go straight into a form: a box of exactly QLineEdit or QPlainTextEdit
// that takes any text as it is given and that nothing else follows.
bool quiet(const QWidget* box) {
    if (auto* e = qobject_cast<const QLineEdit*>(box)) {
        if (e->metaObject() != &QLineEdit::staticMetaObject || e->validator() || !e->inputMask().isEmpty() ||
            e->completer())
            return false;
    } else if (auto* p = qobject_cast<const QPlainTextEdit*>(box)) {
        if (p->metaObject() != &QPlainTextEdit::staticMetaObject || p->maximumBlockCount() > 0 ||
            p->document()->metaObject() != &QTextDocument::staticMetaObject ||
            p->document()->documentLayout()->metaObject() != &QPlainTextDocumentLayout::staticMetaObject)
            return false;
    } else {
        return false;
    }
    return !followed(box);
}

// The text a multi-line box hands out once `value` has been put in it: a line break is CR LF, LF, CR
// or a paragraph or line separator (or a frame mark), a no-break space reads as a space.
QString asPlainTextEditReadsIt(const QString& value) {
    QString text;
    text.reserve(value.size() + value.count(u'\n'));
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        switch (c) {
        case u'\r':
            if (i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            [[fallthrough]];
        case u'\n':
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // a frame's beginning
        case 0xfdd1: // and end
            text += QStringLiteral("\r\n");
            break;
        case QChar::Nbsp:
            text += u' ';
            break;
        default:
            text += QChar(c);
        }
    }
    return text;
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

namespace {

// What formState() reads of one widget; false for a widget that is no form control of its own.
bool readField(const QWidget* w, FormState::Field* field) {
    using Kind = FormState::Field::Kind;
    FormState::Field& f = *field;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (qobject_cast<const QComboBox*>(w->parentWidget()))
            return false; // the line edit inside an editable combo box
        f.text = e->text();
        f.readOnly = e->isReadOnly();
    } else if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
        f.text = crlfLines(p->toPlainText());
        f.readOnly = p->isReadOnly();
        f.multiLine = true;
    } else if (auto* t = qobject_cast<const QTextEdit*>(w)) {
        f.text = crlfLines(t->toPlainText());
        f.readOnly = t->isReadOnly();
        f.multiLine = true;
    } else if (auto* r = qobject_cast<const QRadioButton*>(w)) {
        f.kind = Kind::Radio;
        f.checked = r->isChecked();
        f.text = r->text();
        f.group = radioGroup(r);
    } else if (auto* c = qobject_cast<const QCheckBox*>(w)) {
        f.kind = Kind::Check;
        f.checked = c->isChecked();
        f.text = c->text();
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        f.kind = Kind::Combo;
        f.text = c->currentText();
        f.index = c->currentIndex();
        for (int i = 0; i < c->count(); ++i)
            f.items.append(c->itemText(i));
    } else if (auto* l = qobject_cast<const QLabel*>(w)) {
        f.kind = Kind::Label;
        f.text = l->text();
        f.readOnly = true;
    } else {
        return false;
    }
    return true;
}

bool sameField(const FormState::Field& a, const FormState::Field& b) {
    return a.text == b.text && a.checked == b.checked && a.index == b.index && a.items == b.items &&
           a.group == b.group && a.kind == b.kind && a.readOnly == b.readOnly && a.multiLine == b.multiLine;
}

} // namespace

FormState ToolWindow::formState() const {
    FormState state;
    state.markComplete();
    const auto widgets = findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"))
            continue;
        FormState::Field f;
        if (readField(w, &f))
            state.add(name, std::move(f));
    }
    return state;
}

FormState ToolWindow::formStateSince(const FormState& earlier) const {
    const std::optional<Changes> changes = changesSince(earlier);
    if (!changes)
        return formState();
    FormState state = earlier;
    for (const auto& [name, field] : *changes)
        state.add(name, field);
    return state;
}

std::optional<ToolWindow::Changes> ToolWindow::changesSince(const FormState& earlier) const {
    using Kind = FormState::Field::Kind;
    // The controls are those the window was built with: found once, then read in their order, each
    // as the kind of control it is.
    if (m_formControls.isEmpty() || !m_formBase.sharesWith(earlier)) {
        m_formControls.clear();
        m_formBase = earlier;
        for (const QString& name : earlier.names())
            m_formControls.append({name, control(name), *earlier.field(name), nullptr});
    }
    Changes changes;
    for (FormControl& c : m_formControls) {
        const QWidget* w = c.widget;
        if (!w) {
            m_formControls.clear();
            return std::nullopt;
        }
        const FormState::Field& then = c.then;
        FormState::Field f;
        f.kind = then.kind;
        switch (then.kind) {
        case Kind::Text:
            if (auto* e = qobject_cast<const QLineEdit*>(w)) {
                if (e->text() == then.text && e->isReadOnly() == then.readOnly && !then.multiLine)
                    continue;
                f.text = e->text();
                f.readOnly = e->isReadOnly();
            } else if (!readField(w, &f)) {
                continue;
            }
            break;
        case Kind::Radio: {
            auto* r = static_cast<const QRadioButton*>(w);
            // Its group's name, made again only when it is another group.
            const void* group = r->group() ? static_cast<const void*>(r->group()) : r->parentWidget();
            if (group != c.group) {
                c.group = group;
                c.groupName = radioGroup(r);
            }
            if (r->isChecked() == then.checked && r->text() == then.text && c.groupName == then.group)
                continue;
            f.checked = r->isChecked();
            f.text = r->text();
            f.group = c.groupName;
            break;
        }
        case Kind::Check: {
            auto* b = static_cast<const QCheckBox*>(w);
            if (b->isChecked() == then.checked && b->text() == then.text)
                continue;
            f.checked = b->isChecked();
            f.text = b->text();
            break;
        }
        case Kind::Label: {
            auto* l = static_cast<const QLabel*>(w);
            if (l->text() == then.text)
                continue;
            f.text = l->text();
            f.readOnly = true;
            break;
        }
        case Kind::Combo:
            readField(w, &f);
            break;
        }
        if (!sameField(c.then, f))
            changes.append({c.name, std::move(f)});
    }
    return changes;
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

bool ToolWindow::entersDirectly(const FormState& form, const QString& name, const QString& value) const {
    QWidget* const control = this->control(name);
    if (!control || !form.contains(name))
        return false;
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        // Checked or not as it stands: enter() would do nothing (a value other than 1 or 0 it refuses).
        return (value == u"1" || value == u"0") && b->isChecked() == (value == u"1") &&
               form.checked(name) == b->isChecked();
    }
    auto known = m_quiet.find(name);
    if (known == m_quiet.end() || known->first != control)
        known = m_quiet.insert(name, {control, quiet(control)});
    if (!known->second)
        return false;
    if (auto* e = qobject_cast<QLineEdit*>(control))
        return value.size() <= e->maxLength();
    return true;
}

bool ToolWindow::enterInto(FormState& form, const QString& name, const QString& value) const {
    if (!entersDirectly(form, name, value))
        return false;
    putInto(form, name, value);
    return true;
}

void ToolWindow::putInto(FormState& form, const QString& name, const QString& value) const {
    QWidget* const control = this->control(name);
    if (qobject_cast<QLineEdit*>(control))
        form.setText(name, value);
    else if (qobject_cast<QPlainTextEdit*>(control))
        form.setText(name, asPlainTextEditReadsIt(value));
    // A check box or radio button is already so.
}

bool ToolWindow::followsOutcomes() const {
    return isSignalConnected(QMetaMethod::fromSignal(&ToolWindow::outcomeApplied));
}

bool ToolWindow::resetTo(const FormState& opening) {
    using Kind = FormState::Field::Kind;
    // What differs from the opening form, as it reads now; a window that cannot be read from it is
    // compared whole.
    Changes changes;
    if (std::optional<Changes> since = changesSince(opening)) {
        changes = std::move(*since);
    } else {
        const FormState now = formState();
        for (const QString& name : opening.names())
            if (now.contains(name))
                changes.append({name, *now.field(name)});
    }
    if (changes.isEmpty()) {
        resetState();
        return true;
    }
    // Checked radio buttons first: choosing one clears the others of its group.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [name, current] : std::as_const(changes)) {
            const FormState::Field& f = *opening.field(name);
            if ((pass == 0) != (f.kind == Kind::Radio && f.checked))
                continue;
            QWidget* w = control(name);
            if (!w || (f.text == current.text && f.checked == current.checked && f.index == current.index &&
                       f.items == current.items))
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
                if (current.items != f.items) {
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
    if (const std::optional<Changes> left = changesSince(opening))
        return left->isEmpty();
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

void reactsOnlyInLooks(QWidget* box) {
    box->setProperty(kLooksOnly, box->property(kLooksOnly).toInt() + 1);
}

} // namespace vorlik
