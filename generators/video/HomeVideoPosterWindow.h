/*
 * Declares the window that passes its form state to a HomeVideoPoster and owns the generated Ui
 * object.
 */
#pragma once

#include "ui/ToolWindow.h"
#include "generators/video/HomeVideoPoster.h"

#include <memory>

namespace Ui {
class HomeVideoPosterWindow;
}

namespace vorlik::video {

class HomeVideoPosterWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit HomeVideoPosterWindow(Services& services, QWidget* parent = nullptr);
    ~HomeVideoPosterWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    // Sees the address box's events before the box does, once the constructor has installed it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void clear();

    std::unique_ptr<Ui::HomeVideoPosterWindow> ui;
    HomeVideoPoster m_tool;
};

} // namespace vorlik::video
