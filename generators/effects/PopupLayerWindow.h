#pragma once

#include "ui/ToolWindow.h"
#include "generators/effects/PopupLayer.h"

#include <memory>

namespace Ui {
class PopupLayerWindow;
}

namespace vorlik::effects {

class PopupLayerWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit PopupLayerWindow(Services& services, QWidget* parent = nullptr);
    ~PopupLayerWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

protected:
    void resetState() override { m_tool = PopupLayer(); }

private:
    void clear();

    std::unique_ptr<Ui::PopupLayerWindow> ui;
    PopupLayer m_tool;
};

} // namespace vorlik::effects
