#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QString>

#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::video {

// Places a Flash video on a wide poster: the snippet comes from a template that the template server
// hands out at every generation, filled with the poster and video sizes, addresses and the offset.
class PosterVideoPositioner {
public:
    static inline const QString kTemplatePath = QStringLiteral("/ruanjian/1.9/haibao_shipin.txt");
    static inline const QString kSuccess = QStringLiteral("生成并复制成功！");
    static inline const QString kOutOfPoster = QStringLiteral("视频不能超过海报范围哦！");

    // The field checks, in order; a refusal for the first empty field, nothing when all are filled.
    // Needs no network, so a window can answer at once and fetch only when this passes.
    std::optional<Outcome> check(const FormState& form) const;

    // Template fetch, replacements, delivery, for a form that check() let through. Blocks while fetching.
    Outcome run(const FormState& form, Services& services) const;

    // The whole generation: check(), then run().
    Outcome generate(const FormState& form, Services& services) const;

    // The nine words of the template replaced from the form, in the order that later words inside
    // earlier values are filled too.
    static QString fill(QString code, const FormState& form);

    // The video address with its play code set to auto-play ("p/1/e") or wait-for-click ("p/2/e").
    static QString withAutoPlay(const QString& address, bool autoPlay);
    // The video address with every style code turned into the one of the chosen style entry
    // ("样式一", "样式二", "样式三"); an unknown entry leaves it unchanged.
    static QString withStyle(const QString& address, const QString& styleEntry);

    // A field's number as whole screen pixels: cut toward zero, absurd sizes held to a sane range.
    static int toPixels(const QString& text);
};

} // namespace vorlik::video
