/*
 * Declares a tool window that holds its generated form and a LayeredFixedBackground, and overrides
 * generate to turn a form state into an Outcome.
 */
#pragma once

#include "ui/ToolWindow.h"
#include "generators/fullscreen/LayeredFixedBackground.h"

#include <memory>

namespace Ui {
class LayeredFixedBackgroundWindow;
}

namespace vorlik::fullscreen {

class LayeredFixedBackgroundWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit LayeredFixedBackgroundWindow(Services& services, QWidget* parent = nullptr);
    // Needs a definition where the Ui class is complete.
    ~LayeredFixedBackgroundWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    std::unique_ptr<Ui::LayeredFixedBackgroundWindow> ui;
    LayeredFixedBackground m_tool;
};

} // namespace vorlik::fullscreen
