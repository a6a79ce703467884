#include "generators/widgets/SearchBox.h"

#include "framework/Fetching.h"
#include "framework/Services.h"
#include "framework/Templates.h"
#include "framework/Text.h"
#include "generators/widgets/PageIds.h"
#include "vorlik/BuildConfig.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace vorlik::widgets {
namespace {

const QString kWidth = QStringLiteral("搜索框整体宽度编辑框");
const QString kHeight = QStringLiteral("搜索框整体高度编辑框");
const QString kAddress = QStringLiteral("搜索店铺地址编辑框");
const QString kPicture = QStringLiteral("搜索框图片编辑框");
const QString kInputWidth = QStringLiteral("输入框宽度编辑框");
const QString kKeyword = QStringLiteral("预设关键词编辑框");
const QString kFont = QStringLiteral("选择字体组合框1");
const QString kColour = QStringLiteral("字体颜色编辑框");
const QString kSize = QStringLiteral("字体大小编辑框");
const QString kIndent = QStringLiteral("字体缩进编辑框");
const QString kButtonWidth = QStringLiteral("按钮宽度编辑框");

bool isTaobao(const QString& address) {
    return address.contains(QString::fromUtf8(config::kTaobaoDomain), Qt::CaseSensitive);
}
bool isTmall(const QString& address) {
    return address.contains(QString::fromUtf8(config::kTmallDomain), Qt::CaseSensitive);
}

// A width field as a whole number, cut toward zero; kept to a range where the difference is exact.
double wholeNumber(const QString& text) {
    return std::clamp(std::trunc(text::toNumber(text)), -1e12, 1e12);
}

} // namespace

QString SearchBox::shopRoot(const QString& address) {
    QString typed = address.trimmed();
    if (!typed.contains(QStringLiteral("://"))) {
        while (typed.startsWith(u'/'))
            typed.remove(0, 1);
        typed.prepend(QStringLiteral("https://")); // a shop page is served over https
    }
    const QUrl url(typed);
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
               .toString() +
           u'/';
}

std::optional<QString> SearchBox::buttonWidth(const QString& wholeWidth, const QString& inputWidth) {
    if (inputWidth.isEmpty())
        return std::nullopt;
    return QString::number(qint64(wholeNumber(wholeWidth) - wholeNumber(inputWidth)));
}

std::optional<Outcome> SearchBox::check(const FormState& form) const {
    static const std::pair<QString, QString> kRequired[] = {
        {kWidth, QStringLiteral("请输入整体宽度")},        {kHeight, QStringLiteral("请输入整体高度")},
        {kAddress, QStringLiteral("请输入店铺地址")},      {kPicture, QStringLiteral("请输入搜索框图片")},
        {kInputWidth, QStringLiteral("请输入输入框宽度")}, {kKeyword, QStringLiteral("请输入预设关键词")},
    };
    for (const auto& [field, prompt] : kRequired)
        if (form.text(field).isEmpty())
            return Outcome::refuse(prompt, field);
    // A search form for neither marketplace would post to a shop address that still holds "店铺ID".
    const QString address = form.text(kAddress);
    if (!isTaobao(address) && !isTmall(address))
        return Outcome::refuse(u"这个店铺地址既不是淘宝店铺也不是天猫店铺的地址：\n" + address +
                                   u"\n请输入店铺首页的地址（例如 https://xxx." +
                                   QString::fromUtf8(config::kTaobaoDomain) + u" 或 https://xxx." +
                                   QString::fromUtf8(config::kTmallDomain) + u"）。",
                               kAddress, MessageIcon::Warning);
    return std::nullopt;
}

bool SearchBox::needsShopPage(const FormState& form) {
    return isTaobao(form.text(kAddress));
}

Outcome SearchBox::fill(const FormState& form, const QByteArray& page) const {
    if (auto refusal = check(form))
        return *refusal;
    return filled(form, page);
}

Outcome SearchBox::filled(const FormState& form, const QByteArray& page) const {
    const QString address = form.text(kAddress);
    QString shopId;
    if (isTaobao(address)) {
        shopId = ids::shopId(page);
        if (shopId.isEmpty())
            return ids::unreadableShopId(address, kAddress);
    }

    QString code = templates::load(QStringLiteral("sousuokuang.txt"));
    code.replace(QStringLiteral("{{SHOP_HOME}}"), ids::shopHomePattern());
    text::Words words = {{QStringLiteral("整体宽度"), form.text(kWidth)},
                         {QStringLiteral("高度"), form.text(kHeight)},
                         {QStringLiteral("搜索框图片"), form.text(kPicture)}};
    // A Tmall shop is searched at its own root: the search page's name follows the host's "/", whether
    // the address was typed without it or copied with a path or a query.
    if (isTmall(address))
        words.append({ids::shopHomePattern() + u'/', shopRoot(address)});
    // A Tmall shop needs no id: its hidden field is left empty rather than holding the word. The keyword
    // comes out as typed: "多颜色大小可选" keeps its "颜色" and "大小".
    words += {{QStringLiteral("店铺ID"), shopId},
              {QStringLiteral("输入框宽度"), form.text(kInputWidth)},
              {QStringLiteral("预设关键词"), form.text(kKeyword)},
              {QStringLiteral("字体"), form.text(kFont)},
              {QStringLiteral("颜色"), form.text(kColour)},
              {QStringLiteral("大小"), form.text(kSize)},
              {QStringLiteral("缩进"), form.text(kIndent)},
              {QStringLiteral("按钮宽度"), form.text(kButtonWidth)}};
    code = text::fill(code, words);
    return Outcome::deliver(code, QStringLiteral("店铺搜索代码生成并复制成功！"));
}

Outcome SearchBox::run(const FormState& form, Services& services) const {
    return filled(form, needsShopPage(form) ? services.httpGet(form.text(kAddress)) : QByteArray());
}

Outcome SearchBox::generate(const FormState& form, Services& services) const {
    return fetchNow(*this, form, services);
}

} // namespace vorlik::widgets
