#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QByteArray>

#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::widgets {

// A guest-book block for a Taobao shop page, filled by the marketplace's social widget script. It needs
// the shop id and the seller's user id, both read from the shop's home page.
class MessageBoard {
public:
    // The code box: the window shows the generated code there as well.
    static inline const QString kCodeBox = QStringLiteral("留言板代码编辑框1");

    std::optional<Outcome> check(const FormState& form) const;

    // One fetch of the shop page for both ids, and the filling, for a form that check() let through.
    Outcome run(const FormState& form, Services& services) const;

    // The checks, then run(); blocks while the page is fetched.
    Outcome generate(const FormState& form, Services& services) const;

    // Fills the template from the shop page (GBK bytes; empty when the fetch failed).
    Outcome fill(const FormState& form, const QByteArray& page) const;

    // "http://" + host prefix + "店铺ID" + "." + shop domain, the word standing for the shop id.
    static QString shopHomePattern();
};

} // namespace vorlik::widgets
