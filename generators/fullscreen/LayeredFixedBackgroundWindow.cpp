#include "generators/fullscreen/LayeredFixedBackgroundWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_LayeredFixedBackgroundWindow.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::fullscreen {

LayeredFixedBackgroundWindow::LayeredFixedBackgroundWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::LayeredFixedBackgroundWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    behaviour::exampleLabel(ui->透明标签2);
    behaviour::flashingLink(ui->多层固定背景超级链接框1,
                            QString::fromUtf8(config::kMakerSite) + QStringLiteral("/thread-204-1-1.html"));
    connectGenerate(ui->点击生成多层固定背景按钮);
    // 清空多层固定背景代码按钮 has no action in this window: a press leaves every screen as typed.
}

LayeredFixedBackgroundWindow::~LayeredFixedBackgroundWindow() = default;

std::optional<Outcome> LayeredFixedBackgroundWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

} // namespace vorlik::fullscreen
