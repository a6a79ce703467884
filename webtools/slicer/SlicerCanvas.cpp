/*
 * Draws the cuts as horizontal lines over the picture and turns mouse and keys into requests to
 * select, move, add or remove them. The input handlers do not edit m_cuts: they emit a signal, and
 * new lines come in through setCuts(). A drag lives in m_dragged and m_dragY between press and
 * release, and presses that take no line go on to HotSpotCanvas. Widget y is used as the picture's
 * row without conversion.
 */
#include "webtools/slicer/SlicerCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace vorlik::slicer {

SlicerCanvas::SlicerCanvas(QWidget* parent) : HotSpotCanvas(parent) {
    setMouseTracking(true); // the pointer shows where a line can be taken
}

// Ends a drag in progress, since its index could point at another line or past the end of the new
// list.
void SlicerCanvas::setCuts(const QList<Line>& lines, int selected) {
    m_cuts = lines;
    m_selectedCut = selected >= 0 && selected < lines.size() ? selected : -1;
    m_dragged = -1;
    update();
}

int SlicerCanvas::cutAt(int y) const {
    // Starting at kGrip + 1 lets a line exactly kGrip away still count; on a tie the earlier line
    // wins.
    int best = -1, distance = kGrip + 1;
    for (int i = 0; i < m_cuts.size(); ++i)
        if (const int d = std::abs(m_cuts[i].y - y); d < distance) {
            best = i;
            distance = d;
        }
    return best;
}

int SlicerCanvas::placed(int y, Qt::KeyboardModifiers modifiers) const {
    // A cut at row 0 or at the full height would leave an empty slice. The inner max keeps the
    // bounds in order for a picture of one row or none.
    const int row = std::clamp(y, 1, std::max(1, pictureSize().height() - 1));
    return m_snap ? m_snap(row, modifiers & Qt::ShiftModifier) : row;
}

void SlicerCanvas::updateLine(int y) {
    update(QRect(0, y - 12, width(), 26));
}

void SlicerCanvas::paintEvent(QPaintEvent* event) {
    HotSpotCanvas::paintEvent(event);
    QPainter p(this);
    const QRect exposed = event->rect();
    const QColor quiet(0, 150, 80), through(220, 30, 30), chosen(230, 120, 0);
    for (int i = 0; i < m_cuts.size(); ++i) {
        const int y = i == m_dragged ? m_dragY : m_cuts[i].y;
        if (y < exposed.top() - 12 || y > exposed.bottom() + 12)
            continue;
        const QColor colour = i == m_selectedCut ? chosen : (m_cuts[i].throughContent ? through : quiet);
        p.setPen(QPen(colour, i == m_selectedCut ? 3 : 2, i == m_dragged ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(0, y, width(), y);
        // A dragged line drops the content note, as the flag belongs to the row it came from.
        const QString label = m_cuts[i].throughContent && i != m_dragged ? QStringLiteral("第%1刀 穿过内容").arg(i + 1)
                                                                         : QStringLiteral("第%1刀").arg(i + 1);
        const QRect box(width() - p.fontMetrics().horizontalAdvance(label) - 14, y - 18,
                        p.fontMetrics().horizontalAdvance(label) + 10, 17);
        p.fillRect(box, colour);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, label);
    }
}

void SlicerCanvas::mousePressEvent(QMouseEvent* event) {
    const int y = int(event->position().y());
    if (event->button() == Qt::LeftButton && !pictureSize().isEmpty()) {
        if (const int hit = cutAt(y); hit >= 0) {
            // The base class does not see this press, so focus is taken here; keyPressEvent()
            // needs it to get Delete.
            setFocus(Qt::MouseFocusReason);
            m_selectedCut = m_dragged = hit;
            m_dragY = m_cuts[hit].y;
            update();
            emit cutSelected(hit);
            return;
        }
    }
    if (m_selectedCut >= 0) {
        updateLine(m_cuts[m_selectedCut].y);
        m_selectedCut = -1;
        emit cutSelected(-1);
    }
    HotSpotCanvas::mousePressEvent(event);
}

void SlicerCanvas::mouseMoveEvent(QMouseEvent* event) {
    const int y = int(event->position().y());
    if (m_dragged >= 0) {
        updateLine(m_dragY);
        m_dragY = placed(y, event->modifiers());
        updateLine(m_dragY);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        setCursor(cutAt(y) >= 0 ? Qt::SplitVCursor : Qt::ArrowCursor);
    HotSpotCanvas::mouseMoveEvent(event);
}

void SlicerCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragged >= 0 && event->button() == Qt::LeftButton) {
        // Takes in the release position, and must run while m_dragged is still set. The index is
        // cleared before the signal, as a receiver may call setCuts() at once.
        mouseMoveEvent(event);
        const int index = std::exchange(m_dragged, -1);
        update();
        if (m_dragY != m_cuts[index].y)
            emit cutMoved(index, m_dragY);
        return;
    }
    HotSpotCanvas::mouseReleaseEvent(event);
}

void SlicerCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pictureSize().isEmpty())
        return;
    emit cutAdded(placed(int(event->position().y()), event->modifiers()));
}

void SlicerCanvas::keyPressEvent(QKeyEvent* event) {
    // A selected cut claims Delete and Backspace before the base class sees them.
    if (m_selectedCut >= 0 && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        emit cutRemoved(m_selectedCut);
        return;
    }
    HotSpotCanvas::keyPressEvent(event);
}

} // namespace vorlik::slicer
