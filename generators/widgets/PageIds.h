#pragma once

#include "framework/Outcome.h"

#include <QByteArray>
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

// A Taobao shop's home address as templates write it: plain HTTP, the configured host prefix, the
// placeholder word "店铺ID" and the shop domain.
QString shopHomePattern();

// The shop id of a shop page (GBK): the digits between the first "shopId=" and the next ";", or "".
QString shopId(const QByteArray& page);
// The item id of an item page (GBK): the digits between the first itemId:" and the next double quote, or "".
QString itemId(const QByteArray& page);

// The refusal for an id that could not be read from `address`: a link with a missing id must never be
// handed out. The address box gets the focus.
Outcome unreadableShopId(const QString& address, const QString& addressBox);
Outcome unreadableItemId(const QString& address, const QString& addressBox);

} // namespace vorlik::widgets::ids
