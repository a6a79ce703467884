#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::widgets {

// Wraps the seller's HTML or text in a marquee strip of the given size, speed, mode and direction.
class ImageTextScroll {
public:
    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::widgets
