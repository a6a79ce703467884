/*
 * Paints a whole button from its caption, look, enabled state and whether the mouse is over it.
 * The setter and the enter and leave handlers only store a state and ask for a repaint; paintEvent
 * then reads everything afresh and branches once on the look. Tiles take a colour from a hash of
 * their caption, while glyphs are drawn as lines when the symbol is known and as text otherwise.
 */
#include "app/PictureButton.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vorlik::app {
namespace {

const QColor kAccent(0xff, 0x6a, 0x00);

// A stable colour per caption, so each tile keeps its own.
QColor tileColour(const QString& caption) {
    static const QColor palette[] = {QColor(0xff, 0x6a, 0x00), QColor(0x2d, 0x8c, 0xf0), QColor(0x19, 0xbe, 0x6b),
                                     QColor(0xed, 0x3f, 0x14), QColor(0x9b, 0x59, 0xb6), QColor(0x00, 0xa2, 0xae),
                                     QColor(0xf5, 0xa6, 0x23)};
    // The hash modulo the seven entries gives the index, so a hash of 16 picks entry 2, the green.
    // Different captions can share a colour.
    return palette[qHash(caption) % (sizeof palette / sizeof *palette)];
}

// The title bar's and the gear's symbols, drawn as lines: as text they would come from a fallback font
// (few CJK fonts have a gear), which costs a search of the machine's fonts before the first frame.
bool drawSymbol(QPainter& p, const QRectF& r, const QString& symbol, const QColor& colour) {
    // The line symbols use only the size of r, not its position, so r must start at the origin, as
    // a widget's own rect() does.
    const qreal w = r.width();
    const qreal h = r.height();
    // The stroke grows with the height but stays at least 1.5 wide: a height of 18 gives 2, and
    // anything below 13.5 gives 1.5.
    QPen pen(colour, qMax(1.5, h / 9), Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (symbol == u"≡") {
        for (const qreal y : {0.25, 0.5, 0.75})
            p.drawLine(QPointF(0.15 * w, y * h), QPointF(0.85 * w, y * h));
    } else if (symbol == u"–") {
        p.drawLine(QPointF(0.2 * w, 0.55 * h), QPointF(0.8 * w, 0.55 * h));
    } else if (symbol == u"×") {
        p.drawLine(QPointF(0.25 * w, 0.25 * h), QPointF(0.75 * w, 0.75 * h));
        p.drawLine(QPointF(0.75 * w, 0.25 * h), QPointF(0.25 * w, 0.75 * h));
    } else if (symbol == u"⚙") {
        const QPointF centre = r.center();
        const qreal size = qMin(w, h);
        pen.setWidthF(size * 0.16);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        for (int tooth = 0; tooth < 8; ++tooth) {
            const qreal a = tooth * M_PI / 4;
            const QPointF direction(std::cos(a), std::sin(a));
            // With size 20 a tooth runs from 5.6 to 9.6 from the centre, while the ring drawn
            // below covers 3.6 to 6.4, so the teeth join it without a gap.
            p.drawLine(centre + direction * size * 0.28, centre + direction * size * 0.48);
        }
        pen.setWidthF(size * 0.14);
        p.setPen(pen);
        p.drawEllipse(centre, size * 0.25, size * 0.25);
    } else {
        // The caller then draws the caption as text and sets its own pen, since this one has been
        // changed already.
        return false;
    }
    return true;
}

} // namespace

QColor PictureButton::sidebarColour() {
    return QColor(0x23, 0x27, 0x33);
}

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setLook(Look look) {
    m_look = look;
    update();
}

QSize PictureButton::sizeHint() const {
    // Looks other than Tile share the sidebar entry's hint; the painting follows the size the
    // button really has.
    return m_look == Look::Tile ? QSize(100, 100) : QSize(127, 36);
}

void PictureButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // A button disabled under the mouse may still count as hovered, so the enabled state is
    // checked too and the selected look wins.
    const bool hover = m_hovered && isEnabled();

    switch (m_look) {
    case Look::Tile: {
        p.fillRect(r, hover ? QColor(0xfff4ec) : Qt::white);
        const QColor c = tileColour(text());
        const QRectF disc(r.center().x() - 24, 14, 48, 48);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(disc, 12, 12);
        QFont f = font();
        f.setPixelSize(24);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The caption's first character serves as the icon; an empty caption leaves the disc
        // blank.
        p.drawText(disc, Qt::AlignCenter, text().left(1));
        f.setPixelSize(12);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(QRectF(2, 68, r.width() - 4, 26), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, text());
        p.setPen(QPen(hover ? kAccent : QColor(0xe5, 0xe5, 0xe5), hover ? 2 : 1));
        p.setBrush(Qt::NoBrush);
        // The outline is centred on its path, so the 2-pixel hover frame needs this inset of 1 to
        // stay inside the widget.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);
        break;
    }
    case Look::Sidebar: {
        const bool selected = !isEnabled();
        p.fillRect(r, selected ? QColor(0x1a, 0x1d, 0x26) : sidebarColour());
        if (selected)
            p.fillRect(QRectF(0, 0, 4, r.height()), kAccent);
        QFont f = font();
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(selected || hover ? Qt::white : QColor(0x9a, 0xa0, 0xac));
        // The dot below spans 16 to 24 across, which leaves 10 pixels before the text at 34.
        p.drawText(r.adjusted(34, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
        p.setBrush(selected ? kAccent : (hover ? Qt::white : QColor(0x9a, 0xa0, 0xac)));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(20, r.center().y()), 4, 4);
        break;
    }
    case Look::Marker: {
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? (hover ? QColor(0xaa, 0xaa, 0xaa) : QColor(0xcc, 0xcc, 0xcc)) : QColor(0x44, 0x44, 0x44));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        QFont f = font();
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text());
        break;
    }
    case Look::Glyph: {
        // The resting grey depends on the parent's object name: inside 图片框2 a glyph gets the
        // lighter grey of an unselected sidebar entry. Renaming that widget changes the colour
        // without any error.
        const QColor colour = hover ? kAccent
                                    : (parentWidget() && parentWidget()->objectName() == u"图片框2"
                                           ? QColor(0x9a, 0xa0, 0xac)
                                           : QColor(0x66, 0x66, 0x66));
        if (drawSymbol(p, r, text(), colour))
            break;
        QFont f = font();
        f.setPixelSize(int(r.height()));
        p.setFont(f);
        p.setPen(colour);
        p.drawText(r, Qt::AlignCenter, text());
        break;
    }
    case Look::Logo: {
        p.fillRect(r, sidebarColour());
        QFont f = font();
        f.setPixelSize(30);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kAccent);
        // The logo ignores the button's caption and uses fixed rows, 18 to 62 and 64 to 88, so a
        // height below 88 cuts the lower one.
        p.drawText(QRectF(0, 18, r.width(), 44), Qt::AlignCenter, QStringLiteral("Vorlik"));
        f.setPixelSize(14);
        f.setBold(false);
        p.setFont(f);
        p.setPen(hover ? Qt::white : QColor(0xcc, 0xcc, 0xcc));
        p.drawText(QRectF(0, 64, r.width(), 24), Qt::AlignCenter, QStringLiteral("装修助手"));
        break;
    }
    case Look::Badge: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe6, 0x21, 0x2a));
        p.drawRoundedRect(r, 3, 3);
        QFont f = font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("新"));
        break;
    }
    }
}

} // namespace vorlik::app
