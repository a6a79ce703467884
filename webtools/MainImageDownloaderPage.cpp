/*
 * Reads an item out of the raw bytes of a marketplace page by locating the JSON object a script
 * assigns to a known variable, parsing it and picking out identifier, title, pictures, variants,
 * video and description address. Reading tries the variables of the chosen layout in order and
 * hands each parsed object to that layout's reader until one accepts it. The description, fetched
 * elsewhere, is scanned as HTML for its img tags. Both ways complete each picture address with a
 * scheme and strip its thumbnail suffixes before duplicates are dropped. Nothing is kept between
 * calls except constant patterns and tables.
 */
#include "webtools/MainImageDownloaderPage.h"

#include "framework/Gbk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

#include <span>

namespace vorlik::webtools::itempage {
namespace {

// A page assigns its variable once or twice; a variable named more often than this is read in the
// text of some script, not assigned, and scanning on would only cost time on a huge page.
constexpr int kMaxAssignments = 8;
// How deep and how far a search for a key goes into the page's data.
constexpr int kMaxDepth = 16;
// Counted anew for each search. Once it is passed, every further step of the walk returns at once
// and the key counts as not found.
constexpr int kMaxNodes = 200000;

// The characters that can continue an ASCII script name; one of them right after a match means the
// match was just the start of a longer name.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The end (one past the closing brace) of the JSON object that starts at `open`, strings and their
// escapes respected; -1 when the text ends first (a page cut off).
qsizetype objectEnd(const QByteArray& text, qsizetype open) {
    // Braces and brackets share one count, and whether the pairs match in kind is left to the JSON
    // parser.
    int depth = 0;
    bool inString = false;
    const char* data = text.constData();
    for (qsizetype i = open; i < text.size(); ++i) {
        const char c = data[i];
        if (inString) {
            // The character after a backslash is skipped unseen, so the quote in "a\"}" does not
            // end the string and the brace after it is not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return -1;
}

// JSON is UTF-8; pages that are still GBK get their object turned into UTF-8 first.
QByteArray asUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // The decoded text serves just as a test: bytes that are valid UTF-8 go back unchanged, and
    // any error makes the whole object be read as GBK.
    if (!utf8.hasError())
        return bytes;
    return gbk::decode(bytes).toUtf8();
}

// Identifiers come as strings or as numbers. Format 'f' with no decimals keeps a long number free
// of an exponent, 610000000000 and not 6.1e+11; a double is exact for whole numbers up to 2^53.
// Other types give an empty text.
QString textOf(const QJsonValue& v) {
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', 0);
    return {};
}

// Follows the keys down from `from`. A missing key or a step into something that is no object
// gives a value that is neither object, array nor text, so callers can chain on and test just the
// end result.
QJsonValue at(const QJsonValue& from, std::initializer_list<const char*> path) {
    QJsonValue v = from;
    for (const char* key : path) {
        if (!v.isObject())
            return {};
        v = v.toObject().value(QLatin1String(key));
    }
    return v;
}

// The first value of `key` met going through `from` depth first, within bounds.
QJsonValue find(const QJsonValue& from, QLatin1String key) {
    int nodes = 0;
    // Stays null when the key is not met within the bounds, which textOf turns into an empty text.
    QJsonValue found;
    const auto walk = [&](auto&& self, const QJsonValue& v, int depth) -> bool {
        if (++nodes > kMaxNodes || depth > kMaxDepth)
            return false;
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            // An object's own key is tested before its children, so {"a":{"x":1},"x":2} gives 2
            // for x. Children follow in QJsonObject's order, which is sorted by key and not the
            // order in the page.
            if (const auto it = o.constFind(key); it != o.constEnd()) {
                found = *it;
                return true;
            }
            for (auto it = o.constBegin(); it != o.constEnd(); ++it)
                if (self(self, *it, depth + 1))
                    return true;
        } else if (v.isArray()) {
            for (const QJsonValue& e : v.toArray())
                if (self(self, e, depth + 1))
                    return true;
        }
        return false;
    };
    walk(walk, from, 0);
    return found;
}

// A picture named by a text, or by an object that holds its address under one of `keys`.
QString pictureOf(const QJsonValue& v, std::initializer_list<const char*> keys) {
    if (v.isString())
        return v.toString();
    // The order of `keys` is the order of preference; an empty value passes on to the next key. A
    // value that is no object acts as an empty one.
    for (const char* key : keys)
        if (const QString s = textOf(v.toObject().value(QLatin1String(key))); !s.isEmpty())
            return s;
    return {};
}

// Gathers picture addresses in the order they are added, each once. Duplicates are judged after
// the rewrite to the original picture, so "x.jpg_400x400.jpg" and "x.jpg" from the same place
// count as one.
class Collector {
public:
    explicit Collector(const QString& scheme) : m_scheme(scheme) {}
    // An address that cannot be completed comes back empty from wholeAddress and is dropped here.
    void add(const QString& address) {
        const QString whole = originalPicture(wholeAddress(address, m_scheme));
        if (!whole.isEmpty() && !m_seen.contains(whole)) {
            m_seen.insert(whole);
            m_list.append(whole);
        }
    }
    // A value that is no array holds no elements, so callers may pass a missing list unchecked.
    void addAll(const QJsonValue& list, std::initializer_list<const char*> keys) {
        for (const QJsonValue& v : list.toArray())
            add(pictureOf(v, keys));
    }
    // Moves the list out, so this is the last call on a collector.
    QStringList take() { return std::move(m_list); }

private:
    // A reference, not a copy: the scheme passed in must outlive the collector.
    const QString& m_scheme;
    QStringList m_list;
    QSet<QString> m_seen;
};

// The variants that have a picture, each picture once.
QList<Variant> variantsOf(const QJsonValue& props, const char* valuesKey, std::initializer_list<const char*> keys,
                          const QString& scheme) {
    QList<Variant> variants;
    QSet<QString> seen;
    for (const QJsonValue& prop : props.toArray()) {
        const QJsonValue values = prop.toObject().value(QLatin1String(valuesKey));
        for (const QJsonValue& value : values.toArray()) {
            // Variant values that are not objects become empty ones here and so have no picture.
            const QString picture = originalPicture(wholeAddress(pictureOf(value.toObject(), keys), scheme));
            if (picture.isEmpty() || seen.contains(picture))
                continue;
            // The picture is the key, not the name: if two values share a picture, the first one's
            // name is kept and the second value is left out.
            seen.insert(picture);
            variants.append({textOf(value.toObject().value(QLatin1String("name"))), picture});
        }
    }
    return variants;
}

std::optional<Item> readTaobao(const QJsonObject& root, const QString& scheme) {
    QJsonValue res = at(root, {"loaderData", "home", "data", "res"});
    // Without the full path, the root itself serves if it holds "item"; otherwise the first "res"
    // found anywhere within bounds is taken.
    if (!res.isObject())
        res = root.contains(QLatin1String("item")) ? QJsonValue(root) : find(root, QLatin1String("res"));
    const QJsonValue item = at(res, {"item"});
    if (!item.isObject())
        return std::nullopt;
    Item out;
    out.id = textOf(at(item, {"itemId"}));
    out.title = textOf(at(item, {"title"}));
    // Two places may list the main pictures; item's own come first, and the shared collector drops
    // those repeated in the head images.
    Collector main(scheme);
    main.addAll(at(item, {"images"}), {"url", "image"});
    const QJsonValue head = at(res, {"componentsVO", "headImageVO"});
    main.addAll(at(head, {"images"}), {"url", "image"});
    out.main = main.take();
    // The first video with a usable address wins; entries that give none are passed over.
    for (const QJsonValue& v : at(head, {"videos"}).toArray())
        if (out.video.isEmpty())
            out.video = wholeAddress(pictureOf(v, {"url", "videoUrl"}), scheme);
    out.variants = variantsOf(at(res, {"skuBase", "props"}), "values", {"image"}, scheme);
    // Keys in order of preference, each searched through all of `res`; one whose text makes no
    // whole address leaves the result empty and the next is tried.
    for (const char* key : {"pcADescUrl", "descUrl", "descriptionUrl", "detailUrl"})
        if (out.descriptionAddress.isEmpty())
            out.descriptionAddress = wholeAddress(textOf(find(res, QLatin1String(key))), scheme);
    // An object that gives neither identifier, main picture nor variant is refused, which lets
    // read go on to the next assignment.
    if (out.id.isEmpty() && out.main.isEmpty() && out.variants.isEmpty())
        return std::nullopt;
    return out;
}

std::optional<Item> readAlibaba(const QJsonObject& root, const QString& scheme) {
    QJsonValue data = at(root, {"result", "data"});
    if (!data.isObject())
        data = at(root, {"data"});
    if (!data.isObject())
        return std::nullopt;
    Item out;
    out.id = textOf(find(data, QLatin1String("offerId")));
    out.title = textOf(find(data, QLatin1String("subject")));
    if (out.title.isEmpty())
        out.title = textOf(find(data, QLatin1String("title")));
    const QJsonValue gallery = at(data, {"gallery", "fields"});
    Collector main(scheme);
    // If the gallery fields are there, the list is taken from them alone; the wide search is for
    // data without them.
    main.addAll(gallery.isObject() ? at(gallery, {"offerImgList"}) : find(data, QLatin1String("offerImgList")),
                {"fullPathImageURI", "imageURI", "url"});
    out.main = main.take();
    const QJsonValue video = gallery.isObject() ? at(gallery, {"video"}) : find(data, QLatin1String("video"));
    out.video = wholeAddress(pictureOf(video, {"videoUrl", "url"}), scheme);
    out.variants = variantsOf(find(data, QLatin1String("skuProps")), "value", {"imageUrl", "image", "bigImageUrl"},
                              scheme);
    // The values of a property may stand under "value" or "values"; the second is tried when the
    // first gave no variant with a picture.
    if (out.variants.isEmpty())
        out.variants = variantsOf(find(data, QLatin1String("skuProps")), "values", {"imageUrl", "image"}, scheme);
    // The exact path goes first because "detailUrl" met by a search could belong to another part
    // of the data.
    out.descriptionAddress =
        wholeAddress(textOf(at(data, {"description", "fields", "detailUrl"})).isEmpty()
                         ? textOf(find(data, QLatin1String("detailUrl")))
                         : textOf(at(data, {"description", "fields", "detailUrl"})),
                     scheme);
    // An identifier alone is not enough here, but a description address alone is, as its pictures
    // can still be fetched.
    if (out.main.isEmpty() && out.variants.isEmpty() && out.descriptionAddress.isEmpty())
        return std::nullopt;
    return out;
}

// Everything from 0x10000 up counts, including rare Chinese characters beyond the basic plane.
// safeName relies on this: what it keeps fits in one char16_t.
bool isEmoji(char32_t c) {
    return c >= 0x10000 || (c >= 0x2600 && c <= 0x27bf) || (c >= 0x2b00 && c <= 0x2bff) ||
           (c >= 0xfe00 && c <= 0xfe0f) || c == 0x200d || c == 0x20e3 || (c >= 0x1f000);
}

} // namespace

namespace {

// Calls `use` with each object that a script of `page` assigns to `variable` and that parses as JSON,
// in page order, until it returns true.
template <class Use> bool forEachAssigned(const QByteArray& page, QByteArrayView variable, Use use) {
    qsizetype from = 0;
    for (int tries = 0; tries < kMaxAssignments; ++tries) {
        const qsizetype at = page.indexOf(variable, from);
        if (at < 0)
            return false;
        qsizetype p = at + variable.size();
        // Set before the tests below, so each `continue` resumes behind this occurrence. Rejected
        // occurrences use up a try as well.
        from = p;
        if (p < page.size() && isNameChar(page[p]))
            continue; // a longer name (window.contextPath)
        while (p < page.size() && isBlank(page[p]))
            ++p;
        // Needs a single '=': a comparison with "==" or a mere use of the variable is passed over.
        if (p + 1 >= page.size() || page[p] != '=' || page[p + 1] == '=')
            continue;
        ++p;
        while (p < page.size() && isBlank(page[p]))
            ++p;
        // Just an object literal can be cut out; a call or another variable on the right side is
        // skipped.
        if (p >= page.size() || page[p] != '{')
            continue;
        const qsizetype end = objectEnd(page, p);
        if (end < 0)
            return false; // the rest of the page holds no end of it either
        // The search resumes behind the object, so the variable's name inside its strings is not
        // taken for another assignment.
        from = end;
        QJsonParseError error;
        // A script object that is not strict JSON, with unquoted keys for instance, fails to parse
        // and the search goes on.
        const QJsonDocument doc = QJsonDocument::fromJson(asUtf8(page.mid(p, end - p)), &error);
        if (error.error == QJsonParseError::NoError && doc.isObject() && use(doc.object()))
            return true;
    }
    return false;
}

} // namespace

// Takes the first assignment that parses, whatever it holds; read, in contrast, goes on until an
// object yields an item.
std::optional<QJsonObject> assignedObject(const QByteArray& page, QByteArrayView variable) {
    std::optional<QJsonObject> first;
    forEachAssigned(page, variable, [&](QJsonObject o) {
        first = std::move(o);
        return true;
    });
    return first;
}

std::optional<Item> read(const QByteArray& page, Layout layout, const QString& scheme) {
    static const QByteArrayView taobao[] = {"window.__ICE_APP_CONTEXT__", "window.g_config"};
    static const QByteArrayView alibaba[] = {"window.context"};
    const std::span<const QByteArrayView> variables =
        layout == Layout::Alibaba ? std::span<const QByteArrayView>(alibaba) : std::span<const QByteArrayView>(taobao);
    std::optional<Item> item;
    // The order counts: the second variable is looked at when no object of the first gave an item.
    for (const QByteArrayView variable : variables) {
        const bool found = forEachAssigned(page, variable, [&](const QJsonObject& root) {
            // A refused object leaves `item` empty, and returning false makes the scan try the
            // next assignment.
            item = layout == Layout::Alibaba ? readAlibaba(root, scheme) : readTaobao(root, scheme);
            return item.has_value();
        });
        if (found)
            return item;
    }
    return std::nullopt;
}

// The page is searched as raw bytes in an unknown encoding, so the Chinese words are looked for
// both as UTF-8 and as GBK. One marker anywhere is enough, in a script as well as in visible text.
bool asksForCheck(const QByteArray& page) {
    static const QByteArray markers[] = {
        QStringLiteral("验证码").toUtf8(), gbk::encode(QStringLiteral("验证码")), "RGV587", "nocaptcha", "x5secdata",
        "punish?", QStringLiteral("滑块").toUtf8(), gbk::encode(QStringLiteral("滑块")),
    };
    for (const QByteArray& m : markers)
        if (page.contains(m))
            return true;
    return false;
}

QStringList descriptionPictures(const QByteArray& description, const QString& scheme) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(description);
    if (utf8.hasError())
        text = gbk::decode(description);
    // A description sent as a script string has its quotes and slashes escaped.
    text.replace(QLatin1String("\\\""), QLatin1String("\""))
        .replace(QLatin1String("\\'"), QLatin1String("'"))
        .replace(QLatin1String("\\/"), QLatin1String("/"));
    static const QRegularExpression tag(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    // The character required before the name keeps "src" from matching inside a name such as
    // "data-src", where a hyphen precedes it. The three value groups are double-quoted,
    // single-quoted and bare.
    static const QRegularExpression attribute(
        QStringLiteral("(?:^|[\\s\"'/])(data-src|src)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    Collector pictures(scheme);
    for (auto tags = tag.globalMatch(text); tags.hasNext();) {
        const QString img = tags.next().captured(0).mid(4);
        QString src, lazy;
        for (auto attrs = attribute.globalMatch(img); attrs.hasNext();) {
            const QRegularExpressionMatch m = attrs.next();
            // One of the three groups took part in the match and the others are empty, so joining
            // them gives the value.
            const QString value = m.captured(2) + m.captured(3) + m.captured(4);
            (m.captured(1).compare(QLatin1String("data-src"), Qt::CaseInsensitive) == 0 ? lazy : src) = value;
        }
        pictures.add(QString(lazy.isEmpty() ? src : lazy).replace(QLatin1String("&amp;"), QLatin1String("&")));
    }
    return pictures.take();
}

// Completes "//host/a.jpg" with `scheme`, which is given without its colon. Relative paths, data:
// addresses and those without a host give an empty text, which callers take as no address.
QString wholeAddress(const QString& address, const QString& scheme) {
    QString a = address.trimmed();
    if (a.startsWith(QLatin1String("//")))
        a.prepend(scheme + u':');
    if (!a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return {};
    // The URL is parsed just as a check; the trimmed text itself is returned, not QUrl's rewriting
    // of it.
    const QUrl url(a);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return a;
}

QString originalPicture(const QString& address) {
    static const QString ext = QStringLiteral("(?:jpe?g|png|gif|webp|avif|bmp)");
    // "x.jpg_400x400.jpg", "x.jpg_q90.jpg", "x.jpg_400x400q90.jpg": a second name after the picture's own.
    static const QRegularExpression sized(QStringLiteral("(\\.%1)_[0-9a-z]+\\.%1$").arg(ext),
                                          QRegularExpression::CaseInsensitiveOption);
    // "x.jpg_.webp": the same picture in another format.
    static const QRegularExpression format(QStringLiteral("(\\.%1)_\\.%1$").arg(ext),
                                           QRegularExpression::CaseInsensitiveOption);
    // "x.220x220.jpg" (1688).
    static const QRegularExpression dotted(QStringLiteral("\\.\\d+x\\d+(\\.%1)$").arg(ext),
                                           QRegularExpression::CaseInsensitiveOption);
    // The patterns are anchored at the end of the text, so query and fragment are set aside first
    // and put back at the end.
    const qsizetype query = address.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    QString path = query < 0 ? address : address.left(query);
    const QString rest = query < 0 ? QString() : address.mid(query);
    // Suffixes can be stacked, and each round takes off one: "x.jpg_400x400.jpg_.webp" becomes
    // "x.jpg_400x400.jpg", then "x.jpg", and the third round changes nothing and stops. Four
    // rounds are the limit.
    for (int round = 0; round < 4; ++round) {
        QString before = path;
        for (const QRegularExpression* re : {&format, &sized, &dotted}) {
            const QRegularExpressionMatch m = re->match(path);
            if (m.hasMatch()) {
                path = path.left(m.capturedStart(0)) + m.captured(1);
                break;
            }
        }
        if (path == before)
            break;
    }
    return path + rest;
}

// Makes `name` usable as a file name of at most `maxBytes` UTF-8 bytes. The result is empty when
// no character survives, as for a name of nothing but emoji.
QString safeName(const QString& name, qsizetype maxBytes) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString clean;
    // Whole code points, so a surrogate pair is kept or dropped as one and never cut in half.
    const QList<uint> chars = name.toUcs4();
    for (const uint c : chars) {
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || isEmoji(char32_t(c)) ||
            QChar::category(char32_t(c)) == QChar::Other_Format || QChar::isNonCharacter(char32_t(c)) ||
            (c < 0x10000 && refused.contains(QChar(char16_t(c)))))
            continue;
        clean += QChar(char16_t(c));
    }
    // One pass is not enough: "a....b" becomes "a..b" and then "a.b".
    while (clean.contains(QLatin1String("..")))
        clean.replace(QLatin1String(".."), QLatin1String("."));
    // Windows drops dots and blanks at the end of a name, and a leading dot hides a file on Unix
    // systems.
    auto trimEnds = [&] {
        while (!clean.isEmpty() && (clean.front().isSpace() || clean.front() == u'.'))
            clean.remove(0, 1);
        while (!clean.isEmpty() && (clean.back().isSpace() || clean.back() == u'.'))
            clean.chop(1);
    };
    trimEnds();
    // The limit is in bytes, and a common Chinese character takes three: with a limit of 10, four
    // of them (12 bytes) are cut to three (9 bytes).
    while (clean.toUtf8().size() > maxBytes)
        clean.chop(1); // only BMP characters are left
    // The cut can lay bare a new dot or blank: "ab .cd" cut to 4 bytes is "ab ." and ends as "ab".
    trimEnds();
    return clean;
}

} // namespace vorlik::webtools::itempage
