#include "webtools/ImageAddressFixerWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_ImageAddressFixerWindow.h"

namespace vorlik::webtools {

ImageAddressFixerWindow::ImageAddressFixerWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::ImageAddressFixerWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    behaviour::hintLabel(ui->代码内容放这里透明标签, ui->修复图片地址源代码编辑框);
    connectGenerate(ui->修复图片地址按钮1);
    connect(ui->清空修复图片地址按钮, &QPushButton::clicked, this, &ImageAddressFixerWindow::clear);
    // No focus on opening: the hint must stay readable until the seller clicks.
    setFocus();
}

ImageAddressFixerWindow::~ImageAddressFixerWindow() = default;

std::optional<Outcome> ImageAddressFixerWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void ImageAddressFixerWindow::clear() {
    ui->修复图片地址源代码编辑框->clear();
    ui->修复图片地址源代码编辑框->setFocus();
    ui->代码内容放这里透明标签->hide();
}

} // namespace vorlik::webtools
