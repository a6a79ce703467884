#pragma once

#include "ui/ToolWindow.h"
#include "generators/effects/UpDownFloat.h"

#include <memory>

namespace Ui {
class UpDownFloatWindow;
}

namespace vorlik::effects {

class UpDownFloatWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit UpDownFloatWindow(Services& services, QWidget* parent = nullptr);
    ~UpDownFloatWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    std::unique_ptr<Ui::UpDownFloatWindow> ui;
    UpDownFloat m_tool;
};

} // namespace vorlik::effects
