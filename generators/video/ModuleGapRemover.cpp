#include "generators/video/ModuleGapRemover.h"

#include "framework/Services.h"
#include "framework/Text.h"

namespace vorlik::video {
namespace {

const QString kWidth = QStringLiteral("宽度编辑框1");
const QString kHeight = QStringLiteral("高度编辑框2");
const QString kTopGap = QStringLiteral("消除上间距");
const QString kBottomGap = QStringLiteral("消除下间距");
const QString kContent = QStringLiteral("内容编辑框1");

} // namespace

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

Outcome ModuleGapRemover::generate(const FormState& form, Services& services) const {
    if (auto refusal = check(form))
        return *refusal;
    return fill(form, services.remoteText(kTemplatePath));
}

Outcome ModuleGapRemover::fill(const FormState& form, QString wrapper) const {
    if (wrapper.isEmpty())
        return Outcome::templateUnavailable();

    const QString innerHeight =
        text::fromNumber(text::toNumber(form.text(kHeight)) - text::toNumber(form.text(kBottomGap)));
    // The module HTML goes in before the gap words, so those words inside it are filled as well.
    wrapper.replace(QStringLiteral("宽度"), form.text(kWidth))
        .replace(QStringLiteral("高度"), form.text(kHeight))
        .replace(QStringLiteral("全屏内容"), form.text(kContent))
        .replace(QStringLiteral("间距"), form.text(kTopGap))
        .replace(QStringLiteral("下间隙"), innerHeight);
    return Outcome::deliver(wrapper, QStringLiteral("生成代码并复制成功！快CTRL+V粘贴到店铺吧！"));
}

} // namespace vorlik::video
