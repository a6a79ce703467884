/*
 * Turns a width, a height, two gaps and module HTML into finished code by filling a downloaded
 * template. check() refuses bad input before any network access; run() fetches the template text
 * and passes it to fill(), which does the replacing and delivers. No state is kept between calls.
 */
#include "generators/video/ModuleGapRemover.h"

#include "framework/Fetching.h"
#include "framework/Services.h"
#include "framework/Text.h"

namespace vorlik::video {
namespace {

// These keys both read the fields and name the one a refusal points to, so they must match the
// object names in the form.
const QString kWidth = QStringLiteral("宽度编辑框1");
const QString kHeight = QStringLiteral("高度编辑框2");
const QString kTopGap = QStringLiteral("消除上间距");
const QString kBottomGap = QStringLiteral("消除下间距");
const QString kContent = QStringLiteral("内容编辑框1");

} // namespace

// Stops at the first failing field, so the order of the tests decides which message appears.
std::optional<Outcome> ModuleGapRemover::check(const FormState& form) const {
    if (form.text(kWidth).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入宽度"), kWidth);
    if (form.text(kHeight).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入高度"), kHeight);
    if (text::sortsBeforeZero(form.text(kTopGap)))
        return Outcome::refuse(QStringLiteral("上间距不能为负值"), kTopGap);
    if (text::sortsBeforeZero(form.text(kBottomGap)))
        return Outcome::refuse(QStringLiteral("下间距不能为负值"), kBottomGap);
    if (form.text(kContent).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入您的内容"), kContent);
    return std::nullopt;
}

Outcome ModuleGapRemover::run(const FormState& form, Services& services) const {
    return fill(form, services.remoteText(kTemplatePath));
}

Outcome ModuleGapRemover::generate(const FormState& form, Services& services) const {
    return fetchNow(*this, form, services);
}

Outcome ModuleGapRemover::fill(const FormState& form, QString wrapper) const {
    if (wrapper.isEmpty())
        return Outcome::templateUnavailable();

    // The height less the bottom gap: 500 with a gap of 20 gives 480. The template gets both, the
    // full height as "高度" and this one as "下间隙".
    const QString innerHeight =
        text::fromNumber(text::toNumber(form.text(kHeight)) - text::toNumber(form.text(kBottomGap)));
    // The module HTML comes out as typed: "间距" and "下间隙" in it stay words.
    const QString code = text::fill(wrapper, {{QStringLiteral("宽度"), form.text(kWidth)},
                                              {QStringLiteral("高度"), form.text(kHeight)},
                                              {QStringLiteral("全屏内容"), form.text(kContent)},
                                              {QStringLiteral("间距"), form.text(kTopGap)},
                                              {QStringLiteral("下间隙"), innerHeight}});
    return Outcome::deliver(code, QStringLiteral("生成代码并复制成功！快CTRL+V粘贴到店铺吧！"));
}

} // namespace vorlik::video
