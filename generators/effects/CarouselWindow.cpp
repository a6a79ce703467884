#include "generators/effects/CarouselWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "platform/Paths.h"
#include "ui_CarouselWindow.h"
#include "vorlik/BuildConfig.h"

#include <QPointer>
#include <QTimer>

namespace vorlik::effects {

CarouselWindow::CarouselWindow(Services& services, QWidget* parent)
    : CarouselWindow(services, platform::programDir(), parent) {}

CarouselWindow::CarouselWindow(Services& services, const QString& dataDir, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::CarouselWindow>()), m_dataDir(dataDir) {
    ui->setupUi(this);
    fit::keepLayoutSize(this); // the layout gives the inside size
    ui->高级选择夹1->setCurrentIndex(0);
    // The default arrows live on the marketplace's picture host, which is build-time configuration.
    const QString pictures = QString::fromUtf8(config::kPictureServer);
    ui->左箭头编辑框->setText(pictures + QStringLiteral("/imgextra/vorlik/lunbo_zuojiantou.png"));
    ui->右箭头编辑框->setText(pictures + QStringLiteral("/imgextra/vorlik/lunbo_youjiantou.png"));

    for (QLineEdit* box : {ui->轮播宽度编辑框, ui->轮播高度编辑框, ui->正常颜色编辑框1, ui->激活颜色编辑框1,
                           ui->左箭头编辑框, ui->右箭头编辑框})
        behaviour::selectAllOnClick(box);
    for (int i = 1; i <= 5; ++i) {
        auto* picture = findChild<QLineEdit*>(QStringLiteral("图片地址编辑框") + QString::number(i));
        behaviour::selectAllOnClick(picture);
        behaviour::imageAddressGuard(picture);
        behaviour::selectAllOnClick(findChild<QLineEdit*>(QStringLiteral("海报链接编辑框") + QString::number(i)));
    }
    behaviour::flashingLink(ui->添加悬浮固定层不会用标签,
                            QString::fromUtf8(config::kMakerSite) + QStringLiteral("/thread-159-1-1.html"));

    connect(ui->固定层选择框1, &QCheckBox::toggled, this, &CarouselWindow::switchFixedLayer);
    connect(ui->轮播高度编辑框, &QLineEdit::textChanged, this, [this](const QString& height) {
        if (ui->固定层选择框1->isChecked())
            ui->固定层高度编辑框->setText(height);
    });
    connectFetching(ui->点击生成轮播按钮1, m_tool);
    connect(ui->清空轮播代码按钮, &QPushButton::clicked, this, &CarouselWindow::clear);
    connect(ui->轮播保存数据按钮, &QPushButton::clicked, this, [this] {
        applyDataOutcome(carousel_data::save(formState(), m_dataDir), ui->轮播保存数据按钮, QStringLiteral("保存数据"));
    });
    connect(ui->轮播载入数据按钮, &QPushButton::clicked, this, [this] {
        applyDataOutcome(carousel_data::load(m_dataDir), ui->轮播载入数据按钮, QStringLiteral("载入数据"));
    });
    ui->轮播宽度编辑框->setFocus();
}

CarouselWindow::~CarouselWindow() = default;

std::optional<Outcome> CarouselWindow::generate(const FormState& state) {
    return fetchNow(m_tool, state);
}

void CarouselWindow::switchFixedLayer(bool on) {
    ui->固定层选择框1->setText(on ? QStringLiteral("固定层已开启") : QStringLiteral("固定层已关闭"));
    ui->固定层宽度编辑框->setEnabled(on);
    ui->固定层内容编辑框->setEnabled(on);
    ui->固定层距离中间编辑框->setEnabled(on);
    if (on) {
        ui->固定层高度编辑框->setText(ui->轮播高度编辑框->text());
        ui->固定层宽度编辑框->setFocus();
    }
}

void CarouselWindow::clear() {
    ui->轮播宽度编辑框->clear();
    ui->轮播高度编辑框->clear();
    ui->正常颜色编辑框1->clear();
    ui->激活颜色编辑框1->clear();
    for (int i = 1; i <= 5; ++i) {
        findChild<QLineEdit*>(QStringLiteral("图片地址编辑框") + QString::number(i))->clear();
        findChild<QLineEdit*>(QStringLiteral("海报链接编辑框") + QString::number(i))->clear();
    }
    ui->轮播宽度编辑框->setFocus();
}

void CarouselWindow::applyDataOutcome(const Outcome& outcome, QPushButton* button, const QString& caption) {
    apply(outcome);
    if (outcome.refused())
        return;
    // The window keeps working meanwhile; a later click starts the three seconds again.
    QPointer<QPushButton> target(button);
    QTimer::singleShot(3000, button, [target, caption] {
        if (target)
            target->setText(caption);
    });
}

} // namespace vorlik::effects
