#include "generators/effects/MouseSlideViewWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_MouseSlideViewWindow.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::effects {

MouseSlideViewWindow::MouseSlideViewWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::MouseSlideViewWindow>()) {
    ui->setupUi(this);
    fit::keepLayoutSize(this); // the layout gives the inside size
    // Sample pictures of the seven angles on the marketplace's picture host (build-time configuration).
    const QString host = QString::fromUtf8(config::kPictureServer);
    for (int i = 1; i <= 7; ++i) {
        auto* box = findChild<QLineEdit*>(QStringLiteral("角度图片地址编辑框") + QString::number(i));
        box->setText(host + QStringLiteral("/imgextra/vorlik/shitu_jiaodu%1.jpg").arg(i));
        behaviour::selectAllOnClick(box);
    }
    behaviour::selectAllOnClick(ui->视图高度编辑框);
    behaviour::selectAllOnClick(ui->视图链接地址编辑框);
    behaviour::linkLabel(ui->透明标签1, host + QStringLiteral("/imgextra/vorlik/shuhua_yanshi.gif"));
    connectFetching(ui->点击生成鼠滑旋转视图按钮, m_tool);
    ui->视图高度编辑框->setFocus();
}

MouseSlideViewWindow::~MouseSlideViewWindow() = default;

std::optional<Outcome> MouseSlideViewWindow::generate(const FormState& state) {
    return fetchNow(m_tool, state);
}

} // namespace vorlik::effects
