#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::webtools {

// Wraps every picture of sliced HTML in a link that opens in a new window ("#" for the seller to fill
// in) and makes the pictures block elements; each link closes right after its picture tag. The result
// replaces the box's text. Code with a picture tag that does not end (no ">", or a quote left open
// that runs into the next picture) is refused, naming the line and character where the tag starts.
class SliceLinks {
public:
    static inline const QString kBox = QStringLiteral("切片源代码编辑框");
    static inline const QString kPicture = QStringLiteral("<img");
    static inline const QString kLinkedPicture =
        QStringLiteral("<a target=\"_blank\" href=\"#\"><img style=\"display:block;\" ");

    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::webtools
