#include "generators/widgets/MobileCouponLinkWindow.h"

#include "ui/Fit.h"
#include "ui_MobileCouponLinkWindow.h"

namespace vorlik::widgets {

MobileCouponLinkWindow::MobileCouponLinkWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::MobileCouponLinkWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    connectGenerate(ui->生成无线端优惠劵按钮1);
    connect(ui->生成无线端优惠劵按钮2, &QPushButton::clicked, this, [this] {
        ui->PC端优惠劵链接编辑框1->clear();
        ui->PC端优惠劵链接编辑框1->setFocus();
    });
    ui->PC端优惠劵链接编辑框1->setFocus();
}

MobileCouponLinkWindow::~MobileCouponLinkWindow() = default;

std::optional<Outcome> MobileCouponLinkWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

} // namespace vorlik::widgets
