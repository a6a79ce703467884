#include "generators/widgets/ShareButtonWindow.h"

#include "ui/Fit.h"
#include "ui_ShareButtonWindow.h"

namespace vorlik::widgets {

ShareButtonWindow::ShareButtonWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::ShareButtonWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectGenerate(ui->点击生成分享代码按钮);
    connect(ui->清空分享代码按钮, &QPushButton::clicked, this, &ShareButtonWindow::clear);
    ui->分享按钮宽度编辑框->setFocus();
}

ShareButtonWindow::~ShareButtonWindow() = default;

std::optional<Outcome> ShareButtonWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void ShareButtonWindow::clear() {
    // The default share text goes too: the seller starts from nothing.
    for (QLineEdit* box : {ui->分享按钮高度编辑框, ui->分享按钮宽度编辑框, ui->分享按钮图片编辑框, ui->分享地址编辑框,
                           ui->分享文案编辑框})
        box->clear();
    ui->分享按钮宽度编辑框->setFocus();
}

} // namespace vorlik::widgets
