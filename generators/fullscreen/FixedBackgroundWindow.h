#pragma once

#include "ui/ToolWindow.h"
#include "generators/fullscreen/FixedBackground.h"

#include <memory>

namespace Ui {
class FixedBackgroundWindow;
}

namespace vorlik::fullscreen {

class FixedBackgroundWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit FixedBackgroundWindow(Services& services, QWidget* parent = nullptr);
    ~FixedBackgroundWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();

    std::unique_ptr<Ui::FixedBackgroundWindow> ui;
    FixedBackground m_tool;
};

} // namespace vorlik::fullscreen
