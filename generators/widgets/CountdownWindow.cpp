#include "generators/widgets/CountdownWindow.h"

#include "framework/Services.h"
#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_CountdownWindow.h"
#include "vorlik/BuildConfig.h"

#include <QPainter>
#include <QPixmap>

namespace vorlik::widgets {
namespace {

// What a finished strip looks like: four digit pairs on a painted background.
QPixmap sampleStrip() {
    QPixmap strip(208, 29);
    strip.fill(QColor(0xea, 0x00, 0x41));
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    const QString units[] = {QStringLiteral("天"), QStringLiteral("时"), QStringLiteral("分"), QStringLiteral("秒")};
    const QString digits[] = {QStringLiteral("08"), QStringLiteral("23"), QStringLiteral("59"), QStringLiteral("41")};
    for (int i = 0; i < 4; ++i) {
        const QRectF cell(4 + i * 51, 3, 26, 23);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(cell, 3, 3);
        p.setPen(Qt::black);
        p.drawText(cell, Qt::AlignCenter, digits[i]);
        p.setPen(Qt::white);
        p.drawText(QRectF(cell.right() + 2, 3, 20, 23), Qt::AlignCenter, units[i]);
    }
    return strip;
}

} // namespace

CountdownWindow::CountdownWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::CountdownWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);

    // A fresh window counts down to the coming sale, never to a moment already past.
    const QDateTime end = Countdown::defaultEnd(services.now());
    ui->年编辑框->setText(QString::number(end.date().year()));
    ui->倒计时背景图片编辑框1->setText(QString::fromUtf8(config::kPictureServer) +
                                       u"/imgextra/i2/vorlik/daojishi_250x30.png");
    ui->图片框1->setPixmap(sampleStrip());

    for (QWidget* box : {ui->年编辑框, ui->月编辑框, ui->日编辑框, ui->时编辑框, ui->分编辑框, ui->秒编辑框,
                         ui->倒计时背景图片编辑框1})
        behaviour::selectAllOnClick(box);
    connectGenerate(ui->生成倒计时代码按钮2);
    connect(ui->清除倒计时代码按钮1, &QPushButton::clicked, this, &CountdownWindow::clear);
    ui->年编辑框->setFocus();
}

CountdownWindow::~CountdownWindow() = default;

std::optional<Outcome> CountdownWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void CountdownWindow::clear() {
    for (QLineEdit* box : {ui->年编辑框, ui->月编辑框, ui->日编辑框, ui->时编辑框, ui->分编辑框, ui->秒编辑框,
                           ui->倒计时背景图片编辑框1})
        box->clear();
    ui->倒计时结束显示编辑框1->clear();
    ui->年编辑框->setFocus();
}

} // namespace vorlik::widgets
