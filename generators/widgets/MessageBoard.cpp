#include "generators/widgets/MessageBoard.h"

#include "framework/Fetching.h"
#include "framework/Gbk.h"
#include "framework/Services.h"
#include "framework/Templates.h"
#include "framework/Text.h"
#include "generators/widgets/PageIds.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::widgets {
namespace {

const QString kWidth = QStringLiteral("留言宽度编辑框");
const QString kHeight = QStringLiteral("留言高度编辑框");
const QString kAddress = QStringLiteral("留言板店铺链接编辑框6");

} // namespace

QString MessageBoard::shopHomePattern() {
    return ids::shopHomePattern();
}

std::optional<Outcome> MessageBoard::check(const FormState& form) const {
    if (form.text(kWidth).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入留言宽度"), kWidth);
    if (form.text(kHeight).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入留言高度"), kHeight);
    const QString address = form.text(kAddress);
    if (address.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入淘宝店铺地址"), kAddress);
    if (!address.contains(QString::fromUtf8(config::kTaobaoDomain), Qt::CaseSensitive))
        return Outcome::refuse(QStringLiteral("请输入有效的淘宝店铺地址"), kAddress, MessageIcon::Critical,
                               QStringLiteral("警告！"))
            .edit(kAddress, QString());
    if (address.contains(u"item", Qt::CaseSensitive))
        return Outcome::refuse(QStringLiteral("不能输入宝贝链接"), kAddress).edit(kAddress, QString());
    return std::nullopt;
}

Outcome MessageBoard::run(const FormState& form, Services& services) const {
    return fill(form, services.httpGet(form.text(kAddress)));
}

Outcome MessageBoard::generate(const FormState& form, Services& services) const {
    return fetchNow(*this, form, services);
}

Outcome MessageBoard::fill(const FormState& form, const QByteArray& bytes) const {
    // A board without its ids shows nothing on the shop page: say so instead of copying it.
    if (bytes.isEmpty())
        return Outcome::refuse(QStringLiteral("打开店铺地址失败，请检查地址和网络后重试！"), kAddress,
                               MessageIcon::Warning);
    const QString address = form.text(kAddress);
    const QString shopId = ids::shopId(bytes);
    if (shopId.isEmpty())
        return ids::unreadableShopId(address, kAddress);
    const QString userId =
        ids::digitsOnly(text::between(gbk::decode(bytes), QStringLiteral("userId="), QStringLiteral("\"")));
    if (userId.isEmpty())
        return Outcome::refuse(u"无法从这个地址读取卖家ID：\n" + address +
                                   u"\n请检查店铺地址是否正确（店铺首页地址），然后再试一次。",
                               kAddress, MessageIcon::Warning);

    QString code = templates::load(QStringLiteral("liuyanban.txt"));
    code.replace(QStringLiteral("{{SHOP_HOME}}"), shopHomePattern());
    code = text::fill(code, {{QStringLiteral("宽度"), form.text(kWidth)},
                             {QStringLiteral("高度"), form.text(kHeight)},
                             {QStringLiteral("店铺ID"), shopId},
                             {QStringLiteral("userID"), userId}});
    Outcome o = Outcome::deliver(code, QStringLiteral("生成留言板代码并复制成功！快CTRL+V粘贴到店铺吧！"));
    o.edit(kCodeBox, code);
    return o;
}

} // namespace vorlik::widgets
