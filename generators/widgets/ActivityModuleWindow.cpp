#include "generators/widgets/ActivityModuleWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_ActivityModuleWindow.h"
#include "vorlik/BuildConfig.h"

#include <QPainter>
#include <QPixmap>

namespace vorlik::widgets {
namespace {

// What a finished row looks like at the layout's real width: four items with picture, title, the
// two prices and the red cart bar.
QPixmap sampleRow(int width, int height, int item) {
    QPixmap row(width, height);
    row.fill(Qt::white);
    QPainter p(&row);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    const QColor sale(0xea, 0x00, 0x41);
    // The snippet's own metrics: a square picture, a 24-pixel title, two price lines 15 pixels below it,
    // and the 36-pixel cart bar 15 pixels below those.
    for (int i = 0; i < ActivityModule::kItems; ++i) {
        const int x = i * (item + 10);
        p.fillRect(x, 0, item, item, QColor(0xf2, 0xe6, 0xd8));
        p.setPen(QColor(0xc0, 0xa0, 0x80));
        p.drawText(QRect(x, 0, item, item), Qt::AlignCenter, QStringLiteral("宝贝图片 %1").arg(i + 1));
        const int titleTop = item;
        p.fillRect(x, titleTop, item, 24, QColor(0x4c, 0x4c, 0x4c));
        p.setPen(Qt::white);
        p.drawText(QRect(x, titleTop, item, 24), Qt::AlignCenter, QStringLiteral("秋冬韩版圆领长袖加厚打底套头针织衫"));
        p.setPen(QColor(0x88, 0x88, 0x88));
        const QRect market(x, titleTop + 39, item, 20);
        p.drawText(market, Qt::AlignCenter, QStringLiteral("市场价：￥399.00"));
        p.drawLine(x + item / 2 - 48, market.center().y(), x + item / 2 + 48, market.center().y());
        p.setPen(sale);
        p.drawText(QRect(x, titleTop + 59, item, 20), Qt::AlignCenter, QStringLiteral("12.12狂欢价：99.00"));
        const QRect bar(x, titleTop + 94, item, 36);
        p.fillRect(bar, sale);
        p.setPen(Qt::white);
        p.drawText(bar.adjusted(15, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("加入购物车 >"));
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(bar.adjusted(0, 0, -15, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("立即购买"));
        p.setFont(font);
    }
    return row;
}

} // namespace

ActivityModuleWindow::ActivityModuleWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::ActivityModuleWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);

    ui->淘宝950图片框->setPixmap(sampleRow(950, 360, 230));
    ui->天猫990图片框->setPixmap(sampleRow(990, 370, 240));

    // Sample addresses follow the configured marketplace hosts.
    const QString picture =
        QString::fromUtf8(config::kPictureServer) + u"/bao/uploaded/i1/TB1UVerGXXXXXXaaXXXXXXXXXXX_!!0-item_pic.jpg";
    const QString item = u"https://" + QString::fromUtf8(config::kItemHostTaobao) + u"/item.htm?spm&id=520796358402";
    for (QLineEdit* box : {ui->宝贝图片编辑框1, ui->宝贝图片编辑框2, ui->宝贝图片编辑框3, ui->宝贝图片编辑框4})
        box->setText(picture);
    for (QLineEdit* box : {ui->宝贝地址编辑框1, ui->宝贝地址编辑框2, ui->宝贝地址编辑框3, ui->宝贝地址编辑框4})
        box->setText(item);
    for (QLineEdit* box : {ui->宝贝图片编辑框1, ui->宝贝图片编辑框2, ui->宝贝图片编辑框3, ui->宝贝图片编辑框4,
                           ui->宝贝地址编辑框1, ui->宝贝地址编辑框2, ui->宝贝地址编辑框3, ui->宝贝地址编辑框4,
                           ui->宝贝标题编辑框1, ui->宝贝标题编辑框2, ui->宝贝标题编辑框3, ui->宝贝标题编辑框4})
        behaviour::selectAllOnClick(box);

    connect(ui->淘宝950单选框, &QRadioButton::toggled, this, [this](bool on) { showLayout(!on); });
    showLayout(ui->天猫990单选框->isChecked());
    connectGenerate(ui->点击生成模块按钮1);
    connect(ui->清空全部内容模块按钮2, &QPushButton::clicked, this, &ActivityModuleWindow::clear);
}

ActivityModuleWindow::~ActivityModuleWindow() = default;

std::optional<Outcome> ActivityModuleWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void ActivityModuleWindow::showLayout(bool tmall) {
    ui->天猫990图片框->setVisible(tmall);
    ui->淘宝950图片框->setVisible(!tmall);
    const QString caption = tmall ? QStringLiteral("宝贝图片(240*240)") : QStringLiteral("宝贝图片(230*230)");
    for (QLabel* label : {ui->透明标签1, ui->透明标签10, ui->透明标签15, ui->透明标签20})
        label->setText(caption);
}

void ActivityModuleWindow::clear() {
    // The price captions stay: they are wording, not item data.
    for (QLineEdit* box :
         {ui->市场价格编辑框1, ui->狂欢价格编辑框1, ui->宝贝图片编辑框1, ui->宝贝地址编辑框1, ui->宝贝标题编辑框1,
          ui->市场价格编辑框2, ui->狂欢价格编辑框2, ui->宝贝图片编辑框2, ui->宝贝地址编辑框2, ui->宝贝标题编辑框2,
          ui->市场价格编辑框3, ui->狂欢价格编辑框3, ui->宝贝图片编辑框3, ui->宝贝地址编辑框3, ui->宝贝标题编辑框3,
          ui->市场价格编辑框4, ui->狂欢价格编辑框4, ui->宝贝图片编辑框4, ui->宝贝地址编辑框4, ui->宝贝标题编辑框4})
        box->clear();
    ui->市场价格编辑框1->setFocus();
}

} // namespace vorlik::widgets
