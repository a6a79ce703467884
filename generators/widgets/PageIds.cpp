#include "generators/widgets/PageIds.h"

#include "framework/Gbk.h"
#include "framework/Text.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::widgets::ids {

QString shopHomePattern() {
    return u"http://" + QString::fromUtf8(config::kShopHostPrefix) + u"店铺ID." +
           QString::fromUtf8(config::kShopDomain);
}

QString shopId(const QByteArray& page) {
    return digitsOnly(text::between(gbk::decode(page), QStringLiteral("shopId="), QStringLiteral(";")));
}

QString itemId(const QByteArray& page) {
    return digitsOnly(text::between(gbk::decode(page), QStringLiteral("itemId:#引号"), QStringLiteral("#引号")));
}

Outcome unreadableShopId(const QString& address, const QString& addressBox) {
    return Outcome::refuse(u"无法从这个地址读取店铺ID：\n" + address +
                               u"\n请检查店铺地址是否正确（店铺首页地址），然后再试一次。",
                           addressBox, MessageIcon::Warning);
}

Outcome unreadableItemId(const QString& address, const QString& addressBox) {
    return Outcome::refuse(u"无法从这个地址读取宝贝ID：\n" + address +
                               u"\n请检查宝贝地址是否正确（宝贝详情页地址），然后再试一次。",
                           addressBox, MessageIcon::Warning);
}

} // namespace vorlik::widgets::ids
