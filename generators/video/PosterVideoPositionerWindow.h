#pragma once

#include "framework/ui/PictureLoader.h"
#include "framework/ui/ToolWindow.h"
#include "generators/video/PosterVideoPositioner.h"

#include <QPoint>

#include <memory>

class QLabel;
class QLineEdit;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startGeneration();
    void showPoster();
    void distanceChanged(QLineEdit* box, bool horizontal, int resetValue);
    void step(QLineEdit* box, int delta, int maximum);
    void stepWith(QToolButton* button, QLineEdit* box, int delta, int maximum);
    void dragFinished();

    std::unique_ptr<Ui::PosterVideoPositionerWindow> ui;
    PosterVideoPositioner m_tool;
    PictureLoader m_poster;
    bool m_posterStale = true;        // the address changed while the window was hidden
    QLabel* m_posterStatus = nullptr; // over the poster area, lets the mouse through to the rectangle
    bool m_dragging = false;
    QPoint m_grab; // where in the rectangle the mouse took hold of it
};

} // namespace vorlik::video
