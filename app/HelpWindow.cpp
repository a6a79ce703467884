#include "app/HelpWindow.h"

#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "platform/Desktop.h"
#include "ui_HelpWindow.h"
#include "vorlik/BuildConfig.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

namespace vorlik::app {

namespace {

QString configText(const char* value) {
    return QString::fromUtf8(value);
}

// A rounded button picture with a caption, standing in for the messenger's own button images.
QPixmap buttonPicture(QSize size, const QColor& colour, const QString& caption) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(120));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(picture.rect(), Qt::AlignCenter, caption);
    return picture;
}

// The two scan pictures: a framed card that says what scanning it leads to.
QPixmap scanPicture(int side, const QString& title, const QString& caption) {
    QPixmap picture(side, side);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1a, 0xad, 0x19), 2));
    p.drawRect(QRectF(1, 1, side - 2, side - 2));
    // Corner marks as on a scan code, so that the card reads as one at a glance.
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.setPen(Qt::NoPen);
    for (const QPoint corner : {QPoint(10, 10), QPoint(side - 34, 10), QPoint(10, side - 34)})
        p.drawRect(QRect(corner, QSize(24, 24)));
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1a, 0xad, 0x19));
    p.drawText(QRect(0, side / 2 - 18, side, 20), Qt::AlignCenter, title);
    font.setPixelSize(11);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(0x66, 0x66, 0x66));
    p.drawText(QRect(0, side / 2 + 6, side, 18), Qt::AlignCenter, caption);
    return picture;
}

// The label's run of blanks is where `picture` lies over it. A blank's width depends on the font, so the
// run is sized here: the text after it starts just right of the picture, whatever the font.
void makeRoomForPicture(QLabel* label, const QWidget* picture) {
    static const QRegularExpression gap(QStringLiteral(" {2,}"));
    const QRegularExpressionMatch match = gap.match(label->text());
    if (!match.hasMatch())
        return;
    const QString before = label->text().left(match.capturedStart());
    const QString after = label->text().mid(match.capturedEnd());
    const QFontMetrics metrics(label->font());
    const int end = picture->geometry().right() + 1 - label->x() + 4;
    QString blanks(QStringLiteral(" "));
    while (metrics.horizontalAdvance(before + blanks) < end)
        blanks += u' ';
    label->setText(before + blanks + after);
}

// The forum address is configuration and may be longer than the box: the box grows about its centre up to
// the window's margins; an address longer still is shortened in the middle, whole in the tooltip.
void showForumLink(QLabel* label, const QString& text) {
    const QFontMetrics metrics(label->font());
    const int needed = metrics.horizontalAdvance(text) + 2;
    const int room = label->parentWidget()->width() - 2 * 8;
    if (needed > label->width()) {
        const int width = std::min(needed, room);
        label->setGeometry(label->geometry().center().x() - width / 2 + 1, label->y(), width, label->height());
    }
    label->setAlignment(Qt::AlignCenter);
    if (needed > room) {
        label->setText(metrics.elidedText(text, Qt::ElideMiddle, room - 2));
        label->setToolTip(text);
    } else {
        label->setText(text);
    }
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::HelpWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);

    ui->QQ在线图片框1->setPixmap(buttonPicture({80, 25}, QColor(0x12, 0x96, 0xdb), QStringLiteral("QQ交谈")));
    ui->加入QQ群->setPixmap(buttonPicture({90, 22}, QColor(0xf0, 0x7c, 0x1e), QStringLiteral("加入QQ群")));
    ui->图片框2->setPixmap(scanPicture(150, QStringLiteral("微信公众号"), QStringLiteral("微信扫一扫 关注")));
    ui->图片框3->setPixmap(scanPicture(152, QStringLiteral("手机逛店铺"), QStringLiteral("手机淘宝扫一扫")));
    ui->QQ在线图片框1->installEventFilter(this);
    ui->加入QQ群->installEventFilter(this);

    makeRoomForPicture(ui->透明标签3, ui->QQ在线图片框1);
    showForumLink(ui->点击访问论坛超级链接框1, QStringLiteral("点击访问官方论坛 ") + configText(config::kMakerSite));
    behaviour::flashingLink(ui->点击访问论坛超级链接框1, forumHelpAddress());
    if (auto* timer = ui->点击访问论坛超级链接框1->findChild<QTimer*>())
        timer->setObjectName(QStringLiteral("点击访问论坛时钟1"));
}

HelpWindow::~HelpWindow() = default;

QString HelpWindow::contactAddress() {
    return configText(config::kMessengerHost) + QStringLiteral("/msgrd?v=3&uin=") +
           configText(config::kMessengerAccount) + QStringLiteral("&site=qq&menu=yes");
}

QString HelpWindow::groupAddress() {
    return configText(config::kMessengerHost) + QStringLiteral("/wpa/qunwpa?idkey=") +
           configText(config::kMessengerGroupKey);
}

QString HelpWindow::forumHelpAddress() {
    return configText(config::kMakerSite) + QStringLiteral("/thread-30-1-1.html");
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool leftPress =
        event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (leftPress && watched == ui->QQ在线图片框1) {
        platform::showMessage(this, Message{QStringLiteral("请直接表明问题，谢谢配合！\r\n本软件以外的问题拒绝回答！"),
                                            QStringLiteral("温馨提示！")});
        platform::openUrl(contactAddress());
        return true;
    }
    if (leftPress && watched == ui->加入QQ群) {
        platform::showMessage(this, Message{QStringLiteral("请遵守群规则，谢谢配合！\r\n禁止一切广告，敬请谅解！"),
                                            QStringLiteral("温馨提示！")});
        platform::openUrl(groupAddress());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace vorlik::app
