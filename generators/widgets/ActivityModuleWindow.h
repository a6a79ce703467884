#pragma once

#include "ui/ToolWindow.h"
#include "generators/widgets/ActivityModule.h"

#include <memory>

namespace Ui {
class ActivityModuleWindow;
}

namespace vorlik::widgets {

class ActivityModuleWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit ActivityModuleWindow(Services& services, QWidget* parent = nullptr);
    ~ActivityModuleWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void showLayout(bool tmall);
    void clear();

    std::unique_ptr<Ui::ActivityModuleWindow> ui;
    ActivityModule m_tool;
};

} // namespace vorlik::widgets
