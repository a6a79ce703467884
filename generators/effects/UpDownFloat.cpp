#include "generators/effects/UpDownFloat.h"

#include "framework/Services.h"
#include "framework/Text.h"
#include "generators/effects/ScriptNumber.h"

namespace vorlik::effects {
namespace {

QString numbered(const char16_t* stem, int i) {
    return QString::fromUtf16(stem) + QString::number(i);
}

const QString kFloatHeight = QStringLiteral("浮动高度编辑框");
const QString kStay = QStringLiteral("浮动切换时间编辑框");

} // namespace

std::optional<Outcome> UpDownFloat::check(const FormState& form) const {
    if (form.text(kFloatHeight).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入浮动高度"), kFloatHeight);
    if (form.text(kStay).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入切换时间"), kStay);
    // It goes into the widget's settings, where "1秒" would stop the float on the page.
    if (!scriptNumber(form.text(kStay)))
        return Outcome::refuse(QStringLiteral("切换时间只能填数字（单位秒，如 1）"), kStay);
    // Every picture is asked for before any link.
    for (int i = 1; i <= 5; ++i)
        if (form.text(numbered(u"浮动图片地址编辑框", i)).isEmpty())
            return Outcome::refuse(numbered(u"请输入图片地址", i), numbered(u"浮动图片地址编辑框", i));
    for (int i = 1; i <= 5; ++i)
        if (form.text(numbered(u"浮动链接地址编辑框", i)).isEmpty())
            return Outcome::refuse(numbered(u"请输入链接地址", i), numbered(u"浮动链接地址编辑框", i));
    return std::nullopt;
}

Outcome UpDownFloat::run(const FormState& form, Services& services) const {
    return fill(form, services.remoteText(kTemplatePath));
}

Outcome UpDownFloat::fill(const FormState& form, QString code) const {
    if (code.isEmpty())
        return Outcome::templateUnavailable();
    // The layout words and the float switch act on the template alone, as every word does.
    text::Words words;
    const QString width = form.text(QStringLiteral("浮动宽度组合框"));
    if (width == u"950")
        words += {{QStringLiteral("浮动宽度"), width}, {QStringLiteral("-505"), QStringLiteral("-475")}};
    else if (width == u"750")
        words += {{QStringLiteral("浮动宽度"), width}, {QStringLiteral("-505px"), QStringLiteral("auto")}};
    if (form.checked(QStringLiteral("是否自动浮动选择框")))
        words.append({QStringLiteral("false"), QStringLiteral("true")});
    else
        words.append({QStringLiteral("true"), QStringLiteral("false")});
    words += {{QStringLiteral("浮动高度"), form.text(kFloatHeight)},
              {QStringLiteral("停留时间"), scriptNumber(form.text(kStay)).value_or(QString())}};
    for (int i = 1; i <= 5; ++i)
        words += {{numbered(u"浮动图片", i), form.text(numbered(u"浮动图片地址编辑框", i))},
                  {numbered(u"浮动链接", i), form.text(numbered(u"浮动链接地址编辑框", i))}};
    code = text::fill(code, words);
    Outcome done = Outcome::deliver(code, QStringLiteral("放到店铺看看吧！\r\n注意:此效果仅限淘宝！"));
    done.messages.first().caption = QStringLiteral("生成并复制成功！");
    return done;
}

} // namespace vorlik::effects
