#include "webtools/SliceImageSwapWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_SliceImageSwapWindow.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::webtools {

SliceImageSwapWindow::SliceImageSwapWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::SliceImageSwapWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    behaviour::flashingLink(ui->一键换图超级链接框1,
                            QString::fromUtf8(config::kMakerSite) + QStringLiteral("/thread-29-1-1.html"));
    connectGenerate(ui->点击一键换图按钮);
    connect(ui->清空多一键换图代按钮, &QPushButton::clicked, this, &SliceImageSwapWindow::clear);
    ui->源切片代码内容编辑框1->setFocus();
}

SliceImageSwapWindow::~SliceImageSwapWindow() = default;

std::optional<Outcome> SliceImageSwapWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void SliceImageSwapWindow::clear() {
    ui->源切片代码内容编辑框1->clear();
    ui->图片空间代码编辑框2->clear();
    ui->源切片代码内容编辑框1->setFocus();
}

} // namespace vorlik::webtools
