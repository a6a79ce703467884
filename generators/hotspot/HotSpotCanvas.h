#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace vorlik::hotspot {

// The picture at its real size with the hot-spot rectangles over it. A drag on free picture draws a
// rectangle, a press on a rectangle selects it and a drag moves it, its eight handles resize it; the
// arrow keys move the selected one (Shift: 10 px) and Delete removes it. Rectangles never leave the
// picture. The canvas only shows and reports: the window owns the areas and records every change.
class HotSpotCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHandle = 8; // side of a resize handle, in pixels

    explicit HotSpotCanvas(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    QSize pictureSize() const { return m_picture.size(); }
    void setAreas(const QList<QRect>& rects, int selected);
    int selected() const { return m_selected; }

    QSize sizeHint() const override;

signals:
    void selectionChanged(int index); // -1: none
    void drawn(const QRect& rect);
    // A rectangle moved or resized by mouse or keys, reported once per drag and once per key press.
    void changed(int index, const QRect& rect);
    void removeRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Draw, Move, Resize };

    QRect bounds() const { return QRect(QPoint(0, 0), m_picture.size()); }
    QRect shown(int index) const; // the rectangle as drawn now: the live one while dragging
    QList<QRect> handles(const QRect& r) const;
    int handleAt(const QPoint& p) const;
    int areaAt(const QPoint& p) const;
    QRect clampedMove(const QRect& r, const QPoint& delta) const;
    QRect resized(const QPoint& p) const;
    void updateAround(const QRect& r);
    void select(int index);

    QPixmap m_picture;
    QList<QRect> m_rects;
    int m_selected = -1;

    Drag m_drag = Drag::None;
    int m_handle = -1;
    QPoint m_pressAt;
    QRect m_start; // the rectangle as it was when the drag began
    QRect m_live;  // the rectangle as it is during the drag
};

} // namespace vorlik::hotspot
