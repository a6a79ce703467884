#include "generators/widgets/MobileCouponLink.h"

#include "vorlik/BuildConfig.h"
#include "framework/TextRewrite.h"

namespace vorlik::widgets {
namespace {

const QString kBox = QStringLiteral("PC端优惠劵链接编辑框1");

} // namespace

QString MobileCouponLink::desktopPrefix() {
    return QString::fromUtf8(config::kCouponDesktopService) + u"/coupon/unify_apply.htm?";
}

QString MobileCouponLink::mobilePrefix() {
    return QString::fromUtf8(config::kCouponService) + u"/shop/coupon.htm?";
}

QString MobileCouponLink::converted(const QString& links) {
    // The desktop address is recognised with either scheme; the mobile one keeps its configured scheme.
    const QString desktop = desktopPrefix();
    const QString rest = desktop.mid(desktop.indexOf(QStringLiteral("://")) + 3);
    QString out = links;
    for (const QString& scheme : {QStringLiteral("http://"), QStringLiteral("https://")})
        out.replace(QString(scheme + rest), mobilePrefix(), Qt::CaseSensitive);
    return out;
}

Outcome MobileCouponLink::generate(const FormState& form) const {
    const QString links = form.text(kBox);
    if (links.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入优惠劵链接"), kBox);
    // Several pasted addresses may mix both kinds: those already mobile stay as they are.
    return webtools::deliverRewrite(
        links, converted(links), QStringLiteral("转换并复制成功！快CTRL+V到手机店铺吧！"),
        QStringLiteral("没有找到电脑端优惠劵地址（") + desktopPrefix() + QStringLiteral("），内容未改动，没有复制。"),
        kBox);
}

} // namespace vorlik::widgets
