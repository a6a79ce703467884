#pragma once

#include "ui/PictureLoader.h"
#include "ui/ToolWindow.h"
#include "generators/video/PosterVideoPositioner.h"

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace Ui {
class PosterVideoPositionerWindow;
}

namespace vorlik::video {

// The poster shown at real size with a rectangle for the video on it: the rectangle follows the
// distance and size fields, and a dragged rectangle writes its place back into them.
class PosterVideoPositionerWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit PosterVideoPositionerWindow(Services& services, QWidget* parent = nullptr);
    ~PosterVideoPositionerWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

    // What the poster area says instead of a picture: loading, failed, or nothing.
    QString posterStatus() const;
    static const QString kPosterLoading;
    static const QString kPosterFailed;
    static const QString kNoWebAddress; // the preview button's answer to an address it will not open

    // Sizes and places the window inside `available`, a screen's area without its panels, given the
    // title bar and borders (`frame`) the desktop puts around it. The poster area takes what the fields
    // leave, up to the poster's real size, and scrolls when it is smaller; the fields keep the places
    // the layout gives them where the width allows, and otherwise wrap, a caption never parted from its box.
    void fitInto(const QRect& available, const QMargins& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void showPoster();
    void distanceChanged(QLineEdit* box, bool horizontal, int resetValue);
    void step(QLineEdit* box, int delta, int maximum);
    void stepWith(QToolButton* button, QLineEdit* box, int delta, int maximum);
    void dragFinished();
    void fitToKnownFrame();

    // Controls that stay side by side (a caption, its box and its unit), as the layout places them.
    struct Group {
        std::vector<std::pair<QWidget*, QRect>> controls;
        QRect designed; // all of them
    };
    using Row = std::vector<Group>; // one row of fields under the poster in the layout

    std::unique_ptr<Ui::PosterVideoPositionerWindow> ui;
    PosterVideoPositioner m_tool;
    PictureLoader m_poster;
    bool m_posterStale = true;        // the address changed while the window was hidden
    QLabel* m_posterStatus = nullptr; // over the poster area, lets the mouse through to the rectangle
    bool m_dragging = false;
    QPoint m_grab; // where in the rectangle the mouse took hold of it
    QScrollArea* m_posterArea = nullptr;
    std::vector<Row> m_rows;
    QRect m_available;     // the screen area the window was fitted into
    QMargins m_frame;      // and the frame it was fitted with
    bool m_fitted = false; // fitted again with the frame the desktop gave it when first shown
};

} // namespace vorlik::video
