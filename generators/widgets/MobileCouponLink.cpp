#include "generators/widgets/MobileCouponLink.h"

#include "vorlik/BuildConfig.h"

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

Outcome MobileCouponLink::generate(const FormState& form) const {
    QString links = form.text(kBox);
    if (links.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入优惠劵链接"), kBox);
    // Text without the prefix is copied as it is: several pasted addresses may mix both kinds.
    links.replace(desktopPrefix(), mobilePrefix(), Qt::CaseSensitive);
    Outcome o = Outcome::deliver(links, QStringLiteral("转换并复制成功！快CTRL+V到手机店铺吧！"));
    o.edit(kBox, links);
    return o;
}

} // namespace vorlik::widgets
