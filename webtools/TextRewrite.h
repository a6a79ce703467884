#pragma once

#include "framework/Outcome.h"

#include <QString>

namespace vorlik::webtools {

// The delivery of a text tool: the rewritten code goes to the clipboard (and into `box` when given).
// When the rewrite changed nothing the seller is told so instead of a bare success, and the command
// line gets the same remark on standard error.
inline Outcome deliverRewrite(const QString& before, const QString& after, const QString& success,
                              const QString& unchanged, const QString& box = {}) {
    Outcome o = Outcome::deliver(after, before == after ? unchanged : success);
    if (!box.isEmpty())
        o.edit(box, after);
    if (before == after)
        o.note(unchanged);
    return o;
}

} // namespace vorlik::webtools
