#include "generators/effects/PopupLayer.h"

#include "framework/Services.h"
#include "framework/Templates.h"
#include "framework/Text.h"
#include "generators/effects/ScriptNumber.h"

#include <cmath>
#include <optional>

namespace vorlik::effects {
namespace {

const QString kWidth = QStringLiteral("弹出层宽度编辑框");
const QString kHeight = QStringLiteral("弹出层高度编辑框");
const QString kPicture = QStringLiteral("触点图片编辑框1");
const QString kPosition = QStringLiteral("弹出方位组合框");
const QString kOffsetX = QStringLiteral("弹出X轴编辑框");
const QString kOffsetY = QStringLiteral("弹出Y轴编辑框");
const QString kContent = QStringLiteral("弹出层内容编辑框1");

struct Points {
    const char16_t* item;
    const char16_t* trigger;
    const char16_t* popup;
};
const Points kPositions[] = {
    {u"中间", u"cc", u"cc"}, {u"上方", u"tc", u"bc"}, {u"下方", u"bc", u"tc"},
    {u"左方", u"cl", u"cr"}, {u"右方", u"cr", u"cl"},
};

// An empty offset box means no shift.
std::optional<QString> offsetNumber(const QString& typed) {
    if (typed.trimmed().isEmpty())
        return QStringLiteral("0");
    return scriptNumber(typed);
}

} // namespace

Outcome PopupLayer::generate(const FormState& form, Services& services) {
    text::Lcg rng(services.tickCount() + 7919u * m_draws++);
    const QString className = text::randomClassName(kClassPrefix, rng);

    if (form.text(kWidth).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入宽度"), kWidth);
    if (form.text(kHeight).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入高度"), kHeight);
    if (form.text(kPicture).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入触点图片"), kPicture);
    if (form.text(kContent).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入弹出内容"), kContent);
    const auto x = offsetNumber(form.text(kOffsetX));
    if (!x)
        return Outcome::refuse(QStringLiteral("X轴偏移只能填数字（如 -10），不填为0"), kOffsetX);
    const auto y = offsetNumber(form.text(kOffsetY));
    if (!y)
        return Outcome::refuse(QStringLiteral("Y轴偏移只能填数字（如 -10），不填为0"), kOffsetY);

    text::Words words = {{QStringLiteral("图片宽度"), form.text(kWidth)},
                         {QStringLiteral("图片高度"), form.text(kHeight)},
                         {QStringLiteral("触发点图片"), form.text(kPicture)}};
    const QString position = form.text(kPosition);
    for (const Points& p : kPositions) {
        if (position == p.item) {
            words += {{QStringLiteral("触点对齐"), QString::fromUtf16(p.trigger)},
                      {QStringLiteral("弹出对齐"), QString::fromUtf16(p.popup)}};
            break;
        }
    }
    // The seller's content comes out as typed, like every typed text: the class word in it stays.
    words += {{QStringLiteral("X轴"), *x},
              {QStringLiteral("Y轴"), *y},
              {QStringLiteral("弹出层内容"), form.text(kContent)},
              {QStringLiteral("弹出层CLASS"), className}};
    const QString code = text::fill(templates::load(QStringLiteral("tanchuceng.txt")), words);
    return Outcome::deliver(code, QStringLiteral("生成弹出层并复制成功！快CTRL+V粘贴到店铺吧！"));
}

QString PopupLayer::offsetLabel(const QString& offset, const QString& negativeWord, const QString& positiveWord) {
    const double v = text::toNumber(offset);
    const double cut = std::trunc(v);
    if (cut == 0)
        return {};
    return (cut < 0 ? negativeWord : positiveWord) + text::fromNumber(std::fabs(v)) + QStringLiteral("PX");
}

} // namespace vorlik::effects
