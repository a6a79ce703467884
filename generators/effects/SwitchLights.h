#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <cstdint>
#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::effects {

// Six linked pictures: hovering one dims the others with the seller's colour and transparency. One
// template per shop layout comes from the template server; each generation draws six class names.
class SwitchLights {
public:
    static inline const QString kClassPrefix = QStringLiteral("vorlik_guandeng_");

    struct Layout {
        QString radio;
        QString sizeNote; // the recommended picture size
        QString path;
        bool tmall;
    };
    static const QList<Layout>& layouts();
    // The selected layout, looked for in the order 950, 990, 790; nothing when none is selected.
    static std::optional<Layout> selectedLayout(const FormState& form);

    std::optional<Outcome> check(const FormState& form) const;
    QString templatePath(const FormState& form) const;
    // Fills a fetched template with six names drawn from `seed`; an empty template means the fetch failed.
    Outcome fill(const FormState& form, QString code, std::uint32_t seed) const;

    // A seed from the clock that differs between clicks even within one tick.
    std::uint32_t nextSeed(const Services& services);
    // One generation with its seed drawn now: a click draws before the checks, refused or not.
    struct Drawn;
    Drawn draw(const Services& services);
    // Checks, fetch and filling in one piece (blocks while fetching).
    Outcome generate(const FormState& form, Services& services);

private:
    std::uint32_t m_draws = 0;
};

struct SwitchLights::Drawn {
    SwitchLights tool;
    std::uint32_t seed;

    std::optional<Outcome> check(const FormState& form) const { return tool.check(form); }
    // Fetches the layout's template and fills it, for a form that check() let through.
    Outcome run(const FormState& form, Services& services) const;
};

} // namespace vorlik::effects
