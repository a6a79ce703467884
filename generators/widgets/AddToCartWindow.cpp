#include "generators/widgets/AddToCartWindow.h"

#include "ui/Behaviours.h"
#include "generators/widgets/SamplePictures.h"
#include "ui/Fit.h"
#include "ui_AddToCartWindow.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::widgets {

AddToCartWindow::AddToCartWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::AddToCartWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    ui->图片框1->setPixmap(samples::buttonFace({90, 24}, QColor(0xff, 0x60, 0x00), QStringLiteral("加入购物车")));
    ui->批量购物车链接框->setStyleSheet(QStringLiteral("QLabel { color: #0645ad; text-decoration: underline; }"));
    behaviour::linkLabel(ui->批量购物车链接框, QString::fromUtf8(config::kCartHelpPicture));

    connectGenerate(ui->购物车代码生成按钮1);
    connectAction(ui->购物车代码生成按钮2, [this] { apply(generateBatch(formState())); });
    connect(ui->清除购物车代码生成按钮2, &QPushButton::clicked, this, [this] {
        ui->购物车宝贝编辑框1->clear();
        ui->购物车图片编辑框2->clear();
        ui->购物车宝贝编辑框1->setFocus();
    });
    connect(ui->清除购物车代码生成按钮1, &QPushButton::clicked, this, [this] {
        ui->批量添加购物车编辑框1->clear();
        ui->批量添加购物车编辑框1->setFocus();
    });
    ui->购物车宝贝编辑框1->setFocus();
}

AddToCartWindow::~AddToCartWindow() = default;

std::optional<Outcome> AddToCartWindow::generate(const FormState& state) {
    return m_tool.single(state);
}

Outcome AddToCartWindow::generateBatch(const FormState& state) const {
    return m_tool.batch(state);
}

} // namespace vorlik::widgets
