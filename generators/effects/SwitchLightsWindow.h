#pragma once

#include "ui/ToolWindow.h"
#include "generators/effects/SwitchLights.h"

#include <memory>

namespace Ui {
class SwitchLightsWindow;
}

namespace vorlik::effects {

class SwitchLightsWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit SwitchLightsWindow(Services& services, QWidget* parent = nullptr);
    ~SwitchLightsWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

protected:
    void resetState() override { m_tool = SwitchLights(); }

private:
    std::unique_ptr<Ui::SwitchLightsWindow> ui;
    SwitchLights m_tool;
};

} // namespace vorlik::effects
