#pragma once

#include "ui/ToolWindow.h"
#include "generators/widgets/WangwangChat.h"

#include <memory>

namespace Ui {
class WangwangChatWindow;
}

namespace vorlik::widgets {

class WangwangChatWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit WangwangChatWindow(Services& services, QWidget* parent = nullptr);
    ~WangwangChatWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    std::unique_ptr<Ui::WangwangChatWindow> ui;
    WangwangChat m_tool;
};

} // namespace vorlik::widgets
