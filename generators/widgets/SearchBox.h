#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QByteArray>

#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::widgets {

// A shop search bar drawn over the seller's picture: a form that posts the keyword to the shop's own
// search page. A Taobao shop's page is read for its numeric shop id; a Tmall shop is searched at the
// typed address.
class SearchBox {
public:
    // The button takes what the input leaves of the whole width, both read as whole numbers; nothing
    // while the input width is empty.
    static std::optional<QString> buttonWidth(const QString& wholeWidth, const QString& inputWidth);
    // Scheme, host and one "/" of a typed shop address: "https://abc.tmall.com/" for
    // "https://abc.tmall.com", "https://abc.tmall.com/shop/view_shop.htm?spm=a1" or "abc.tmall.com".
    static QString shopRoot(const QString& address);

    // The form checks and the address check: a refusal, or nothing when the generation may go on.
    std::optional<Outcome> check(const FormState& form) const;

    // Whether the shop's page must be fetched for its id (a Taobao address).
    static bool needsShopPage(const FormState& form);

    // The checks, then the filling; `page` is the shop's page, read only for a Taobao address.
    Outcome fill(const FormState& form, const QByteArray& page) const;

    // The fetch when one is needed and the filling, for a form that check() let through.
    Outcome run(const FormState& form, Services& services) const;

    // The checks, then run(); blocks while the page is fetched.
    Outcome generate(const FormState& form, Services& services) const;

private:
    Outcome filled(const FormState& form, const QByteArray& page) const;
};

} // namespace vorlik::widgets
