#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::widgets {

// A share button for Taobao shop pages: a block that the marketplace's social widget script turns into
// a button sharing an address with a text.
class ShareButton {
public:
    // A value for a single-quoted script string that sits in a double-quoted HTML attribute: escaped for
    // the script first, then for the attribute (the page decodes the attribute before the script reads it).
    static QString scriptStringInAttribute(const QString& value);

    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::widgets
