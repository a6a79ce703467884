#include "generators/widgets/QrFavouritesWindow.h"

#include "framework/Services.h"
#include "ui/Behaviours.h"
#include "ui/Fit.h"
#include "ui_QrFavouritesWindow.h"

namespace vorlik::widgets {

QrFavouritesWindow::QrFavouritesWindow(Services& services, QWidget* parent)
    : ToolWindow(services, parent), ui(std::make_unique<Ui::QrFavouritesWindow>()) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);

    using Link = QrFavourites::Link;
    // The page is read off the UI thread; the button stays off until its link is ready.
    for (const Link link : {Link::ShopFavourite, Link::ShopQr, Link::ItemFavourite, Link::ItemQr})
        connectFetching(findChild<QPushButton*>(QrFavourites::buttonOf(link)), QrFavourites::Copy{link});
    // The two radio buttons exclude each other: one toggle covers both.
    connect(ui->天猫收藏单选框1, &QRadioButton::toggled, this, &QrFavouritesWindow::switchMarket);
    behaviour::selectAllOnClick(ui->收藏二维码店铺编辑框1);
    behaviour::selectAllOnClick(ui->收藏二维码宝贝编辑框3);
    ui->收藏二维码店铺编辑框1->setFocus();
}

QrFavouritesWindow::~QrFavouritesWindow() = default;

std::optional<Outcome> QrFavouritesWindow::generate(const FormState& state) {
    return fetchNow(QrFavourites::Copy{QrFavourites::Link::ShopFavourite}, state);
}

void QrFavouritesWindow::switchMarket(bool tmall) {
    const QString market = tmall ? QStringLiteral("天猫") : QStringLiteral("淘宝");
    ui->收藏二维码店铺链接->setText(market + u"店铺链接");
    ui->收藏二维码宝贝链接->setText(market + u"宝贝链接");
    ui->复制店铺收藏按钮1->setText(u"复制" + market + u"店铺收藏链接");
    ui->复制宝贝收藏按钮2->setText(u"复制" + market + u"宝贝收藏链接");
    ui->复制店铺二维码按钮1->setText(u"复制" + market + u"店铺二维码链接");
    ui->复制宝贝二维码按钮2->setText(u"复制" + market + u"宝贝二维码链接");
    ui->收藏二维码店铺编辑框1->setFocus();
}

} // namespace vorlik::widgets
