#pragma once

#include "ui/ToolWindow.h"
#include "generators/widgets/Countdown.h"

#include <memory>

namespace Ui {
class CountdownWindow;
}

namespace vorlik::widgets {

class CountdownWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit CountdownWindow(Services& services, QWidget* parent = nullptr);
    ~CountdownWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    void clear();

    std::unique_ptr<Ui::CountdownWindow> ui;
    Countdown m_tool;
};

} // namespace vorlik::widgets
