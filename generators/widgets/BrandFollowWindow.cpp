#include "generators/widgets/BrandFollowWindow.h"

#include "generators/widgets/SamplePictures.h"
#include "ui/Fit.h"
#include "ui_BrandFollowWindow.h"

#include <QMouseEvent>
#include <QToolTip>

namespace vorlik::widgets {

BrandFollowWindow::BrandFollowWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::BrandFollowWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);
    ui->关注按钮图片框4->setPixmap(samples::buttonFace({75, 22}, QColor(0xc4, 0x00, 0x00), QStringLiteral("+关注")));
    ui->标签16->setStyleSheet(QStringLiteral("QLabel { color: #0645ad; text-decoration: underline; }"));
    ui->标签16->setCursor(Qt::PointingHandCursor);
    ui->关注天猫店铺链接1->installEventFilter(this);
    ui->标签16->installEventFilter(this);
    connectFetching(ui->生成关注代码按钮3, m_tool);
    connect(ui->清空关注代码按钮1, &QPushButton::clicked, this, &BrandFollowWindow::clear);
}

BrandFollowWindow::~BrandFollowWindow() = default;

std::optional<Outcome> BrandFollowWindow::generate(const FormState& state) {
    return fetchNow(m_tool, state);
}

void BrandFollowWindow::clear() {
    ui->关注天猫店铺链接1->clear();
    ui->关注按钮图片链接2->clear();
    ui->关注天猫店铺链接1->setFocus();
}

bool BrandFollowWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool leftPress =
        event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    const bool leftRelease =
        event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (watched == ui->关注天猫店铺链接1 && leftPress) {
        // Sellers paste one address after another: a press starts from an empty box.
        ui->关注天猫店铺链接1->clear();
        ui->关注天猫店铺链接1->setFocus(Qt::MouseFocusReason);
    } else if (watched == ui->标签16 && (leftPress || leftRelease)) {
        // Shown once the button is up: a tip shown on the press would close again on its release.
        if (leftRelease)
            QToolTip::showText(frameGeometry().topLeft() + QPoint(137, 42), ui->透明标签2->text(), this, QRect(), 8000);
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

} // namespace vorlik::widgets
