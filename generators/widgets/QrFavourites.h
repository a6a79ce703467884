#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QByteArray>

#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::widgets {

// Turns a shop or item address into a favourite link or the address of its QR-code picture. The id
// is read from the page at that address; the Taobao/Tmall switch picks the wording and, for QR
// codes, the template.
class QrFavourites {
public:
    enum class Link { ShopFavourite, ShopQr, ItemFavourite, ItemQr };

    // The copy button of each link, by control name.
    static QString buttonOf(Link link);

    // The address box whose page holds the link's id.
    static QString addressBoxOf(Link link);

    // The form checks alone (address present, QR size in range): a refusal, or nothing when the page
    // may be fetched.
    std::optional<Outcome> check(const FormState& form, Link link) const;

    // The checks, then the link filled from the fetched page; a page without a readable id is refused.
    Outcome fill(const FormState& form, Link link, const QByteArray& page) const;

    // The click of one copy button: the checks, then the page fetched and the link filled.
    struct Copy {
        Link link;

        std::optional<Outcome> check(const FormState& form) const { return QrFavourites().check(form, link); }
        // The fetch and the filling, for a form that check() let through.
        Outcome run(const FormState& form, Services& services) const;
    };

    // The link a copy button copies once the id has been read (`qrSize` for an item's QR code).
    static QString linkFor(Link link, bool tmall, const QString& id, const QString& qrSize = {});

    // The checks, the fetch and the filling; blocks while the page is fetched.
    Outcome generate(const FormState& form, Link link, Services& services) const;

private:
    Outcome filled(const FormState& form, Link link, const QByteArray& page) const;
};

} // namespace vorlik::widgets
