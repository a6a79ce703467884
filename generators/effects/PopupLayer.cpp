#include "generators/effects/PopupLayer.h"

#include "framework/Services.h"
#include "framework/Templates.h"
#include "framework/Text.h"

#include <QRegularExpression>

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

// The widget reads its configuration as a script object literal: anything but a plain number there
// breaks the pop-up on the page. Empty means no shift; full-width digits are what a Chinese input
// method types, so they count as the digits they show.
std::optional<QString> offsetNumber(const QString& typed) {
    QString folded;
    for (const QChar c : typed)
        folded += (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) ? QChar(c.unicode() - 0xFEE0) : c;
    folded = folded.trimmed();
    if (folded.isEmpty())
        return QStringLiteral("0");
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(folded).hasMatch())
        return std::nullopt;
    const double value = text::toNumber(folded);
    return text::fromNumber(value == 0 ? 0.0 : value); // no "-0" in the configuration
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

    QString code = templates::load(QStringLiteral("tanchuceng.txt"));
    code.replace(QStringLiteral("图片宽度"), form.text(kWidth))
        .replace(QStringLiteral("图片高度"), form.text(kHeight))
        .replace(QStringLiteral("触发点图片"), form.text(kPicture));
    const QString position = form.text(kPosition);
    for (const Points& p : kPositions) {
        if (position == p.item) {
            code.replace(QStringLiteral("触点对齐"), QString::fromUtf16(p.trigger))
                .replace(QStringLiteral("弹出对齐"), QString::fromUtf16(p.popup));
            break;
        }
    }
    // The class goes in last, so the seller's content may name the trigger by it too.
    code.replace(QStringLiteral("X轴"), *x)
        .replace(QStringLiteral("Y轴"), *y)
        .replace(QStringLiteral("弹出层内容"), form.text(kContent))
        .replace(QStringLiteral("弹出层CLASS"), className);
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
