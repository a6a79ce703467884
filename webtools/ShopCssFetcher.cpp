#include "webtools/ShopCssFetcher.h"

#include "framework/Fetching.h"
#include "framework/Gbk.h"
#include "framework/Services.h"
#include "framework/Text.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::webtools {
namespace {

const QString kScope = QStringLiteral("#page #content");
const QString kNavigation = QStringLiteral("tshop-pbsm-shop-nav-ch");

qsizetype occurrences(const QString& text, const QString& word) {
    qsizetype n = 0;
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size()))
        ++n;
    return n;
}

} // namespace

ShopCssFetcher::Hosts ShopCssFetcher::configuredHosts() {
    return {QString::fromUtf8(config::kPictureServer), QString::fromUtf8(config::kTmallEditionMarker)};
}

ShopCssFetcher::ShopCssFetcher(Hosts hosts) : m_hosts(std::move(hosts)) {}

QString ShopCssFetcher::host() const {
    const qsizetype start = m_hosts.pictureServer.indexOf(QStringLiteral("//"));
    return start < 0 ? m_hosts.pictureServer : m_hosts.pictureServer.mid(start + 2);
}

std::optional<Outcome> ShopCssFetcher::check(const FormState& form) const {
    if (form.text(kAddress).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入店铺地址"), kAddress);
    return std::nullopt;
}

Outcome ShopCssFetcher::fetch(const FormState& form, Services& services) const {
    return fetchNow(*this, form, services);
}

Outcome ShopCssFetcher::run(const FormState& form, Services& services) const {
    const Services::Fetched home = services.fetch(form.text(kAddress));
    // An error page is no shop page: reading badges and links out of it would only mislead.
    if (!home.succeeded() || home.body.isEmpty())
        return Outcome::refuse(QStringLiteral("请检查是否输入正确"), kAddress);
    const QString page = gbk::decode(home.body);
    const QString h = host();

    QString edition;
    if (page.contains(h + QStringLiteral("/tps/i4/TB1sa.tGFXXXXc.XFXXW7_A_FXX-113-21.png")))
        edition = QStringLiteral("专业版");
    if (page.contains(m_hosts.tmallMarker))
        edition = QStringLiteral("天猫版");
    if (page.contains(h + QStringLiteral("/tps/i2/TB15UWFGVXXXXcwXFXXW7_A_FXX-113-21.png")))
        edition = QStringLiteral("基础版");

    QString templateName = QStringLiteral("无");
    if (page.contains(QStringLiteral("店铺设计：")))
        templateName =
            text::between(text::between(page, QStringLiteral("店铺设计"), QStringLiteral("J_TShowForSeller")),
                          QStringLiteral(">"), QStringLiteral("</a>"));
    QString templateCaption = QStringLiteral("店铺设计：");

    const QString sheet =
        text::between(page, QStringLiteral("<link rel=\"stylesheet\" href=\"//") + h + QStringLiteral("/bao/uploaded"),
                      QStringLiteral(".css"));
    Services::Fetched css;
    if (!sheet.isEmpty()) {
        const QString scheme = m_hosts.pictureServer.startsWith(QStringLiteral("https:")) ? QStringLiteral("https:")
                                                                                          : QStringLiteral("http:");
        css = services.fetch(scheme + QStringLiteral("//") + h + QStringLiteral("/bao/uploaded") + sheet +
                             QStringLiteral(".css"));
    }
    QString code = css.succeeded() ? gbk::decode(css.body) : QString();

    if (code.contains(kScope)) {
        // Every scoped rule belonging to the navigation module means the shop carries only the
        // navigation sheet; more scoped rules than that mean a custom style sheet.
        if (occurrences(code, kScope) == occurrences(code, kNavigation)) {
            templateName = QStringLiteral("无");
        } else {
            templateCaption = QStringLiteral("有CSS权限");
            templateName.clear();
        }
    }
    code.remove(kScope, Qt::CaseSensitive);
    code.remove(u'.' + kNavigation, Qt::CaseSensitive);

    Outcome o;
    if (code.isEmpty()) {
        o = Outcome::refuse(sheet.isEmpty() ? QStringLiteral("没有在店铺首页找到店铺的CSS样式表，剪贴板未改变。")
                                            : QStringLiteral("无法获取店铺的CSS样式表，剪贴板未改变。"),
                            kAddress, MessageIcon::Warning);
    } else {
        o = Outcome::deliver(code, QStringLiteral("复制CSS代码成功"));
    }
    o.edit(kEdition, edition).edit(kTemplateCaption, templateCaption).edit(kTemplate, templateName).edit(kResult, code);
    o.note(QStringLiteral("旺铺版本：") + edition);
    o.note(templateCaption == QStringLiteral("有CSS权限") ? templateCaption : templateCaption + templateName);
    return o;
}

} // namespace vorlik::webtools
