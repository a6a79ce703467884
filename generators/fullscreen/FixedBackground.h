#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::fullscreen {

// A page background picture fixed to the browser window, so the shop content scrolls over it.
class FixedBackground {
public:
    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::fullscreen
