#pragma once

#include "ui/ToolWindow.h"
#include "generators/effects/MouseSlideView.h"

#include <memory>

namespace Ui {
class MouseSlideViewWindow;
}

namespace vorlik::effects {

class MouseSlideViewWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit MouseSlideViewWindow(Services& services, QWidget* parent = nullptr);
    ~MouseSlideViewWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    std::unique_ptr<Ui::MouseSlideViewWindow> ui;
    MouseSlideView m_tool;
};

} // namespace vorlik::effects
