#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::video {

// Wraps the seller's module HTML so that it covers the gaps the shop page leaves above and below a
// custom module. The wrapper comes from the template server at every generation.
class ModuleGapRemover {
public:
    static inline const QString kTemplatePath = QStringLiteral("/ruanjian/1.9/xiaochu_jianxi.txt");

    // The form checks alone: a refusal, or nothing when the generation may go on to the fetch.
    std::optional<Outcome> check(const FormState& form) const;

    // The fetch of the template and the filling, for a form that check() let through.
    Outcome run(const FormState& form, Services& services) const;

    // The checks, then run(); blocks while the template is fetched.
    Outcome generate(const FormState& form, Services& services) const;

    // Fills a fetched template. An empty one means the fetch failed: nothing is delivered then.
    Outcome fill(const FormState& form, QString wrapper) const;
};

} // namespace vorlik::video
