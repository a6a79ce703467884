#include "generators/widgets/BrandFollow.h"

#include "framework/Fetching.h"
#include "framework/Gbk.h"
#include "framework/Services.h"
#include "framework/Templates.h"
#include "framework/Text.h"
#include "generators/widgets/PageIds.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::widgets {
namespace {

const QString kAddress = QStringLiteral("关注天猫店铺链接1");
const QString kPicture = QStringLiteral("关注按钮图片链接2");

// A refusal that also empties the address box, so the seller pastes a new one.
Outcome refuseAddress(const QString& text, const QString& caption) {
    return Outcome::refuse(text, kAddress, MessageIcon::Critical, caption).edit(kAddress, QString());
}

} // namespace

std::optional<Outcome> BrandFollow::check(const FormState& form) const {
    const QString address = form.text(kAddress);
    if (address.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入天猫店铺"), kAddress);
    if (!address.contains(QString::fromUtf8(config::kItemHostTmall), Qt::CaseSensitive))
        return refuseAddress(QStringLiteral("请输入正确天猫宝贝链接"), QStringLiteral("警告！"));
    if (form.text(kPicture).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入关注按钮图片"), kPicture);
    return std::nullopt;
}

Outcome BrandFollow::run(const FormState& form, Services& services) const {
    return fill(form, services.httpGet(form.text(kAddress)));
}

Outcome BrandFollow::generate(const FormState& form, Services& services) const {
    return fetchNow(*this, form, services);
}

QString BrandFollow::readBrandId(const QString& page) {
    return ids::digitsOnly(text::between(page, QStringLiteral("\"brandId\":\""), QStringLiteral("\",\"brandSiteId")));
}

Outcome BrandFollow::fill(const FormState& form, const QByteArray& page) const {
    const QString brandId = readBrandId(gbk::decode(page));
    if (brandId.isEmpty())
        return refuseAddress(QStringLiteral("获取失败！请重新试试！"), QStringLiteral("提示！"));

    QString code = templates::load(QStringLiteral("tianmao_pinpai_guanzhu.txt"));
    code.replace(QStringLiteral("{{BRAND_HOST}}"), QString::fromUtf8(config::kBrandService));
    code = text::fill(code, {{QStringLiteral("品牌ID"), brandId}, {QStringLiteral("关注按钮图片"), form.text(kPicture)}});
    Outcome o;
    o.clipboard = code;
    o.messages.append(Message{QStringLiteral("快CTRL+V粘贴到店铺吧！"), QStringLiteral("生成天猫关注并复制成功！")});
    return o;
}

} // namespace vorlik::widgets
