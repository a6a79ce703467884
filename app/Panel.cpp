/*
 * Keeps the colours a panel is given and paints them on each repaint, the fill first so that the
 * top line stays visible over it.
 */
#include "app/Panel.h"

#include <QPainter>

namespace vorlik::app {

void Panel::setFill(const QColor& fill) {
    m_fill = fill;
    update();
}

void Panel::setTopLine(const QColor& line) {
    m_topLine = line;
    update();
}

void Panel::setLabelText(const QColor& colour, int pixelSize) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    QFont f = font();
    f.setPixelSize(pixelSize);
    setFont(f);
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A default-made QColor is invalid, so a colour never set paints nothing.
    if (m_fill.isValid())
        p.fillRect(rect(), m_fill);
    if (m_topLine.isValid())
        p.fillRect(0, 0, width(), 1, m_topLine);
}

} // namespace vorlik::app
