#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QByteArray>

#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::widgets {

// A follow-the-brand button for Tmall shops. The brand's numeric id is not shown to sellers, so it is
// read from a Tmall item page of the brand.
class BrandFollow {
public:
    // The form checks alone: a refusal, or nothing when the page may be fetched.
    std::optional<Outcome> check(const FormState& form) const;

    // The fetch of the item page and the filling, for a form that check() let through.
    Outcome run(const FormState& form, Services& services) const;

    // The checks, then run(); blocks while the page is fetched.
    Outcome generate(const FormState& form, Services& services) const;

    // Fills the template with the id read from a fetched item page (GBK bytes; empty when the fetch failed).
    Outcome fill(const FormState& form, const QByteArray& page) const;

    // The brand id of an item page; empty unless it is all digits.
    static QString readBrandId(const QString& page);
};

} // namespace vorlik::widgets
