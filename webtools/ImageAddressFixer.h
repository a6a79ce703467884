#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::webtools {

// Puts "http:" back in front of the scheme-relative link, background and picture addresses the shop
// editor leaves behind, and drops the WebP ending browsers add to copied picture addresses.
class ImageAddressFixer {
public:
    static inline const QString kBox = QStringLiteral("修复图片地址源代码编辑框");

    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::webtools
