#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <optional>

namespace vorlik::fullscreen {

// One to four full-width screens stacked on the page, each with its own background fixed to the
// browser window, so that they slide over one another like layers while the page scrolls.
class LayeredFixedBackground {
public:
    // Nothing (no outcome at all) when no screen count is chosen.
    std::optional<Outcome> generate(const FormState& form) const;

    // The template for `screens` screens (1 to 4), before any replacement.
    static QString pristineTemplate(int screens);
};

} // namespace vorlik::fullscreen
