#include "generators/widgets/MessageBoardWindow.h"

#include "framework/ui/Fit.h"
#include "ui_MessageBoardWindow.h"

namespace vorlik::widgets {

MessageBoardWindow::MessageBoardWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::MessageBoardWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectAction(ui->复制留言版按钮9, [this] { startGeneration(); });
    ui->留言宽度编辑框->setFocus();
}

MessageBoardWindow::~MessageBoardWindow() = default;

std::optional<Outcome> MessageBoardWindow::generate(const FormState& state) {
    return m_tool.generate(state, services());
}

void MessageBoardWindow::startGeneration() {
    const FormState state = formState();
    if (auto refusal = m_tool.check(state)) {
        apply(*refusal);
        return;
    }
    // One fetch of the shop page serves both ids; the window stays usable while it runs.
    runInBackground([tool = m_tool, state, &services = services()] { return tool.generate(state, services); },
                    ui->复制留言版按钮9);
}

} // namespace vorlik::widgets
