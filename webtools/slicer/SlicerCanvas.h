#pragma once

#include "generators/hotspot/HotSpotCanvas.h"

#include <functional>

namespace vorlik::slicer {

// The hot-spot editor's canvas with the cut lines over it: areas are drawn, moved and resized as there;
// a cut line is dragged up and down (snapping where the window says: Shift held, no snap), a double
// click adds one, Delete removes the selected one. Rows here are the canvas's own pixels; the window
// turns them into rows of the long picture.
class SlicerCanvas : public hotspot::HotSpotCanvas {
    Q_OBJECT
public:
    struct Line {
        int y = 0;
        bool throughContent = false;
    };
    static constexpr int kGrip = 4; // how near a press must be to take a line

    explicit SlicerCanvas(QWidget* parent = nullptr);

    void setCuts(const QList<Line>& lines, int selected);
    int selectedCut() const { return m_selectedCut; }
    // Where a dragged or added line goes for a row of the canvas; `free` when Shift is held.
    void setSnap(std::function<int(int y, bool free)> snap) { m_snap = std::move(snap); }

signals:
    void cutSelected(int index); // -1: none
    void cutMoved(int index, int y);
    void cutAdded(int y);
    void cutRemoved(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int cutAt(int y) const;
    int placed(int y, Qt::KeyboardModifiers modifiers) const;
    void updateLine(int y);

    QList<Line> m_cuts;
    int m_selectedCut = -1;
    int m_dragged = -1;
    int m_dragY = 0;
    std::function<int(int, bool)> m_snap;
};

} // namespace vorlik::slicer
