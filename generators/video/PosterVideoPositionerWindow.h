#pragma once

#include "framework/ui/ToolWindow.h"
#include "generators/video/PosterVideoPositioner.h"

#include <QPoint>

#include <atomic>
#include <memory>

class QImage;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startGeneration();
    void loadPoster(const QString& address);
    void showPoster(quint64 ticket, const QImage& picture);
    void distanceChanged(QLineEdit* box, bool horizontal, int resetValue);
    void step(QLineEdit* box, int delta, int maximum);
    void stepWith(QToolButton* button, QLineEdit* box, int delta, int maximum);
    void dragFinished();

    std::unique_ptr<Ui::PosterVideoPositionerWindow> ui;
    PosterVideoPositioner m_tool;
    // Number of the newest poster address; shared with the fetches so that one whose address is
    // already outdated skips the network, and an answer to an older address is dropped.
    std::shared_ptr<std::atomic<quint64>> m_posterTicket = std::make_shared<std::atomic<quint64>>(0);
    bool m_dragging = false;
    QPoint m_grab; // where in the rectangle the mouse took hold of it
};

} // namespace vorlik::video
