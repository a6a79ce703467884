#include "generators/widgets/ImageTextScroll.h"

#include "framework/Templates.h"
#include "framework/Text.h"

#include <cmath>

namespace vorlik::widgets {
namespace {

const QString kWidth = QStringLiteral("滚动宽度编辑框");
const QString kHeight = QStringLiteral("滚动高度编辑框");
const QString kSpeed = QStringLiteral("滚动速度编辑框");
const QString kContent = QStringLiteral("滚动代码内容编辑框");

QString keyword(const FormState& form, std::initializer_list<std::pair<const char16_t*, const char16_t*>> choices,
                const QString& fallback) {
    for (const auto& [radio, word] : choices)
        if (form.checked(QString::fromUtf16(radio)))
            return QString::fromUtf16(word);
    return fallback;
}

} // namespace

Outcome ImageTextScroll::generate(const FormState& form) const {
    static const std::pair<QString, QString> kRequired[] = {
        {kWidth, QStringLiteral("请输入滚动宽度")},
        {kHeight, QStringLiteral("请输入滚动高度")},
        {kSpeed, QStringLiteral("请输入滚动速度")},
        {kContent, QStringLiteral("请输入滚动内容")},
    };
    for (const auto& [field, prompt] : kRequired)
        if (form.text(field).isEmpty())
            return Outcome::refuse(prompt, field);
    if (std::trunc(text::toNumber(form.text(kSpeed))) < 1)
        return Outcome::refuse(QStringLiteral("滚动速度不能小于1"), kSpeed).edit(kSpeed, QString());

    const QString mode = keyword(
        form, {{u"来回滚动单选框", u"alternate"}, {u"重复滚动单选框", u"scroll"}, {u"不重复滚动单选框", u"slide"}},
        QStringLiteral("scroll"));
    const QString direction = keyword(form,
                                      {{u"从左到右单选框", u"right"},
                                       {u"从右到左单选框", u"left"},
                                       {u"从上到下单选框", u"down"},
                                       {u"从下到上单选框", u"up"}},
                                      QStringLiteral("left"));

    // Only the behavior value is the mode's word: "scrollamount" holds the same letters.
    const QString code = text::fill(templates::load(QStringLiteral("tuwen_gundong.txt")),
                                    {{QStringLiteral("宽度"), form.text(kWidth)},
                                     {QStringLiteral("高度"), form.text(kHeight)},
                                     {QStringLiteral("速度"), form.text(kSpeed)},
                                     {QStringLiteral("behavior=\"scroll\""), u"behavior=\"" + mode + u'"'},
                                     {QStringLiteral("方位"), direction},
                                     {QStringLiteral("内容"), form.text(kContent)}});
    Outcome outcome = Outcome::deliver(code, QStringLiteral("快复制到店铺看看效果吧！"));
    outcome.messages.first().caption = QStringLiteral("生成并复制成功！");
    return outcome;
}

} // namespace vorlik::widgets
