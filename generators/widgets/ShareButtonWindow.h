#pragma once

#include "ui/ToolWindow.h"
#include "generators/widgets/ShareButton.h"

#include <memory>

namespace Ui {
class ShareButtonWindow;
}

namespace vorlik::widgets {

class ShareButtonWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit ShareButtonWindow(Services& services, QWidget* parent = nullptr);
    ~ShareButtonWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();

    std::unique_ptr<Ui::ShareButtonWindow> ui;
    ShareButton m_tool;
};

} // namespace vorlik::widgets
