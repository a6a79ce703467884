#include "generators/effects/SwitchLightsWindow.h"

#include "framework/Services.h"
#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_SwitchLightsWindow.h"

namespace vorlik::effects {

SwitchLightsWindow::SwitchLightsWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::SwitchLightsWindow>()) {
    ui->setupUi(this);
    fit::keepLayoutSize(this); // the layout gives the inside size
    for (const SwitchLights::Layout& layout : SwitchLights::layouts()) {
        auto* radio = findChild<QRadioButton*>(layout.radio);
        connect(radio, &QRadioButton::toggled, this, [this, note = layout.sizeNote](bool on) {
            if (on)
                ui->图片尺寸标签->setText(note);
        });
    }
    for (int i = 1; i <= 6; ++i) {
        behaviour::selectAllOnClick(findChild<QLineEdit*>(QStringLiteral("开关图片地址编辑框") + QString::number(i)));
        behaviour::selectAllOnClick(findChild<QLineEdit*>(QStringLiteral("开关链接地址编辑框") + QString::number(i)));
    }
    connectAction(ui->点击生成开头灯按钮1,
                  [this] { startFetching(m_tool.draw(ToolWindow::services()), ui->点击生成开头灯按钮1); });
}

SwitchLightsWindow::~SwitchLightsWindow() = default;

std::optional<Outcome> SwitchLightsWindow::generate(const FormState& state) {
    return m_tool.generate(state, services());
}

} // namespace vorlik::effects
