#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::video {

// A Flash video laid on a full-width home-page poster at typed distances from its top and left edges.
class HomeVideoPoster {
public:
    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::video
