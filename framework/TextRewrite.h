#pragma once

#include "framework/Outcome.h"

#include <QString>

namespace vorlik::webtools {

// The delivery of a text tool: the rewritten code goes to the clipboard (and into `box` when given)
// under the success message. When the rewrite changed nothing, nothing is copied and nothing claims
// success: the remark says so, in a message box in the window and on standard error of the command
// line, which then prints nothing and still ends well.
inline Outcome deliverRewrite(const QString& before, const QString& after, const QString& success,
                              const QString& unchanged, const QString& box = {}) {
    if (before == after) {
        Outcome o;
        o.note(unchanged);
        return o;
    }
    Outcome o = Outcome::deliver(after, success);
    if (!box.isEmpty())
        o.edit(box, after);
    return o;
}

} // namespace vorlik::webtools
