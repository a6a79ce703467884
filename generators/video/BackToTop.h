#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::video {

// A link attribute that sends any link of a Taobao or Tmall shop page to the page header.
class BackToTop {
public:
    // The blanks on both sides are part of it: it is pasted between other attributes of a tag.
    static inline const QString kLinkAttribute = QStringLiteral(" href=\"#hd\" ");

    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::video
