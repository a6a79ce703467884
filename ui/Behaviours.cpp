#include "ui/Behaviours.h"

#include "framework/Text.h"
#include "ui/Controls.h"
#include "ui/ToolWindow.h"
#include "platform/Desktop.h"
#include "vorlik/BuildConfig.h"

#include <QAbstractScrollArea>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace vorlik::behaviour {
namespace {

// An event filter that runs a callback for one event type and may swallow it.
class EventHook : public QObject {
public:
    using Callback = std::function<bool(QEvent*)>;
    EventHook(QObject* target, QEvent::Type type, Callback callback)
        : QObject(target), m_type(type), m_callback(std::move(callback)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == m_type && m_callback(event); }

private:
    QEvent::Type m_type;
    Callback m_callback;
};

// Mouse events of a multi-line box arrive at its viewport.
QWidget* mouseTarget(QWidget* box) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        return area->viewport();
    return box;
}

bool isLeftRelease(QEvent* event) {
    return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

} // namespace

void selectAllOnClick(QWidget* box) {
    new EventHook(mouseTarget(box), QEvent::MouseButtonRelease, [box](QEvent* event) {
        if (!isLeftRelease(event))
            return false;
        // Let the box finish its own release handling first, then select.
        QTimer::singleShot(0, box, [box] { controls::selectAll(box); });
        return false;
    });
}

void doubleClickClears(QWidget* box) {
    box->setToolTip(QStringLiteral("双击清空！"));
    new EventHook(mouseTarget(box), QEvent::MouseButtonDblClick, [box](QEvent*) {
        controls::setText(box, QString());
        box->setFocus(Qt::MouseFocusReason);
        return true;
    });
}

void hintLabel(QLabel* label, QWidget* box) {
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setCursor(Qt::IBeamCursor);
    // The hint lies over the box: it must never cover typed text, nor hide an empty box's purpose.
    auto update = [label, box](bool focused) { label->setVisible(!focused && controls::text(box).isEmpty()); };
    new EventHook(label, QEvent::MouseButtonRelease, [label, box](QEvent* event) {
        if (!isLeftRelease(event))
            return false;
        label->hide();
        box->setFocus(Qt::MouseFocusReason);
        return true;
    });
    new EventHook(box, QEvent::FocusIn, [update](QEvent*) {
        update(true);
        return false;
    });
    new EventHook(box, QEvent::FocusOut, [update](QEvent*) {
        update(false);
        return false;
    });
    // Text set without the focus (a clear button, a generated value, a script) counts too. Only the
    // hint's showing follows: nothing the window reads.
    auto changed = [update, box] { update(box->hasFocus()); };
    if (auto* e = qobject_cast<QLineEdit*>(box))
        QObject::connect(e, &QLineEdit::textChanged, label, changed);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        QObject::connect(p, &QPlainTextEdit::textChanged, label, changed);
    else if (auto* t = qobject_cast<QTextEdit*>(box))
        QObject::connect(t, &QTextEdit::textChanged, label, changed);
    reactsOnlyInLooks(box);
    if (box->hasFocus() || !controls::text(box).isEmpty())
        label->hide();
}

void imageAddressGuard(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        if (!text.contains(u'<'))
            return;
        const Message message{QStringLiteral("亲，请输入图片地址哦！不是图片代码！")};
        // Said where the tool window says everything (the command line collects it there).
        if (auto* tool = qobject_cast<ToolWindow*>(box->window()))
            tool->showMessage(message);
        else
            platform::showMessage(box->window(), message);
        box->clear();
        box->setFocus(Qt::OtherFocusReason);
    });
}

void linkLabel(QLabel* label, const QString& address) {
    label->setCursor(Qt::PointingHandCursor);
    new EventHook(label, QEvent::MouseButtonRelease, [address](QEvent* event) {
        if (!isLeftRelease(event))
            return false;
        platform::openUrl(address);
        return true;
    });
}

void flashingLink(QLabel* label, const QString& address) {
    linkLabel(label, address);
    auto rng = std::make_shared<text::Lcg>(std::uint32_t(QDeadlineTimer::current().deadline()));
    auto* timer = new QTimer(label);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, label, [label, rng] {
        auto colour = [&] {
            const int r = rng->below(256), g = rng->below(256), b = rng->below(256);
            return QColor(r, g, b).name();
        };
        // The text colour and the underline colour of the link.
        const QString text = colour(), line = colour();
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; text-decoration: underline; "
                                            "border-bottom: 1px solid %2; }")
                                 .arg(text, line));
    });
    timer->start();
}

void exampleLabel(QLabel* label) {
    linkLabel(label, QString::fromUtf8(config::kExamplePicture));
}

} // namespace vorlik::behaviour
