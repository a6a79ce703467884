#include "generators/effects/UpDownFloatWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_UpDownFloatWindow.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::effects {

UpDownFloatWindow::UpDownFloatWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::UpDownFloatWindow>()) {
    ui->setupUi(this);
    fit::keepLayoutSize(this); // the layout gives the inside size
    // The sample picture lives on the marketplace's picture host, which is build-time configuration.
    const QString sample =
        QString::fromUtf8(config::kPictureServer) + QStringLiteral("/imgextra/vorlik/fudong_shili.jpg");
    for (int i = 1; i <= 5; ++i)
        findChild<QLineEdit*>(QStringLiteral("浮动图片地址编辑框") + QString::number(i))->setText(sample);
    behaviour::linkLabel(ui->透明标签1, QString::fromUtf8(config::kPictureServer) +
                                            QStringLiteral("/imgextra/vorlik/fudong_yanshi.gif"));
    connectFetching(ui->点击生成自动浮动按钮, m_tool);
}

UpDownFloatWindow::~UpDownFloatWindow() = default;

std::optional<Outcome> UpDownFloatWindow::generate(const FormState& state) {
    return fetchNow(m_tool, state);
}

} // namespace vorlik::effects
