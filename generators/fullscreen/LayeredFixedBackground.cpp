#include "generators/fullscreen/LayeredFixedBackground.h"

#include "framework/Templates.h"
#include "framework/Text.h"

#include <array>

namespace vorlik::fullscreen {
namespace {

constexpr std::array<const char16_t*, 4> kNumerals{u"一", u"二", u"三", u"四"};

QString screenName(int k) {
    return QStringLiteral("第") + QString::fromUtf16(kNumerals[k - 1]) + QStringLiteral("屏");
}

int chosenScreens(const FormState& form) {
    for (int n = 1; n <= 4; ++n)
        if (form.checked(QString::fromUtf16(kNumerals[n - 1]) + QStringLiteral("屏固定背景单选框")))
            return n;
    return 0;
}

} // namespace

QString LayeredFixedBackground::pristineTemplate(int screens) {
    return templates::load(QStringLiteral("duoceng_guding_beijing%1.txt").arg(screens));
}

std::optional<Outcome> LayeredFixedBackground::generate(const FormState& form) const {
    // Every screen is centred by half the first screen's width, whatever its own width.
    const QString offset =
        text::fromNumber(text::toNumber(form.text(screenName(1) + QStringLiteral("宽度编辑框"))) / 2);

    const int screens = chosenScreens(form);
    if (screens == 0)
        return std::nullopt;

    struct Field {
        const char16_t* box;
        const char16_t* what;
    };
    constexpr Field kFields[] = {{u"宽度编辑框", u"宽度"}, {u"高度编辑框", u"高度"},
                                 {u"背景编辑框", u"背景"}, {u"内容编辑框", u"内容"}};
    for (int k = 1; k <= screens; ++k) {
        for (const Field& f : kFields) {
            const QString box = screenName(k) + QString::fromUtf16(f.box);
            if (form.text(box).isEmpty())
                return Outcome::refuse(QStringLiteral("请输入") + screenName(k) + QString::fromUtf16(f.what), box);
        }
    }

    // Screen by screen; the seller's contents come out as typed, so an everyday "居中" ("文字居中") or a
    // later screen's word in them stays a word.
    text::Words words;
    for (int k = 1; k <= screens; ++k) {
        const QString n = QString::number(k);
        const QString screen = screenName(k);
        words.append({QStringLiteral("宽度") + n, form.text(screen + QStringLiteral("宽度编辑框"))});
        words.append({QStringLiteral("高度") + n, form.text(screen + QStringLiteral("高度编辑框"))});
        words.append({QStringLiteral("背景") + n, form.text(screen + QStringLiteral("背景编辑框"))});
        words.append({screen + QStringLiteral("内容"), form.text(screen + QStringLiteral("内容编辑框"))});
        words.append({QStringLiteral("居中"), offset});
    }
    const QString code = text::fill(pristineTemplate(screens), words);

    Outcome o = Outcome::deliver(code, QStringLiteral("快复制到店铺看看效果吧！"));
    o.messages.first().caption = QStringLiteral("生成并复制成功！");
    return o;
}

} // namespace vorlik::fullscreen
