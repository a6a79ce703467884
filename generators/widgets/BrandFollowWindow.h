#pragma once

#include "ui/ToolWindow.h"
#include "generators/widgets/BrandFollow.h"

#include <memory>

namespace Ui {
class BrandFollowWindow;
}

namespace vorlik::widgets {

class BrandFollowWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit BrandFollowWindow(Services& services, QWidget* parent = nullptr);
    ~BrandFollowWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::BrandFollowWindow> ui;
    BrandFollow m_tool;
};

} // namespace vorlik::widgets
