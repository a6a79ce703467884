#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"
#include "fuzz/Check.h"

namespace vorlik::fuzz {

// Runs a text tool on `code` in its box and checks what every such tool promises the seller: an
// empty box is refused with the focus on it and the clipboard untouched; otherwise the result goes to
// the clipboard (and back into the box when the tool rewrites it in place) under the success message
// only when something changed, and a command-line note says so when nothing did. Returns the result.
template <class Tool>
QString runRewrite(const QString& box, const QString& code, const QString& success, bool editsBox,
                   FormState form = {}) {
    form.setText(box, code);
    const Outcome o = Tool().generate(form);
    if (code.isEmpty()) {
        FUZZ_CHECK(o.refused() && o.focus == box && !o.clipboard && o.edits.isEmpty(), box);
        return code;
    }
    FUZZ_CHECK(!o.refused() && o.clipboard && o.messages.size() == 1, code);
    const QString after = *o.clipboard;
    const bool changed = after != code;
    FUZZ_CHECK((o.messages.front().text == success) == changed, code + u" -> " + o.messages.front().text);
    FUZZ_CHECK(o.notes.size() == (changed ? 0 : 1) && (changed || o.notes.front() == o.messages.front().text), code);
    const QList<std::pair<QString, QString>> edits{{box, after}};
    FUZZ_CHECK(o.edits == (editsBox ? edits : QList<std::pair<QString, QString>>()), code);
    return after;
}

// A character that `text` does not hold, to stand for an inserted piece: mapping it back must give
// the input exactly, which proves that nothing else was touched.
inline QChar absentFrom(const QString& text, char16_t first = 0xE000) {
    char16_t c = first;
    while (text.contains(QChar(c)))
        ++c;
    return QChar(c);
}

} // namespace vorlik::fuzz
