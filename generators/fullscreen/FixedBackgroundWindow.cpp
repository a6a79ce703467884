#include "generators/fullscreen/FixedBackgroundWindow.h"

#include "ui/Fit.h"
#include "ui_FixedBackgroundWindow.h"

namespace vorlik::fullscreen {

FixedBackgroundWindow::FixedBackgroundWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::FixedBackgroundWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectGenerate(ui->生成固定背景代码按钮1);
    connect(ui->生成固定背景清空代码按钮2, &QPushButton::clicked, this, &FixedBackgroundWindow::clear);
    ui->固定背景图片编辑框1->setFocus();
}

FixedBackgroundWindow::~FixedBackgroundWindow() = default;

std::optional<Outcome> FixedBackgroundWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void FixedBackgroundWindow::clear() {
    ui->固定背景图片编辑框1->clear();
    ui->固定背景图片编辑框1->setFocus();
}

} // namespace vorlik::fullscreen
