#include "generators/widgets/QrFavourites.h"

#include "framework/Fetching.h"
#include "framework/Services.h"
#include "framework/Text.h"
#include "generators/widgets/PageIds.h"
#include "vorlik/BuildConfig.h"

#include <cmath>

namespace vorlik::widgets {
namespace {

const QString kShopBox = QStringLiteral("收藏二维码店铺编辑框1");
const QString kItemBox = QStringLiteral("收藏二维码宝贝编辑框3");
const QString kSize = QStringLiteral("二维码大小编辑框1");
const QString kSizeWord = QStringLiteral("二维码大小");

bool tmallMode(const FormState& form) {
    return form.checked(QStringLiteral("天猫收藏单选框1"));
}

QString favouriteService() {
    return QString::fromUtf8(config::kFavouriteService);
}
QString qrService() {
    return QString::fromUtf8(config::kQrCodeService);
}

struct Pattern {
    QString link; // the template, holding `word`
    QString word; // replaced by the id
};

Pattern patternOf(QrFavourites::Link link, bool tmall) {
    using Link = QrFavourites::Link;
    switch (link) {
    case Link::ShopFavourite:
        return {favouriteService() + u"/popup/add_collection_2.htm?id=收藏店铺ID&itemtype=0&is_tmall=",
                QStringLiteral("收藏店铺ID")};
    case Link::ItemFavourite:
        return {favouriteService() +
                    u"/popup/add_collection.htm?id=收藏宝贝ID&itemtype=1&scjjc=1&_tb_token_=Kd4mWq9vNb2P",
                QStringLiteral("收藏宝贝ID")};
    case Link::ShopQr:
        if (tmall)
            return {qrService() + u"/img?v=1&type=bs&shop_id=天猫店铺ID", QStringLiteral("天猫店铺ID")};
        return {qrService() + u"/img?type=cs&shop_id=淘宝店铺ID", QStringLiteral("淘宝店铺ID")};
    case Link::ItemQr:
        if (tmall)
            return {qrService() + u"/img?v=1&type=bi&item_id=天猫宝贝ID&w=二维码大小&h=二维码大小",
                    QStringLiteral("天猫宝贝ID")};
        return {qrService() + u"/img?type=ci&item_id=淘宝宝贝ID&v=1&w=二维码大小&h=二维码大小",
                QStringLiteral("淘宝宝贝ID")};
    }
    return {};
}

bool isShopLink(QrFavourites::Link link) {
    return link == QrFavourites::Link::ShopFavourite || link == QrFavourites::Link::ShopQr;
}

// "淘宝店铺收藏", "天猫宝贝二维码", ...: the words the messages of a link are made of.
QString wording(QrFavourites::Link link, bool tmall) {
    using Link = QrFavourites::Link;
    const QString market = tmall ? QStringLiteral("天猫") : QStringLiteral("淘宝");
    const QString subject = isShopLink(link) ? QStringLiteral("店铺") : QStringLiteral("宝贝");
    const bool favourite = link == Link::ShopFavourite || link == Link::ItemFavourite;
    return market + subject + (favourite ? QStringLiteral("收藏") : QStringLiteral("二维码"));
}

} // namespace

QString QrFavourites::buttonOf(Link link) {
    switch (link) {
    case Link::ShopFavourite:
        return QStringLiteral("复制店铺收藏按钮1");
    case Link::ShopQr:
        return QStringLiteral("复制店铺二维码按钮1");
    case Link::ItemFavourite:
        return QStringLiteral("复制宝贝收藏按钮2");
    case Link::ItemQr:
        return QStringLiteral("复制宝贝二维码按钮2");
    }
    return {};
}

QString QrFavourites::addressBoxOf(Link link) {
    return isShopLink(link) ? kShopBox : kItemBox;
}

std::optional<Outcome> QrFavourites::check(const FormState& form, Link link) const {
    const bool tmall = tmallMode(form);
    const QString box = addressBoxOf(link);
    if (form.text(box).isEmpty()) {
        const QString market = tmall ? QStringLiteral("天猫") : QStringLiteral("淘宝");
        return Outcome::refuse(u"请输入" + market + (isShopLink(link) ? u"店铺地址" : u"宝贝地址"), box);
    }
    if (link == Link::ItemQr) {
        const double size = text::toNumber(form.text(kSize));
        if (!(size >= 29 && size <= 300))
            return Outcome::refuse(QStringLiteral("二维码大小为29~300之间"), kSize);
    }
    return std::nullopt;
}

Outcome QrFavourites::fill(const FormState& form, Link link, const QByteArray& page) const {
    if (auto refusal = check(form, link))
        return *refusal;
    return filled(form, link, page);
}

Outcome QrFavourites::filled(const FormState& form, Link link, const QByteArray& page) const {
    const bool tmall = tmallMode(form);
    const QString box = addressBoxOf(link);
    const QString id = isShopLink(link) ? ids::shopId(page) : ids::itemId(page);
    if (id.isEmpty())
        return isShopLink(link) ? ids::unreadableShopId(form.text(box), box)
                                : ids::unreadableItemId(form.text(box), box);

    const QString code = linkFor(link, tmall, id, form.text(kSize));
    Outcome outcome = Outcome::deliver(code, u"复制" + wording(link, tmall) + u"链接成功！");
    // A Taobao item's QR picture is shown at once, so the seller sees what the link gives.
    if (link == Link::ItemQr && !tmall) {
        outcome.links.append(code);
        outcome.linksAfterMessages = true; // the message first, then the picture in the browser
    }
    return outcome;
}

QString QrFavourites::linkFor(Link link, bool tmall, const QString& id, const QString& qrSize) {
    const Pattern pattern = patternOf(link, tmall);
    text::Words words = {{pattern.word, id}};
    if (link == Link::ItemQr)
        words.append({kSizeWord, qrSize});
    return text::fill(pattern.link, words);
}

Outcome QrFavourites::Copy::run(const FormState& form, Services& services) const {
    return QrFavourites().filled(form, link, services.httpGet(form.text(addressBoxOf(link))));
}

Outcome QrFavourites::generate(const FormState& form, Link link, Services& services) const {
    return fetchNow(Copy{link}, form, services);
}

} // namespace vorlik::widgets
