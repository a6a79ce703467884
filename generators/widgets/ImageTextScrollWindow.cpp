#include "generators/widgets/ImageTextScrollWindow.h"

#include "ui/Fit.h"
#include "ui_ImageTextScrollWindow.h"

#include <QTimer>

#include <algorithm>

namespace vorlik::widgets {

ImageTextScrollWindow::ImageTextScrollWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::ImageTextScrollWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);

    // The banner is at least as wide as its text, so no part of it is cut off while it passes.
    QLabel* const banner = ui->滚动透明标签1;
    banner->resize(std::max(banner->width(), banner->sizeHint().width()), banner->height());
    m_bannerTimer = new QTimer(this);
    m_bannerTimer->setObjectName(QStringLiteral("滚动时钟1"));
    connect(m_bannerTimer, &QTimer::timeout, this, &ImageTextScrollWindow::scrollBanner);
    m_bannerTimer->start(20);

    connectGenerate(ui->点击生成图文滚动按钮);
    connect(ui->清空图文滚动代码按钮, &QPushButton::clicked, this, &ImageTextScrollWindow::clear);
    ui->滚动宽度编辑框->setFocus();
}

ImageTextScrollWindow::~ImageTextScrollWindow() = default;

std::optional<Outcome> ImageTextScrollWindow::generate(const FormState& state) {
    return m_tool.generate(state);
}

void ImageTextScrollWindow::scrollBanner() {
    QLabel* const banner = ui->滚动透明标签1;
    // Once its right end has left on the left, it comes back in from the right edge.
    if (banner->x() + banner->width() <= 0)
        banner->move(width(), banner->y());
    banner->move(banner->x() - 1, banner->y());
}

void ImageTextScrollWindow::clear() {
    ui->滚动宽度编辑框->clear();
    ui->滚动高度编辑框->clear();
    ui->滚动速度编辑框->clear();
    ui->滚动代码内容编辑框->clear();
    ui->滚动宽度编辑框->setFocus();
}

} // namespace vorlik::widgets
