#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::widgets {

// Turns desktop coupon addresses into the same coupons on the mobile shop pages: the desktop prefix
// (scheme, host, path and "?") is swapped for the mobile one; the query stays as it is.
class MobileCouponLink {
public:
    static QString desktopPrefix();
    static QString mobilePrefix();
    // Every desktop coupon address of the text, "http://" or "https://", with the mobile prefix.
    static QString converted(const QString& links);

    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::widgets
