#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::widgets {

// Add-to-cart buttons: links with the trigger class that the marketplace's page script turns into cart
// buttons. One button for one item, or the class put into every link of a pasted piece of HTML.
class AddToCart {
public:
    // Put in place of every "<a": the trigger class becomes the tag's first attribute.
    static inline const QString kTriggerStart = QStringLiteral("<a class=\"J_CartPluginTrigger\" ");

    Outcome single(const FormState& form) const;
    // Purely textual: a second run adds the class again; "<A" is left alone and "<area" is rewritten.
    Outcome batch(const FormState& form) const;
};

} // namespace vorlik::widgets
