#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"
#include "fuzz/Check.h"

namespace vorlik::fuzz {

// Runs a text tool on `code` in its box and checks what every such tool promises the seller: an
// empty box is refused with the focus on it and the clipboard untouched; a changed result goes to the
// clipboard (and back into the box when the tool rewrites it in place) under the success message; an
// unchanged one is not copied and a remark says so. Returns the result.
template <class Tool>
QString runRewrite(const QString& box, const QString& code, const QString& success, bool editsBox,
                   FormState form = {}) {
    form.setText(box, code);
    const Outcome o = Tool().generate(form);
    if (code.isEmpty()) {
        FUZZ_CHECK(o.refused() && o.focus == box && !o.clipboard && o.edits.isEmpty(), box);
        return code;
    }
    FUZZ_CHECK(!o.refused(), code);
    if (!o.clipboard) {
        // Nothing changed: nothing copied, the box left alone, one remark that says so.
        FUZZ_CHECK(o.messages.isEmpty() && o.edits.isEmpty() && o.notes.size() == 1 && o.notes.front() != success,
                   code);
        return code;
    }
    const QString after = *o.clipboard;
    FUZZ_CHECK(after != code && o.messages.size() == 1 && o.messages.front().text == success && o.notes.isEmpty(),
               code + u" -> " + o.messages.front().text);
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
