/*
 * Shows a picture unscaled at the widget's origin, so that widget and picture coordinates agree,
 * and turns mouse and key input into signals. A press starts a resize, a move or a new rectangle;
 * mouse moves change m_live, and the release reports the result. m_rects is replaced by setAreas
 * alone, so the receiver of a signal has to send the new list back for a change to stay visible.
 */
#include "generators/hotspot/HotSpotCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace vorlik::hotspot {
namespace {

// A press and release closer than this is a click, not a drawn rectangle.
constexpr int kClickSlack = 3;

} // namespace

HotSpotCanvas::HotSpotCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt then leaves out erasing the background, so paintEvent must fill the whole exposed part
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(0, 0); // nothing to show until a picture comes
}

void HotSpotCanvas::setPicture(const QImage& picture) {
    m_picture = QPixmap::fromImage(picture);
    // A drag in progress was measured on the old picture, so it ends here without a signal.
    m_drag = Drag::None;
    resize(m_picture.isNull() ? QSize(0, 0) : m_picture.size());
    updateGeometry();
    update();
}

void HotSpotCanvas::setAreas(const QList<QRect>& rects, int selected) {
    m_rects = rects;
    // An index outside the list becomes -1; the code that reads m_rects[m_selected] relies on
    // that.
    m_selected = (selected >= 0 && selected < rects.size()) ? selected : -1;
    update();
}

QSize HotSpotCanvas::sizeHint() const {
    return m_picture.size();
}

// While a new rectangle is drawn, m_live belongs to no index, so the stored rectangles are
// returned and paintEvent draws the new one apart.
QRect HotSpotCanvas::shown(int index) const {
    return (m_drag == Drag::Move || m_drag == Drag::Resize) && index == m_selected ? m_live : m_rects[index];
}

QList<QRect> HotSpotCanvas::handles(const QRect& r) const {
    const int h = kHandle, half = kHandle / 2;
    // QRect::right() is x + width - 1, so the far edges are worked out by hand: x 10 and width 100
    // put the right handles at 110, not 109.
    const int l = r.left(), t = r.top(), right = r.x() + r.width(), b = r.y() + r.height();
    const int cx = r.x() + r.width() / 2, cy = r.y() + r.height() / 2;
    // Clockwise from the top left corner.
    const QPoint centres[] = {{l, t}, {cx, t}, {right, t}, {right, cy}, {right, b}, {cx, b}, {l, b}, {l, cy}};
    QList<QRect> out;
    for (const QPoint& c : centres)
        out.append(QRect(c.x() - half, c.y() - half, h, h));
    return out;
}

int HotSpotCanvas::handleAt(const QPoint& p) const {
    if (m_selected < 0)
        return -1;
    const QList<QRect> hs = handles(m_rects[m_selected]);
    // The index matches the cases in resized. One pixel of slack makes an 8 px handle catch a 10
    // px square, and where handles overlap the lower index wins.
    for (int i = 0; i < hs.size(); ++i)
        if (hs[i].adjusted(-1, -1, 1, 1).contains(p))
            return i;
    return -1;
}

int HotSpotCanvas::areaAt(const QPoint& p) const {
    // The selected one first, then the one drawn last: what lies on top is what the press reaches.
    if (m_selected >= 0 && m_rects[m_selected].contains(p))
        return m_selected;
    for (int i = int(m_rects.size()) - 1; i >= 0; --i)
        if (m_rects[i].contains(p))
            return i;
    return -1;
}

// Keeps the size and limits the position. In a picture 800 wide, a rectangle 100 wide at 690 moved
// by 20 stops at 700. The max with 0 keeps the upper limit from falling below the lower one, which
// std::clamp does not allow.
QRect HotSpotCanvas::clampedMove(const QRect& r, const QPoint& delta) const {
    const QRect b = bounds();
    const int x = std::clamp(r.x() + delta.x(), 0, std::max(0, b.width() - r.width()));
    const int y = std::clamp(r.y() + delta.y(), 0, std::max(0, b.height() - r.height()));
    return QRect(x, y, r.width(), r.height());
}

QRect HotSpotCanvas::resized(const QPoint& p) const {
    const QRect b = bounds();
    const int px = std::clamp(p.x(), 0, b.width()), py = std::clamp(p.y(), 0, b.height());
    // Starts from the rectangle at the press, so edges the handle does not touch stay where they
    // were. With x 100 and width 50, dragging the right edge to 80 gives x 80 and width 20.
    int l = m_start.x(), t = m_start.y(), r = m_start.x() + m_start.width(), bo = m_start.y() + m_start.height();
    switch (m_handle) {
    case 0:
        l = px;
        t = py;
        break;
    case 1:
        t = py;
        break;
    case 2:
        r = px;
        t = py;
        break;
    case 3:
        r = px;
        break;
    case 4:
        r = px;
        bo = py;
        break;
    case 5:
        bo = py;
        break;
    case 6:
        l = px;
        bo = py;
        break;
    case 7:
        l = px;
        break;
    default:
        break;
    }
    // Dragging an edge over the opposite one turns the rectangle round; it keeps at least a pixel.
    const int x1 = std::min(l, r), x2 = std::max(l, r), y1 = std::min(t, bo), y2 = std::max(t, bo);
    QRect out(x1, y1, std::max(1, x2 - x1), std::max(1, y2 - y1));
    // The one pixel minimum can stick out at the far edge: x 800 in a picture 800 wide is pulled
    // back to 799.
    return clampedMove(out, QPoint(0, 0));
}

// Handles reach half their side past the rectangle; repainting the bare rectangle would leave
// pieces of them behind.
void HotSpotCanvas::updateAround(const QRect& r) {
    update(r.adjusted(-kHandle, -kHandle - 16, kHandle + 1, kHandle + 1));
}

