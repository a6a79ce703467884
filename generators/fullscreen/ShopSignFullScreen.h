#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::fullscreen {

// For shops on the basic edition: the header picture becomes the page body's background, centred
// and placed under the top bar, so the shop sign spans the whole browser width.
class ShopSignFullScreen {
public:
    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::fullscreen
