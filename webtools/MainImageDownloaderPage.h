#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reading today's item pages of Taobao, Tmall and 1688, which carry the item as JSON assigned to a
// variable by a script of the page (window.__ICE_APP_CONTEXT__, window.g_config, window.context).
// The object is found by a bounded scan of the page and read with a JSON parser; no script runs.
namespace vorlik::webtools::itempage {

struct Variant {
    QString name;
    QString picture;
};

// What a page says of its item. Addresses are whole (http or https), without the size and format
// tails of thumbnails, each once, in page order.
struct Item {
    QString id, title;
    QStringList main;
    QList<Variant> variants;
    QString video;
    QString descriptionAddress; // the page that holds the detail pictures; empty: none named
};

enum class Layout { Taobao, Alibaba }; // Taobao and Tmall share theirs

// The item of a page, or nothing when the page carries no item data of that layout (or its data is cut
// off or is not JSON). `scheme` ("https") is given to addresses written without one ("//host/…").
std::optional<Item> read(const QByteArray& page, Layout layout, const QString& scheme);

// The first object that a script of `page` assigns to `variable` ("window.g_config = {…}") and that
// parses as JSON; nothing when there is none.
std::optional<QJsonObject> assignedObject(const QByteArray& page, QByteArrayView variable);

// A page that asks for a login or a slider check instead of showing the item.
bool asksForCheck(const QByteArray& page);

// The pictures of an item description (HTML, or a script that holds it as a string): each <img>'s
// data-src when it has one (a picture loaded lazily), else its src; whole, deduplicated, in order.
QStringList descriptionPictures(const QByteArray& description, const QString& scheme);

// `address` made whole ("//host/…" gets `scheme`), or empty when it is no http(s) address with a host.
QString wholeAddress(const QString& address, const QString& scheme);
// The original picture of a thumbnail address: "x.jpg_400x400.jpg", "x.jpg_q90.jpg", "x.jpg_.webp" and
// "x.220x220.jpg" all give "x.jpg". Any other address is returned as it is.
QString originalPicture(const QString& address);

// `name` as a part of a file or folder name: no path separators nor characters Windows refuses, no
// control characters, no emoji, no "..", no blanks or dots at either end, at most `maxBytes` bytes of
// UTF-8 (cut by whole characters).
QString safeName(const QString& name, qsizetype maxBytes);

} // namespace vorlik::webtools::itempage
