#include "generators/effects/MouseSlideView.h"

#include "framework/Services.h"
#include "framework/Text.h"

#include <cmath>

namespace vorlik::effects {
namespace {

QString numbered(const char16_t* stem, int i) {
    return QString::fromUtf16(stem) + QString::number(i);
}

const QString kViewHeight = QStringLiteral("视图高度编辑框");

} // namespace

std::optional<Outcome> MouseSlideView::check(const FormState& form) const {
    if (form.text(kViewHeight).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入视图高度"), kViewHeight);
    for (int i = 1; i <= 7; ++i)
        if (form.text(numbered(u"角度图片地址编辑框", i)).isEmpty())
            return Outcome::refuse(numbered(u"请输入图片地址", i), numbered(u"角度图片地址编辑框", i));
    return std::nullopt;
}

Outcome MouseSlideView::run(const FormState& form, Services& services) const {
    return fill(form, services.remoteText(kTemplatePath));
}

Outcome MouseSlideView::fill(const FormState& form, QString code) const {
    if (code.isEmpty())
        return Outcome::templateUnavailable();
    const QString width = form.text(QStringLiteral("视图宽度组合框"));
    const double w = text::toNumber(width);
    text::Words words = {{QStringLiteral("视图宽度"), width},
                         {QStringLiteral("视图高度"), form.text(kViewHeight)},
                         {QStringLiteral("总链接"), form.text(QStringLiteral("视图链接地址编辑框"))},
                         {QStringLiteral("偏移值"), text::fromNumber(w / 2)},
                         {QStringLiteral("触点宽度"), QString::number(qint64(std::trunc(w / 7)))}};
    for (int i = 1; i <= 7; ++i)
        words.append({numbered(u"图片地址", i), form.text(numbered(u"角度图片地址编辑框", i))});
    code = text::fill(code, words);
    return Outcome::deliver(code, QStringLiteral("生成并复制成功！"));
}

} // namespace vorlik::effects
