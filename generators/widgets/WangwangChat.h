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

    // The button's link and target for an account (checked not empty) and style, as generate() writes
    // them: what a hot spot that opens the chat needs.
    struct ChatLink {
        QString href, target;
    };
    static ChatLink chatLink(const QString& account, bool secondStyle);

    Outcome generate(const FormState& form) const;

private:
    static QString snippet(const QString& account, bool secondStyle);
};

} // namespace vorlik::widgets
