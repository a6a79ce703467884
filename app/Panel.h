#pragma once

#include <QColor>
#include <QFrame>

namespace vorlik::app {

// A plain area of the main window: a fill, and a one-pixel line along its top edge where one is given.
// Painted directly rather than through a style sheet, which would put every control of the window under
// the style-sheet style before its first frame.
class Panel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

    void setFill(const QColor& fill);
    void setTopLine(const QColor& line);
    // The colour and pixel size of the labels on the panel.
    void setLabelText(const QColor& colour, int pixelSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_topLine;
};

} // namespace vorlik::app
