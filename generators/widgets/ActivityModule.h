#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::widgets {

// One row of four sale items (picture, title, struck-through market price, sale price, cart and
// buy-now links) for the 950-pixel Taobao or the 990-pixel Tmall shop layout.
class ActivityModule {
public:
    static constexpr int kItems = 4;

    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::widgets