void HotSpotCanvas::select(int index) {
    if (index == m_selected)
        return;
    if (m_selected >= 0)
        updateAround(m_rects[m_selected]);
    // Set before the signal, so a receiver that asks selected() gets the new index.
    m_selected = index;
    if (m_selected >= 0)
        updateAround(m_rects[m_selected]);
    emit selectionChanged(index);
}

void HotSpotCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect exposed = event->rect();
    p.fillRect(exposed, palette().window());
    if (m_picture.isNull())
        return;
    p.drawPixmap(exposed.topLeft(), m_picture, exposed);

    const QColor fill(0, 120, 215, 50), line(0, 90, 200), selectedFill(255, 140, 0, 70), selectedLine(230, 90, 0);
    QRect dragged;
    if (m_drag == Drag::Draw)
        dragged = m_live;
    for (int i = 0; i < m_rects.size(); ++i) {
        const QRect r = shown(i);
        // Areas away from the exposed part are skipped, with a margin for handles that reach into
        // it.
        if (!r.adjusted(-kHandle, -kHandle - 16, kHandle, kHandle).intersects(exposed))
            continue;
        const bool chosen = i == m_selected;
        p.fillRect(r, chosen ? selectedFill : fill);
        p.setPen(QPen(chosen ? selectedLine : line, 1));
        // A one pixel outline drawn by drawRect covers one more pixel each way than the given
        // size, hence the -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // Labels count from 1, like the area numbers in HotSpotMap's messages.
        const QString number = QString::number(i + 1);
        const QRect label(r.x(), r.y(), std::max(16, p.fontMetrics().horizontalAdvance(number) + 6), 16);
        p.fillRect(label, chosen ? selectedLine : line);
        p.setPen(Qt::white);
        p.drawText(label, Qt::AlignCenter, number);
        if (chosen)
            for (const QRect& h : handles(r)) {
                p.fillRect(h, Qt::white);
                p.setPen(selectedLine);
                p.drawRect(h.adjusted(0, 0, -1, -1));
            }
    }
    if (!dragged.isNull()) {
        p.fillRect(dragged, selectedFill);
        p.setPen(QPen(selectedLine, 1, Qt::DashLine));
        p.drawRect(dragged.adjusted(0, 0, -1, -1));
    }
}

void HotSpotCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_picture.isNull())
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    m_pressAt = at;
    // Handles are tried before areas because they stick out of the selected rectangle and may lie
    // over a neighbour.
    if ((m_handle = handleAt(at)) >= 0) {
        m_drag = Drag::Resize;
        m_start = m_live = m_rects[m_selected];
        return;
    }
    const int hit = areaAt(at);
    // On free picture hit is -1, so the selection is dropped before a new rectangle begins.
    select(hit);
    if (hit >= 0) {
        m_drag = Drag::Move;
        m_start = m_live = m_rects[hit];
        return;
    }
    m_drag = Drag::Draw;
    const QPoint c(std::clamp(at.x(), 0, m_picture.width()), std::clamp(at.y(), 0, m_picture.height()));
    m_pressAt = c;
    m_live = QRect(c, QSize(0, 0));
}

void HotSpotCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag == Drag::None)
        return;
    const QPoint at = event->position().toPoint();
    const QRect before = m_live;
    if (m_drag == Drag::Move) {
        // Measured from the press and not from the last event, so after overshooting the picture's
        // edge the rectangle falls back in step with the pointer.
        m_live = clampedMove(m_start, at - m_pressAt);
    } else if (m_drag == Drag::Resize) {
        m_live = resized(at);
    } else {
        const QPoint c(std::clamp(at.x(), 0, m_picture.width()), std::clamp(at.y(), 0, m_picture.height()));
        // Works in whichever direction the drag goes: from 50,40 to 20,60 gives 20,40 with size 30
        // by 20.
        m_live = QRect(QPoint(std::min(c.x(), m_pressAt.x()), std::min(c.y(), m_pressAt.y())),
                       QSize(std::abs(c.x() - m_pressAt.x()), std::abs(c.y() - m_pressAt.y())));
    }
    updateAround(before);
    updateAround(m_live);
}

void HotSpotCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    // Takes in the release position, which may differ from that of the last move event.
    mouseMoveEvent(event);
    // Cleared before the signals, so that a repaint after setAreas shows the stored rectangles
    // instead of m_live.
    const Drag drag = std::exchange(m_drag, Drag::None);
    updateAround(m_live);
    if (drag == Drag::Draw) {
        // Both sides must reach the limit: a 40 by 2 rectangle is dropped.
        if (m_live.width() >= kClickSlack && m_live.height() >= kClickSlack)
            emit drawn(m_live);
    } else if (m_live != m_start && m_selected >= 0) {
        emit changed(m_selected, m_live);
    } else if (m_selected >= 0) {
        updateAround(m_start);
    }
}

void HotSpotCanvas::keyPressEvent(QKeyEvent* event) {
    if (m_selected < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPoint delta;
    switch (event->key()) {
    case Qt::Key_Left:
        delta = {-step, 0};
        break;
    case Qt::Key_Right:
        delta = {step, 0};
        break;
    case Qt::Key_Up:
        delta = {0, -step};
        break;
    case Qt::Key_Down:
        delta = {0, step};
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        emit removeRequested(m_selected);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    const QRect moved = clampedMove(m_rects[m_selected], delta);
    // At the picture's edge the clamped rectangle equals the old one and no change is reported.
    if (moved != m_rects[m_selected])
        emit changed(m_selected, moved);
}

} // namespace vorlik::hotspot
