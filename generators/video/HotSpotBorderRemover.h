#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::video {

// Gives every area tag of an image map an inline style that switches off the focus outline browsers
// draw around a clicked hot spot; the result replaces the box's text and goes to the clipboard.
class HotSpotBorderRemover {
public:
    static inline const QString kNoOutline = QStringLiteral("<area style=\"outline:none;\"");

    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::video
