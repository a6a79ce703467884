#pragma once

#include "ui/ToolWindow.h"
#include "generators/widgets/ImageTextScroll.h"

#include <memory>

class QTimer;

namespace Ui {
class ImageTextScrollWindow;
}

namespace vorlik::widgets {

class ImageTextScrollWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit ImageTextScrollWindow(Services& services, QWidget* parent = nullptr);
    ~ImageTextScrollWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

    // Moves the banner one step, as its timer does every 20 ms.
    void scrollBanner();

private:
    void clear();

    std::unique_ptr<Ui::ImageTextScrollWindow> ui;
    QTimer* m_bannerTimer = nullptr;
    ImageTextScroll m_tool;
};

} // namespace vorlik::widgets
