#include "ui/Fit.h"

#include "platform/Desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>

namespace vorlik::fit {
namespace {

constexpr char kLayoutSize[] = "vorlikLayoutSize";

// The part of `w` (in its own coordinates) that its ancestors up to `window` do not cut away.
QRect visibleRect(const QWidget* w, const QWidget* window) {
    QRect visible = w->rect();
    for (const QWidget* p = w; p != window && p->parentWidget(); p = p->parentWidget()) {
        const QWidget* parent = p->parentWidget();
        visible &= parent->rect().translated(-w->mapTo(parent, QPoint(0, 0)));
    }
    return visible;
}

QString withoutMnemonic(QString text) {
    // "&&" is a literal ampersand; a single "&" marks the shortcut letter and takes no room.
    text.replace(u"&&"_qs, QChar(0xfffe));
    text.remove(u'&');
    text.replace(QChar(0xfffe), u'&');
    return text;
}

bool isRich(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// One line of text placed in `area`: its line box in height, and in width the ink of its glyphs. The pen
// advances past the ink of a wide punctuation mark (a full-width colon in a 10 px box shows whole).
QRect inkOfLine(const QRect& box, const QFontMetrics& metrics, const QString& text) {
    const QRect ink = metrics.boundingRect(text);
    return QRect(box.x() + std::min(ink.left(), 0), box.y(), std::max(ink.right() + 1, 0) - std::min(ink.left(), 0),
                 box.height());
}

QString withoutTrailingLineBreaks(QString text) {
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

// Where the label's text lands, in the label's coordinates.
QRect labelTextRect(const QLabel* label) {
    const int margin = label->margin();
    const QRect box = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const QFontMetrics metrics(label->font());
    QSize need;
    if (isRich(label)) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        if (label->wordWrap())
            doc.setTextWidth(box.width());
        need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    } else if (label->wordWrap()) {
        need = metrics.boundingRect(QRect(0, 0, box.width(), INT_MAX / 2), Qt::TextWordWrap, label->text()).size();
    } else {
        need = metrics.size(0, label->text());
        if (!label->text().contains(u'\n'))
            return inkOfLine(QStyle::alignedRect(label->layoutDirection(), label->alignment(), need, box), metrics,
                             label->text());
        // Line breaks at the end add empty lines: the alignment places them with the rest, but they hold
        // nothing that a box could cut.
        QRect placed = QStyle::alignedRect(label->layoutDirection(), label->alignment(), need, box);
        placed.setHeight(metrics.size(0, withoutTrailingLineBreaks(label->text())).height());
        return placed;
    }
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), need, box);
}

QStyleOptionButton buttonOption(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return option;
}

// The text of `w` needs `need` inside `area` (both in w's coordinates): false when it is cut.
bool fits(const QWidget* w, const QWidget* window, const QRect& area, const QRect& need) {
    return (area & visibleRect(w, window)).contains(need);
}

QRect textIn(const QRect& area, const QFontMetrics& metrics, const QString& text, Qt::Alignment alignment) {
    return inkOfLine(QStyle::alignedRect(Qt::LeftToRight, alignment, metrics.size(0, text), area), metrics, text);
}

// The texts of one control that do not fit; empty when all fit or the control holds no text.
QStringList clippedTextsOf(const QWidget* w, const QWidget* window) {
    const QFontMetrics metrics(w->font());
    QStyle* style = w->style();
    QStringList cut;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (!label->text().isEmpty() && !fits(w, window, label->rect(), labelTextRect(label)))
            cut << label->text();
    } else if (auto* check = qobject_cast<const QCheckBox*>(w)) {
        const QStyleOptionButton option = buttonOption(check);
        const QRect area = style->subElementRect(QStyle::SE_CheckBoxContents, &option, w);
        const QString text = withoutMnemonic(check->text());
        if (!text.isEmpty() && !fits(w, window, area, textIn(area, metrics, text, Qt::AlignLeft | Qt::AlignVCenter)))
            cut << text;
    } else if (auto* radio = qobject_cast<const QRadioButton*>(w)) {
        const QStyleOptionButton option = buttonOption(radio);
        const QRect area = style->subElementRect(QStyle::SE_RadioButtonContents, &option, w);
        const QString text = withoutMnemonic(radio->text());
        if (!text.isEmpty() && !fits(w, window, area, textIn(area, metrics, text, Qt::AlignLeft | Qt::AlignVCenter)))
            cut << text;
    } else if (auto* button = qobject_cast<const QPushButton*>(w)) {
        const QStyleOptionButton option = buttonOption(button);
        const QRect area = style->subElementRect(QStyle::SE_PushButtonContents, &option, w);
        const QString text = withoutMnemonic(button->text());
        if (!text.isEmpty() && button->icon().isNull() &&
            !fits(w, window, area, textIn(area, metrics, text, Qt::AlignCenter)))
            cut << text;
    } else if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w);
        const QString title = withoutMnemonic(group->title());
        const QRect need = textIn(label, metrics, title, Qt::AlignLeft | Qt::AlignVCenter);
        if (!title.isEmpty() && !fits(w, window, group->rect(), need))
            cut << title;
    } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
        if (qobject_cast<const QComboBox*>(edit->parentWidget()))
            return cut; // checked with its combo box
        // A long text scrolls sideways in its box as a seller types; only a line cut in height is a fault.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, w) : 0;
        const QRect area =
            style->subElementRect(QStyle::SE_LineEditContents, &option, w).marginsRemoved(edit->textMargins());
        if (metrics.height() > area.height() || !visibleRect(w, window).contains(area))
            cut << (edit->text().isEmpty() ? u"(an empty line)"_qs : edit->text());
    } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect area = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w);
        // Every item, not only the current one: each shows in the closed box once a seller picks it.
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = combo->itemText(i);
            if (!fits(w, window, area, textIn(area, metrics, item, Qt::AlignLeft | Qt::AlignVCenter)))
                cut << item;
        }
    }
    return cut;
}

} // namespace

QStringList clippedTexts(const QWidget* window) {
    const_cast<QWidget*>(window)->ensurePolished();
    QStringList found;
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window) || w->objectName().startsWith(u"qt_"))
            continue;
        w->ensurePolished();
        for (const QString& text : clippedTextsOf(w, window))
            found << w->objectName() + u": "_qs + text;
    }
    return found;
}

void keepLayoutSize(QWidget* window) {
    window->setFixedSize(window->size());
    window->setProperty(kLayoutSize, true);
}

bool keepsLayoutSize(const QWidget* window) {
    return window->property(kLayoutSize).toBool();
}

void fitHeightToControls(QWidget* window) {
    int top = INT_MAX, bottom = 0;
    const auto children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* child : children) {
        if (!child->isVisibleTo(window) || child->isWindow())
            continue;
        top = std::min(top, child->y());
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    if (bottom == 0) {
        window->setFixedSize(window->size());
        return;
    }
    const int margin = std::clamp(top, 0, kBottomMargin);
    window->setFixedSize(window->width(), bottom + margin);
}

QString clippedCaption(const QWidget* window) {
    const QString caption = window->windowTitle();
    if (caption.isEmpty() || window->width() >= platform::captionWidth(caption))
        return {};
    return QStringLiteral("caption: ") + caption;
}

} // namespace vorlik::fit
