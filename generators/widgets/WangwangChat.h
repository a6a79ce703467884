#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

namespace vorlik::widgets {

// A contact-me button for the marketplace's chat service: a link that opens a chat with the account,
// showing the picture the status service draws for the account's online state.
class WangwangChat {
public:
    // Every UTF-8 byte of the account as "%XX" (two upper-case hex digits), letters and digits included.
    static QString encodeAccount(const QString& account);

    Outcome generate(const FormState& form) const;
};

} // namespace vorlik::widgets
