#pragma once

#include "ui/ToolWindow.h"
#include "generators/widgets/MobileCouponLink.h"

#include <memory>

namespace Ui {
class MobileCouponLinkWindow;
}

namespace vorlik::widgets {

class MobileCouponLinkWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit MobileCouponLinkWindow(Services& services, QWidget* parent = nullptr);
    ~MobileCouponLinkWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    std::unique_ptr<Ui::MobileCouponLinkWindow> ui;
    MobileCouponLink m_tool;
};

} // namespace vorlik::widgets
