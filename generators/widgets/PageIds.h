#pragma once

#include <QString>

namespace vorlik::widgets::ids {

// An id read from a fetched page goes into a snippet as it is: anything but plain ASCII digits means
// the read went wrong (a changed page, an error page), so it counts as not found and gives "".
inline QString digitsOnly(const QString& id) {
    if (id.isEmpty())
        return {};
    for (const QChar c : id)
        if (c < u'0' || c > u'9')
            return {};
    return id;
}

} // namespace vorlik::widgets::ids
