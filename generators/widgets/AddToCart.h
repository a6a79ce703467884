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

    // The link of the single button for an item address, as single() writes it: its address, class and
    // target (what a hot spot that adds the item to the cart needs).
    struct ButtonLink {
        QString href, cls, target;
    };
    static ButtonLink buttonLink(const QString& item);
    // Gives every link of the HTML the trigger class; a text without a link that lacks it is refused.
    Outcome batch(const FormState& form) const;

    // Every link tag ("<a" and a blank, "/" or ">", any case) gets the trigger class: as its first
    // attribute, or added to the class it has (one class attribute). Links that have it stay as they
    // are, and so does every other tag ("<area", "<abbr" …).
    static QString withTrigger(const QString& html);
};

} // namespace vorlik::widgets
