/*
 * Puts a form with one text box around HotSpotBorderRemover, which does the rewriting on the form
 * state it is given.
 */
#include "generators/video/HotSpotBorderRemoverWindow.h"

#include "ui/Fit.h"
#include "ui_HotSpotBorderRemoverWindow.h"

namespace vorlik::video {

HotSpotBorderRemoverWindow::HotSpotBorderRemoverWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::HotSpotBorderRemoverWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectGenerate(ui->点击去热点边框);
    connect(ui->清除热点代码按钮1, &QPushButton::clicked, this, &HotSpotBorderRemoverWindow::clear);
    // The box the tool reads has the focus from the start, so code can be pasted without a click.
    ui->热点编辑框2->setFocus();
}

HotSpotBorderRemoverWindow::~HotSpotBorderRemoverWindow() = default;

std::optional<Outcome> HotSpotBorderRemoverWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void HotSpotBorderRemoverWindow::clear() {
    ui->热点编辑框2->clear();
    ui->热点编辑框2->setFocus();
}

} // namespace vorlik::video
