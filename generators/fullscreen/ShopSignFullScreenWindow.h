/*
 * Declares the window that owns the form and the shop sign tool, and that filters the events of a
 * widget in its form.
 */
#pragma once

#include "ui/ToolWindow.h"
#include "generators/fullscreen/ShopSignFullScreen.h"

#include <memory>

namespace Ui {
class ShopSignFullScreenWindow;
}

namespace vorlik::fullscreen {

class ShopSignFullScreenWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit ShopSignFullScreenWindow(Services& services, QWidget* parent = nullptr);
    // Defined in the .cpp, where unique_ptr can see the whole Ui class.
    ~ShopSignFullScreenWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear();

    std::unique_ptr<Ui::ShopSignFullScreenWindow> ui;
    ShopSignFullScreen m_tool;
};

} // namespace vorlik::fullscreen
