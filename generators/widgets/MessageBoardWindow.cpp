#include "generators/widgets/MessageBoardWindow.h"

#include "ui/Fit.h"
#include "ui_MessageBoardWindow.h"

namespace vorlik::widgets {

MessageBoardWindow::MessageBoardWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::MessageBoardWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectFetching(ui->复制留言版按钮9, m_tool);
    ui->留言宽度编辑框->setFocus();
}

MessageBoardWindow::~MessageBoardWindow() = default;

std::optional<Outcome> MessageBoardWindow::generate(const FormState& state) {
    return fetchNow(m_tool, state);
}

} // namespace vorlik::widgets
