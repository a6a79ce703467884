/*
 * Sets up the form, connects its generate and clear buttons, and passes form states on to the
 * UniversalFullScreen tool.
 */
#include "generators/fullscreen/UniversalFullScreenWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_UniversalFullScreenWindow.h"

namespace vorlik::fullscreen {

UniversalFullScreenWindow::UniversalFullScreenWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::UniversalFullScreenWindow>()) {
    // Creates the widgets that the following calls use, so it comes first.
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    behaviour::hintLabel(ui->代码内容放这里透明标签, ui->全屏代码内容编辑框);
    behaviour::doubleClickClears(ui->全屏代码内容编辑框);
    connectGenerate(ui->点击生成按钮1);
    connect(ui->清除代码按钮2, &QPushButton::clicked, this, &UniversalFullScreenWindow::clear);
    ui->宽度编辑框1->setFocus();
}

// The Ui class is complete here, as unique_ptr needs.
UniversalFullScreenWindow::~UniversalFullScreenWindow() = default;

std::optional<Outcome> UniversalFullScreenWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void UniversalFullScreenWindow::clear() {
    ui->宽度编辑框1->clear();
    ui->高度编辑框2->clear();
    ui->全屏代码内容编辑框->clear();
    // The spacing goes back to "0" instead of an empty box, since its text goes into the template.
    ui->消除间距->setText(QStringLiteral("0"));
    ui->宽度编辑框1->setFocus();
}

} // namespace vorlik::fullscreen
