#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::fullscreen {

// Wraps the seller's HTML in three blocks that span the page width, centred by half the width and
// pulled up by the spacing.
class UniversalFullScreen {
public:
    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::fullscreen
