#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::effects {

// Seven pictures of one object in one frame; moving the mouse across it turns the object.
class MouseSlideView {
public:
    static inline const QString kTemplatePath = QStringLiteral("/ruanjian/1.9/shuhuashitu180.txt");

    std::optional<Outcome> check(const FormState& form) const;
    QString templatePath(const FormState&) const { return kTemplatePath; }
    Outcome fill(const FormState& form, QString code) const;
    // Fetches the template and fills it, for a form that check() let through; blocks while fetching.
    Outcome run(const FormState& form, Services& services) const;
};

} // namespace vorlik::effects
