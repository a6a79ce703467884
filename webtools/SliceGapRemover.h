#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::webtools {

// Makes the pictures of sliced HTML block elements and aligns every cell to the top, so that the
// slices join without gaps or white bars in a shop page. The repaired code replaces the box's text.
class SliceGapRemover {
public:
    static inline const QString kBox = QStringLiteral("切片内容编辑框");
    static inline const QString kBlockPicture = QStringLiteral("<img style=\"display:block;\" ");
    static inline const QString kTopCell = QStringLiteral("<td valign=\"top\"");

    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::webtools
