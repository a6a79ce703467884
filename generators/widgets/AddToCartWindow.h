#pragma once

#include "ui/ToolWindow.h"
#include "generators/widgets/AddToCart.h"

#include <memory>

namespace Ui {
class AddToCartWindow;
}

namespace vorlik::widgets {

// Two tools in one window: the single cart button (the window's first generate button) and the batch
// rewrite of pasted HTML.
class AddToCartWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit AddToCartWindow(Services& services, QWidget* parent = nullptr);
    ~AddToCartWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;
    Outcome generateBatch(const FormState& state) const;

private:
    std::unique_ptr<Ui::AddToCartWindow> ui;
    AddToCart m_tool;
};

} // namespace vorlik::widgets
