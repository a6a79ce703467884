#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::effects {

// Five linked pictures that float up and down one after the other, for a 950 or 750 wide Taobao page.
// The template comes from the template server at every generation.
class UpDownFloat {
public:
    static inline const QString kTemplatePath = QStringLiteral("/ruanjian/1.9/fudong_taobao.txt");

    std::optional<Outcome> check(const FormState& form) const;
    QString templatePath(const FormState&) const { return kTemplatePath; }
    // Fills a fetched template; an empty one means the fetch failed and nothing is delivered.
    Outcome fill(const FormState& form, QString code) const;
    // Fetches the template and fills it, for a form that check() let through; blocks while fetching.
    Outcome run(const FormState& form, Services& services) const;
};

} // namespace vorlik::effects
