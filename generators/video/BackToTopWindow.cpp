/*
 * Builds the window's controls, wires the generate button and hands the form state to the tool.
 */
#include "generators/video/BackToTopWindow.h"

#include "ui/Fit.h"
#include "ui_BackToTopWindow.h"

namespace vorlik::video {

BackToTopWindow::BackToTopWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::BackToTopWindow>()) {
    // Creates the button that connectGenerate takes below, so it must run first.
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectGenerate(ui->点击复制返回顶部按钮1);
}

BackToTopWindow::~BackToTopWindow() = default;

std::optional<Outcome> BackToTopWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

} // namespace vorlik::video
