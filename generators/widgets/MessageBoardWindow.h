#pragma once

#include "ui/ToolWindow.h"
#include "generators/widgets/MessageBoard.h"

#include <memory>

namespace Ui {
class MessageBoardWindow;
}

namespace vorlik::widgets {

class MessageBoardWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit MessageBoardWindow(Services& services, QWidget* parent = nullptr);
    ~MessageBoardWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

private:
    std::unique_ptr<Ui::MessageBoardWindow> ui;
    MessageBoard m_tool;
};

} // namespace vorlik::widgets
