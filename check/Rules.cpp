// The rules of the snippet check, one small function each, listed in one table at the end.
#include "check/Check.h"
#include "check/Context.h"
#include "framework/Gbk.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>

namespace vorlik::check {
namespace {

// Where a rule comes from, said after the findings of the marketplace's written rules.
const QString kWritten = QStringLiteral("（依据：淘宝旺铺装修规范）");

// ---- the parsed tree ------------------------------------------------------------------------------

bool flagged(const GumboNode* node, int flag) {
    return (node->parse_flags & flag) != 0;
}

// The name that starts at `from` (letters, digits, "-" and ":"), as it stands.
QByteArrayView nameAt(QByteArrayView bytes, qsizetype from) {
    const char* const data = bytes.data();
    qsizetype end = from;
    while (end < bytes.size() && (std::isalnum(uchar(data[end])) || data[end] == '-' || data[end] == ':'))
        ++end;
    return slice(bytes, from, end - from);
}

// Equal but for the case of ASCII letters.
bool sameName(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char x = a.data()[i], y = b.data()[i];
        if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z'))
            return false;
    }
    return true;
}

template <size_t N>
bool isOneOf(QByteArrayView name, const QByteArrayView (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names), [&](QByteArrayView n) { return sameName(name, n); });
}

// An element's name: the parser's own (in lower case) for the elements it knows, else as written.
QByteArrayView elementName(const GumboNode* element) {
    if (element->v.element.tag != GUMBO_TAG_UNKNOWN)
        return QByteArrayView(gumbo_normalized_tagname(element->v.element.tag));
    const GumboStringPiece& tag = element->v.element.original_tag;
    return nameAt(QByteArrayView(tag.data, qsizetype(tag.length)), 1);
}

// The names of the parser's own tags as text, made once.
const QString& knownName(GumboTag tag) {
    static const std::vector<QString> names = [] {
        std::vector<QString> list;
        for (int t = 0; t < GUMBO_TAG_LAST; ++t)
            list.push_back(QString::fromLatin1(gumbo_normalized_tagname(GumboTag(t))));
        return list;
    }();
    return names[size_t(tag)];
}

// A name in lower case, as the messages show it.
QString lowerText(QByteArrayView name) {
    const GumboTag tag = gumbo_tagn_enum(name.data(), unsigned(name.size()));
    if (tag != GUMBO_TAG_UNKNOWN && tag < GUMBO_TAG_LAST && sameName(name, gumbo_normalized_tagname(tag)))
        return knownName(tag);
    if (std::any_of(name.begin(), name.end(), [](char ch) { return uchar(ch) >= 0x80; }))
        return QString::fromUtf8(name.toByteArray().toLower());
    QString text(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        text[i] = QChar(name[i] >= 'A' && name[i] <= 'Z' ? name[i] + ('a' - 'A') : name[i]);
    return text;
}

QString tagName(const GumboNode* element) {
    if (element->v.element.tag != GUMBO_TAG_UNKNOWN && element->v.element.tag < GUMBO_TAG_LAST)
        return knownName(element->v.element.tag);
    return lowerText(elementName(element));
}

// The elements whose end tag may be left out, and those that have none.
bool endTagOptional(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_LI: case GUMBO_TAG_DT: case GUMBO_TAG_DD: case GUMBO_TAG_OPTION:
    case GUMBO_TAG_OPTGROUP: case GUMBO_TAG_TR: case GUMBO_TAG_TD: case GUMBO_TAG_TH: case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TBODY: case GUMBO_TAG_TFOOT: case GUMBO_TAG_COLGROUP: case GUMBO_TAG_CAPTION: case GUMBO_TAG_RB:
    case GUMBO_TAG_RT: case GUMBO_TAG_RTC: case GUMBO_TAG_RP: case GUMBO_TAG_HTML: case GUMBO_TAG_HEAD:
    case GUMBO_TAG_BODY:
    // Void elements.
    case GUMBO_TAG_AREA: case GUMBO_TAG_BASE: case GUMBO_TAG_BR: case GUMBO_TAG_COL: case GUMBO_TAG_EMBED:
    case GUMBO_TAG_HR: case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT: case GUMBO_TAG_LINK: case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM: case GUMBO_TAG_SOURCE: case GUMBO_TAG_TRACK: case GUMBO_TAG_WBR: case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_BASEFONT: case GUMBO_TAG_BGSOUND: case GUMBO_TAG_FRAME: case GUMBO_TAG_IMAGE:
        return true;
    default:
        return false;
    }
}

bool isVoid(QByteArrayView name) {
    static const QByteArrayView names[] = {"area", "base", "br",   "col",    "embed", "hr",  "img",   "input",
                                           "link", "meta", "param", "source", "track", "wbr", "keygen"};
    return isOneOf(name, names);
}

bool holdsRawText(const GumboNode* node) {
    return node && node->type == GUMBO_NODE_ELEMENT && readsRawText(node->v.element.tag);
}

bool isTablePart(QByteArrayView name) {
    static const QByteArrayView parts[] = {"table", "tr", "td", "th", "tbody", "thead", "tfoot", "caption", "colgroup", "col"};
    return isOneOf(name, parts);
}

// An element's own start tag in the input; false for elements the parser made up.
bool hasStartTag(const GumboNode* element) {
    return element->v.element.original_tag.length > 0 &&
           !flagged(element, GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                                 GUMBO_INSERTION_ADOPTION_AGENCY_CLONED | GUMBO_INSERTION_CONVERTED_FROM_END_TAG);
}

// Closed by an end tag of its own kind (an element closed by its parent's end tag keeps that one).
bool closedByOwnEndTag(const GumboNode* element) {
    const GumboStringPiece& end = element->v.element.original_end_tag;
    return end.length > 2 && sameName(nameAt(QByteArrayView(end.data, qsizetype(end.length)), 2), elementName(element));
}

bool leftOpen(const GumboNode* element) {
    if (!hasStartTag(element) || endTagOptional(element->v.element.tag) || closedByOwnEndTag(element))
        return false;
    const GumboStringPiece& tag = element->v.element.original_tag;
    // <circle/> in SVG closes itself.
    return element->v.element.tag_namespace == GUMBO_NAMESPACE_HTML || tag.length < 2 || tag.data[tag.length - 2] != '/';
}

template <typename F>
void forEachAttribute(const Context& context, F&& f) {
    for (const GumboNode* element : context.elements) {
        const GumboVector& attributes = element->v.element.attributes;
        for (unsigned i = 0; i < attributes.length; ++i)
            f(element, static_cast<const GumboAttribute*>(attributes.data[i]));
    }
}

// ---- addresses ------------------------------------------------------------------------------------

using Kind = Address::Kind;

// An attribute value's place in the input, without its quotes.
std::pair<qsizetype, qsizetype> valueSpan(const Context& context, const GumboAttribute* attribute) {
    const GumboStringPiece& raw = attribute->original_value;
    qsizetype offset = context.offsetOf(raw.data), length = qsizetype(raw.length);
    if (length >= 2 && (raw.data[0] == '"' || raw.data[0] == '\'') && raw.data[length - 1] == raw.data[0]) {
        ++offset;
        length -= 2;
    } else if (length == 1 && (raw.data[0] == '"' || raw.data[0] == '\'')) {
        ++offset;
        length = 0;
    }
    return {offset, length};
}

Kind kindOf(const GumboNode* element, QByteArrayView attribute) {
    const GumboTag tag = element->v.element.tag;
    if (attribute == "background" || attribute == "poster")
        return Kind::Picture;
    if (attribute == "href") {
        if (tag == GUMBO_TAG_LINK) {
            const GumboAttribute* rel = gumbo_get_attribute(&element->v.element.attributes, "rel");
            return rel && QByteArray(rel->value).toLower().contains("stylesheet") ? Kind::StyleSheet : Kind::Other;
        }
        return tag == GUMBO_TAG_A || tag == GUMBO_TAG_AREA ? Kind::Link : Kind::Other;
    }
    if (attribute == "src" || attribute == "data") {
        switch (tag) {
        case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT: case GUMBO_TAG_IMAGE:
            return Kind::Picture;
        case GUMBO_TAG_IFRAME: case GUMBO_TAG_FRAME:
            return Kind::Frame;
        case GUMBO_TAG_VIDEO: case GUMBO_TAG_AUDIO: case GUMBO_TAG_SOURCE: case GUMBO_TAG_EMBED: case GUMBO_TAG_OBJECT:
            return Kind::Media;
        case GUMBO_TAG_SCRIPT:
            return Kind::Script;
        default:
            return Kind::Other;
        }
    }
    return Kind::Other;
}

// The CSS of the snippet: style attributes and style elements, each with its byte offset.
template <typename F>
void forEachStyle(const Context& context, F&& f) {
    for (const GumboNode* element : context.elements) {
        if (const GumboAttribute* style = gumbo_get_attribute(&element->v.element.attributes, "style")) {
            const auto [offset, length] = valueSpan(context, style);
            f(context.bytes(offset, length), offset);
        }
        if (element->v.element.tag == GUMBO_TAG_STYLE) {
            const GumboVector& children = element->v.element.children;
            for (unsigned i = 0; i < children.length; ++i) {
                const auto* child = static_cast<const GumboNode*>(children.data[i]);
                if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE) {
                    const GumboStringPiece& raw = child->v.text.original_text;
                    f(QByteArrayView(raw.data, qsizetype(raw.length)), context.offsetOf(raw.data));
                }
            }
        }
    }
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

qsizetype indexOfNoCase(QByteArrayView text, QByteArrayView needle, qsizetype from) {
    for (qsizetype i = from; i + needle.size() <= text.size(); ++i)
        if (slice(text, i, needle.size()).compare(needle, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// url(...) in CSS: the address without quotes and blanks.
template <typename F>
void forEachCssUrl(QByteArrayView css, qsizetype base, F&& f) {
    for (qsizetype at = 0; (at = indexOfNoCase(css, "url(", at)) >= 0;) {
        qsizetype i = at + 4;
        while (i < css.size() && isSpace(css[i]))
            ++i;
        const char quote = i < css.size() && (css[i] == '"' || css[i] == '\'') ? css[i] : 0;
        if (quote)
            ++i;
        qsizetype end = i;
        while (end < css.size() && (quote ? css[end] != quote : (css[end] != ')' && !isSpace(css[end]))))
            ++end;
        f(slice(css, i, end - i), base + i);
        at = end;
    }
}

// Every address of the snippet: attributes and CSS pictures.
const QList<Address>& addresses(Context& context) {
    if (context.addresses)
        return *context.addresses;
    QList<Address>& list = context.addresses.emplace();
    forEachAttribute(context, [&](const GumboNode* element, const GumboAttribute* attribute) {
        // The editor drops these elements whole (the rules for them say so); their addresses do not matter.
        if (element->v.element.tag == GUMBO_TAG_LINK || element->v.element.tag == GUMBO_TAG_SCRIPT)
            return;
        const QByteArrayView name(attribute->name);
        const Kind kind = kindOf(element, name);
        if (kind == Kind::Other && name != "href" && name != "src")
            return;
        const auto [offset, length] = valueSpan(context, attribute);
        const QString value = QString::fromUtf8(attribute->value);
        list.append({value, offset, length, context.bytes(offset, length) == QByteArrayView(attribute->value), kind});
    });
    forEachStyle(context, [&](QByteArrayView css, qsizetype base) {
        forEachCssUrl(css, base, [&](QByteArrayView url, qsizetype offset) {
            list.append({QString::fromUtf8(url), offset, url.size(), true, Kind::Picture});
        });
    });
    return list;
}

// The fix that puts `text` before an address as it stands in the input.
QList<Edit> insertion(const Address& a, const QString& text) {
    return a.exact ? QList<Edit>{{a.offset, 0, text}} : QList<Edit>{};
}

bool isLoaded(Kind kind) {
    return kind == Kind::Picture || kind == Kind::Frame || kind == Kind::Media || kind == Kind::StyleSheet;
}

// Words our tools and templates use where the seller's value goes.
const QStringList& placeholderWords() {
    static const QStringList words = {
        QStringLiteral("店铺ID"),   QStringLiteral("宝贝ID"),   QStringLiteral("图片地址"), QStringLiteral("宝贝地址"),
        QStringLiteral("宝贝图片"), QStringLiteral("宝贝链接"), QStringLiteral("链接地址"), QStringLiteral("视频地址"),
        QStringLiteral("背景图片"), QStringLiteral("按钮图片"), QStringLiteral("触发点图片"), QStringLiteral("购物车图片"),
        QStringLiteral("店铺地址"), QStringLiteral("海报地址"), QStringLiteral("背景1"),    QStringLiteral("背景2"),
        QStringLiteral("背景3"),    QStringLiteral("背景4")};
    return words;
}

QString placeholderIn(const QString& address) {
    // Every word is Chinese.
    if (std::all_of(address.begin(), address.end(), [](QChar ch) { return ch.unicode() < 0x80; }))
        return {};
    for (const QString& word : placeholderWords())
        if (address.contains(word))
            return word;
    return {};
}

// A letter, then letters, digits, "+", "." or "-", then ":" (all ASCII).
bool hasScheme(const QString& address) {
    auto letter = [](char16_t ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'); };
    if (address.isEmpty() || !letter(address[0].unicode()))
        return false;
    for (qsizetype i = 1; i < address.size(); ++i) {
        const char16_t ch = address[i].unicode();
        if (ch == u':')
            return true;
        if (!letter(ch) && !(ch >= u'0' && ch <= u'9') && ch != u'+' && ch != u'.' && ch != u'-')
            return false;
    }
    return false;
}

// file: addresses and paths of this computer (C:\…, \\server\…).
bool isLocalFile(const QString& address) {
    const QString a = address.trimmed();
    return a.startsWith(u"file:", Qt::CaseInsensitive) || a.startsWith(u"\\\\") ||
           (a.size() >= 3 && a[0].isLetter() && a[0].unicode() < 0x80 && a[1] == u':' && (a[2] == u'\\' || a[2] == u'/'));
}

QString shown(const QString& address) {
    return address.size() > 60 ? address.left(57) + QStringLiteral("…") : address;
}

// ---- CSS declarations -----------------------------------------------------------------------------

struct Declaration {
    QByteArrayView name, value;
    qsizetype offset; // of the name, in the input
    qsizetype end;    // of the value
};

QByteArrayView trimmed(QByteArrayView v, qsizetype* lead = nullptr) {
    qsizetype b = 0, e = v.size();
    while (b < e && isSpace(v[b]))
        ++b;
    while (e > b && isSpace(v[e - 1]))
        --e;
    if (lead)
        *lead = b;
    return slice(v, b, e - b);
}

template <typename F>
void forEachDeclaration(QByteArrayView css, qsizetype base, F&& f) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= css.size(); ++i) {
        if (i < css.size() && css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const qsizetype end = css.indexOf("*/", i + 2);
            i = end < 0 ? css.size() - 1 : end + 1;
            start = i + 1;
            continue;
        }
        if (i < css.size() && css[i] != ';' && css[i] != '{' && css[i] != '}')
            continue;
        const QByteArrayView segment = slice(css, start, i - start);
        const qsizetype colon = segment.indexOf(':');
        if (colon > 0) {
            qsizetype lead = 0, valueLead = 0;
            const QByteArrayView name = trimmed(slice(segment, 0, colon), &lead);
            const QByteArrayView value = trimmed(slice(segment, colon + 1), &valueLead);
            f(Declaration{name, value, base + start + lead, base + start + colon + 1 + valueLead + value.size()});
        }
        start = i + 1;
    }
}

// ---- the rules ------------------------------------------------------------------------------------

// Tags not closed, closed in the wrong order, or end tags with nothing to close, from the parser's
// own errors and the tree it built.
// Where tags stand, by byte offset, each with its element; the last of two at one offset counts.
class TagPlaces {
public:
    void add(qsizetype offset, const GumboNode* element) { m_places.emplace_back(offset, element); }
    // Mostly in order already: the tree follows the input but where the parser moves an element.
    void sort() {
        auto byOffset = [](const Place& a, const Place& b) { return a.first < b.first; };
        if (!std::is_sorted(m_places.begin(), m_places.end(), byOffset))
            std::stable_sort(m_places.begin(), m_places.end(), byOffset);
    }
    const GumboNode* at(qsizetype offset) const {
        auto it = std::upper_bound(m_places.begin(), m_places.end(), offset,
                                   [](qsizetype o, const Place& p) { return o < p.first; });
        return it != m_places.begin() && std::prev(it)->first == offset ? std::prev(it)->second : nullptr;
    }

private:
    using Place = std::pair<qsizetype, const GumboNode*>;
    std::vector<Place> m_places;
};

// Tags not closed, closed in the wrong order, or end tags with nothing to close, from the parser's
// own errors and the tree it built.
void tags(Context& c) {
    TagPlaces endTags, startTags;
    for (const GumboNode* e : c.elements) {
        if (!hasStartTag(e))
            continue;
        // An end tag with nothing to close can make an element of its own (</p>, </br>): still stray.
        if (closedByOwnEndTag(e))
            endTags.add(c.offsetOf(e->v.element.original_end_tag.data), e);
        startTags.add(c.offsetOf(e->v.element.original_tag.data), e);
    }
    endTags.sort();
    startTags.sort();
    const QByteArrayView input(c.utf8);
    std::vector<qsizetype> suspects(c.errorOffsets.begin(), c.errorOffsets.end());
    const size_t errorsEnd = suspects.size();
    // The parser leaves some stray end tags unreported (one of a formatting element with nothing to
    // close): they are the tags that no node of the tree holds.
    std::vector<char> held(size_t(input.size()), 0); // per byte: whether a node holds it
    auto hold = [&](qsizetype begin, qsizetype end) {
        begin = std::clamp<qsizetype>(begin, 0, input.size());
        end = std::clamp<qsizetype>(end, begin, input.size());
        std::fill(held.begin() + begin, held.begin() + end, 1);
    };
    for (const GumboNode* e : c.elements) {
        for (const GumboStringPiece* piece : {&e->v.element.original_tag, &e->v.element.original_end_tag})
            if (piece->length > 0)
                hold(c.offsetOf(piece->data), c.offsetOf(piece->data) + qsizetype(piece->length));
    }
    for (const GumboNode* t : c.texts) {
        const GumboStringPiece& raw = t->v.text.original_text;
        if (raw.length == 0)
            continue;
        const qsizetype begin = c.offsetOf(raw.data), end = begin + qsizetype(raw.length);
        hold(begin, end);
        // Text around an ignored end tag joins into one node that spans the tag. Outside raw text no
        // "</" and a letter can be text: the tokenizer always takes it for an end tag.
        if ((t->type != GUMBO_NODE_TEXT && t->type != GUMBO_NODE_WHITESPACE) || holdsRawText(t->parent))
            continue;
        for (qsizetype at = begin; (at = slice(input, 0, end).indexOf("</", at)) >= 0; at += 2)
            if (at + 2 < end && std::isalpha(uchar(input.data()[at + 2])))
                suspects.push_back(at);
    }
    const size_t textsEnd = suspects.size();
    // The parser keeps no end tag for a form; the first unheld </form> after it closes it.
    struct Form {
        const GumboNode* element;
        bool closed;
    };
    std::vector<Form> openForms;
    for (const GumboNode* e : c.elements)
        if (e->v.element.tag == GUMBO_TAG_FORM && hasStartTag(e) && !closedByOwnEndTag(e))
            openForms.push_back({e, false});
    for (qsizetype at = 0; (at = input.indexOf("</", at)) >= 0; at += 2)
        if (!held[size_t(at)] && !held[size_t(at) + 1])
            suspects.push_back(at);
    // Three runs, each mostly in order already: put in order and merged.
    auto run = [&](size_t from, size_t to) {
        const auto begin = suspects.begin() + qsizetype(from), end = suspects.begin() + qsizetype(to);
        if (!std::is_sorted(begin, end))
            std::sort(begin, end);
    };
    run(0, errorsEnd);
    run(errorsEnd, textsEnd);
    std::inplace_merge(suspects.begin(), suspects.begin() + qsizetype(errorsEnd), suspects.begin() + qsizetype(textsEnd));
    std::inplace_merge(suspects.begin(), suspects.begin() + qsizetype(textsEnd), suspects.end());
    qsizetype last = -1;
    for (const qsizetype at : suspects) {
        if (at == last || at + 2 > input.size() || input[at] != '<')
            continue;
        last = at;
        const bool end = input[at + 1] == '/';
        const QByteArrayView name = nameAt(input, at + (end ? 2 : 1));
        if (name.isEmpty() || sameName(name, "html") || sameName(name, "head") || sameName(name, "body"))
            continue;
        const qsizetype tagEnd = input.indexOf('>', at);
        const qsizetype length = (tagEnd < 0 ? input.size() : tagEnd + 1) - at;
        // In the messages: the name in lower case.
        auto shown = [&] { return lowerText(name); };
        if (!end) {
            if (isTablePart(name) && !startTags.at(at))
                c.reportBytes(Severity::Hint, at, length,
                              c.full() ? QString() : u"<" + shown() + u"> 不在表格里：浏览器会丢掉这个标签，只留下里面的内容。");
            continue;
        }
        if (const GumboNode* closed = endTags.at(at)) {
            // Name the child that was still open when its parent's end tag came.
            const GumboNode* open = nullptr;
            const GumboVector& children = closed->v.element.children;
            for (unsigned i = children.length; i-- > 0 && !open;) {
                const auto* child = static_cast<const GumboNode*>(children.data[i]);
                if (child->type == GUMBO_NODE_ELEMENT && leftOpen(child))
                    open = child;
            }
            if (!open)
                continue;
            c.reportBytes(Severity::Error, at, length,
                          c.full() ? QString()
                                   : u"</" + shown() + u"> 关闭得太早：里面的 <" + tagName(open) +
                                         u"> 还没有结束，标签的结束顺序错了，编辑器会自行重排。");
        } else if (sameName(name, "form") && [&] {
                       for (Form& form : openForms)
                           if (!form.closed && c.offsetOf(form.element->v.element.original_tag.data) < at) {
                               form.closed = true;
                               return true;
                           }
                       return false;
                   }()) {
            continue;
        } else if (sameName(name, "br")) {
            c.reportBytes(Severity::Hint, at, length,
                          QStringLiteral("</br> 不是换行的写法：浏览器把它当成 <br>，店铺编辑器却可能删掉它，写成 <br>。"),
                          QStringLiteral("<br>"));
        } else if (isVoid(name)) {
            c.reportBytes(Severity::Hint, at, length,
                          c.full() ? QString() : u"</" + shown() + u"> 是多余的：<" + shown() + u"> 没有结束标签，浏览器会忽略它。");
        } else if (isTablePart(name)) {
            c.reportBytes(Severity::Hint, at, length,
                          c.full() ? QString() : u"</" + shown() + u"> 不在表格里：浏览器会丢掉这个标签，只留下里面的内容。");
        } else {
            c.reportBytes(Severity::Error, at, length,
                          c.full() ? QString()
                                   : u"多余的结束标签 </" + shown() + u">：前面没有还开着的 <" + shown() +
                                         u">，编辑器会删掉它，页面结构可能跟着变。");
        }
    }
    for (const GumboNode* e : c.elements) {
        if (!leftOpen(e))
            continue;
        if (e->v.element.tag == GUMBO_TAG_FORM &&
            std::any_of(openForms.begin(), openForms.end(), [&](const Form& f) { return f.element == e && f.closed; }))
            continue;
        const GumboStringPiece& tag = e->v.element.original_tag;
        c.reportBytes(Severity::Error, c.offsetOf(tag.data), qsizetype(tag.length),
                      c.full() ? QString()
                               : u"<" + tagName(e) + u"> 没有结束标签：编辑器会在它认为合适的地方补上 </" + tagName(e) +
                                     u">，后面的内容可能被套进这个标签里。");
    }
}

// "//host/…" and "host/…" addresses: the editor turns them into broken ones.
void noScheme(Context& c) {
    static const QRegularExpression host(
        QStringLiteral("^(www\\.|img\\.|gd\\d\\.|[a-z0-9-]+\\.(taobao|tmall|alicdn|alibaba|aliyun|tbcdn)\\.)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const Address& a : addresses(c)) {
        if (a.kind == Kind::Script || a.value.isEmpty() || !placeholderIn(a.value).isEmpty() || isLocalFile(a.value))
            continue;
        if (a.value.startsWith(u"//")) {
            c.reportBytes(Severity::Error, a.offset, a.length,
                          QStringLiteral("地址“%1”没有写 https:，店铺编辑器会把它改坏：写成完整的 https:// 地址。")
                              .arg(shown(a.value)),
                          a.exact ? u"https:" + a.value : QString(), insertion(a, u"https:"_qs));
        } else if (!hasScheme(a.value) && !a.value.startsWith(u'#')) {
            if (host.match(a.value).hasMatch())
                c.reportBytes(Severity::Error, a.offset, a.length,
                              QStringLiteral("地址“%1”少了开头的 https://，浏览器会把它当成淘宝网址下的路径，打不开。")
                                  .arg(shown(a.value)),
                              a.exact ? u"https://" + a.value : QString(), insertion(a, u"https://"_qs));
            else if (isLoaded(a.kind))
                c.reportBytes(Severity::Hint, a.offset, a.length,
                              QStringLiteral("“%1”是相对地址：在店铺页面上找不到它，先上传到图片空间，再换成完整的 https:// 地址。")
                                  .arg(shown(a.value)));
        }
    }
}

// The marketplace's WebP ending on picture addresses.
void webpEnding(Context& c) {
    for (const Address& a : addresses(c)) {
        if (a.kind != Kind::Picture || !a.value.endsWith(u"_.webp", Qt::CaseInsensitive))
            continue;
        QString fixed = a.value;
        while (fixed.endsWith(u"_.webp", Qt::CaseInsensitive))
            fixed.chop(6);
        c.reportBytes(Severity::Hint, a.offset, a.length,
                      QStringLiteral("图片地址以 _.webp 结尾：这是浏览器复制时加上的 WebP 格式，不支持 WebP 的浏览器不显示，去掉它更稳妥。"),
                      a.exact ? fixed : QString(),
                      a.exact ? QList<Edit>{{a.offset + fixed.toUtf8().size(), a.length - fixed.toUtf8().size(), {}}}
                              : QList<Edit>{});
    }
}

// Plain http pictures, frames, videos and style sheets, which an https shop page blocks.
void plainHttp(Context& c) {
    for (const Address& a : addresses(c)) {
        if (!isLoaded(a.kind) || !a.value.startsWith(u"http://", Qt::CaseInsensitive))
            continue;
        const QString fix = a.exact ? u"https://" + a.value.mid(7) : QString();
        const QList<Edit> edits = a.exact ? QList<Edit>{{a.offset, 7, u"https://"_qs}} : QList<Edit>{};
        // Browsers block frames and style sheets outright; pictures and videos they try over https
        // instead, which fails where the host has no https.
        if (a.kind == Kind::Frame || a.kind == Kind::StyleSheet)
            c.reportBytes(Severity::Error, a.offset, a.length,
                          QStringLiteral("%1地址用的是 http://：店铺页面是 https 的，浏览器会拦下它，改成 https://。")
                              .arg(a.kind == Kind::Frame ? QStringLiteral("框架") : QStringLiteral("样式表")),
                          fix, edits);
        else
            c.reportBytes(Severity::Hint, a.offset, a.length,
                          QStringLiteral("%1地址用的是 http://：店铺页面是 https 的，浏览器会改用 https 去取，"
                                         "图片服务器不支持 https 时就显示不出来，直接写 https:// 更稳妥。")
                              .arg(a.kind == Kind::Picture ? QStringLiteral("图片") : QStringLiteral("视频")),
                          fix, edits);
    }
}

// Scripts and event attributes: the editor removes them.
void scripts(Context& c) {
    for (const GumboNode* e : c.elements) {
        if (e->v.element.tag == GUMBO_TAG_SCRIPT && hasStartTag(e)) {
            const GumboStringPiece& tag = e->v.element.original_tag;
            c.reportBytes(Severity::Error, c.offsetOf(tag.data), qsizetype(tag.length),
                          QStringLiteral("<script> 脚本会被店铺编辑器删掉，它要做的事在店铺页面上不会发生。"));
        }
    }
    forEachAttribute(c, [&](const GumboNode*, const GumboAttribute* attribute) {
        const QByteArrayView name(attribute->name);
        const QString value = QString::fromUtf8(attribute->value).trimmed();
        if (name.size() > 2 && name.startsWith("on")) {
            const qsizetype offset = c.offsetOf(attribute->original_name.data);
            const qsizetype end = attribute->original_value.length > 0
                                      ? c.offsetOf(attribute->original_value.data) + qsizetype(attribute->original_value.length)
                                      : offset + qsizetype(attribute->original_name.length);
            c.reportBytes(Severity::Error, offset, end - offset,
                          QStringLiteral("事件属性 %1= 会被店铺编辑器删掉，点击、悬停等动作不会生效。").arg(QString::fromUtf8(name)));
        } else if ((name == "href" || name == "src") && value.startsWith(u"javascript:", Qt::CaseInsensitive)) {
            const auto [offset, length] = valueSpan(c, attribute);
            c.reportBytes(Severity::Error, offset, length,
                          QStringLiteral("javascript: 地址会被店铺编辑器删掉，这个链接点了不会有反应。"));
        }
    });
}

// position:fixed covers the shop's own page; widths beyond the module push out of it. Code for a
// full-screen container may be as wide as the page.
void layout(Context& c) {
    const int limit = c.fullScreen ? std::max(c.moduleWidth, kFullScreenWidth) : c.moduleWidth;
    const QString limitText = c.fullScreen && limit > c.moduleWidth ? QStringLiteral("全屏的 %1px").arg(limit)
                                                                     : QStringLiteral("模块的 %1px").arg(limit);
    forEachStyle(c, [&](QByteArrayView css, qsizetype base) {
        forEachDeclaration(css, base, [&](const Declaration& d) {
            const QByteArrayView name = d.name, value = d.value;
            if (sameName(name, "position") && sameName(value.first(std::min<qsizetype>(value.size(), 5)), "fixed")) {
                c.reportBytes(Severity::Error, d.offset, d.end - d.offset,
                              QStringLiteral("position:fixed 会让这块内容盖在店铺页面上（店招、导航、旺旺都会被挡住），编辑器也常把它去掉；"
                                             "装修规范只许通过提供固定效果的店铺小部件来固定位置。") + kWritten);
            } else if (sameName(name, "width") || sameName(name, "min-width")) {
                qsizetype digits = 0;
                while (digits < value.size() && (std::isdigit(uchar(value[digits])) || value[digits] == '.'))
                    ++digits;
                bool ok = false;
                const double px = value.first(digits).toDouble(&ok);
                const QByteArrayView unit = value.sliced(digits).trimmed();
                if (ok && sameName(unit.first(std::min<qsizetype>(unit.size(), 2)), "px") && px > limit)
                    c.reportBytes(Severity::Error, d.offset, d.end - d.offset,
                                  QStringLiteral("宽度 %1px 超过了%2：多出的部分会撑破页面或被切掉。")
                                      .arg(QString::fromLatin1(value.first(digits)), limitText));
            }
        });
    });
    forEachAttribute(c, [&](const GumboNode*, const GumboAttribute* attribute) {
        if (QByteArrayView(attribute->name) != "width")
            return;
        bool ok = false;
        const double px = QByteArray(attribute->value).trimmed().toDouble(&ok);
        if (ok && px > limit) {
            const auto [offset, length] = valueSpan(c, attribute);
            c.reportBytes(Severity::Error, offset, length,
                          QStringLiteral("宽度 %1 超过了%2：多出的部分会撑破页面或被切掉。")
                              .arg(QString::fromUtf8(attribute->value), limitText));
        }
    });
}

void duplicateIds(Context& c) {
    QSet<QByteArray> seen;
    forEachAttribute(c, [&](const GumboNode*, const GumboAttribute* attribute) {
        if (QByteArrayView(attribute->name) != "id" || !*attribute->value)
            return;
        const QByteArray id(attribute->value);
        if (seen.contains(id)) {
            const auto [offset, length] = valueSpan(c, attribute);
            c.reportBytes(Severity::Hint, offset, length,
                          QStringLiteral("id“%1”前面已经用过：一个页面里 id 重复，样式和跳转只认第一个。")
                              .arg(shown(QString::fromUtf8(id))));
        }
        seen.insert(id);
    });
}

// Empty addresses, and addresses still holding the word a tool puts where the seller's value goes.
void unfilled(Context& c) {
    forEachAttribute(c, [&](const GumboNode*, const GumboAttribute* attribute) {
        const QByteArrayView name(attribute->name);
        if ((name == "href" || name == "src") && QByteArray(attribute->value).trimmed().isEmpty()) {
            const qsizetype offset = c.offsetOf(attribute->original_name.data);
            const GumboStringPiece& raw = attribute->original_value;
            const qsizetype end = raw.length > 0 ? c.offsetOf(raw.data) + qsizetype(raw.length)
                                                 : offset + qsizetype(attribute->original_name.length);
            c.reportBytes(Severity::Hint, offset, end - offset,
                          QStringLiteral("%1 是空的：点了不会去任何地方，或图片显示不出来。").arg(QString::fromUtf8(name)));
        }
    });
    for (const Address& a : addresses(c)) {
        const QString word = placeholderIn(a.value);
        if (!word.isEmpty())
            c.reportBytes(Severity::Error, a.offset, a.length,
                          QStringLiteral("地址里还是占位词“%1”：换成真正的地址，否则链接打不开、图片不显示。").arg(word));
    }
}

// Whether GBK holds a character of the Basic Multilingual Plane. Asking the converter costs more than
// a page of text: each character is asked once (by whichever thread meets it first), and GBK's table
// never changes.
std::atomic<quint8>& gbkAnswer(char16_t character) {
    static std::array<std::atomic<quint8>, 0x10000> known{}; // 0: not asked yet, 1: held, 2: not held
    return known[character];
}

bool gbkHolds(char16_t character) {
    std::atomic<quint8>& answer = gbkAnswer(character);
    quint8 held = answer.load(std::memory_order_relaxed);
    if (held == 0) {
        held = character < 0x80 || gbk::canEncode(QStringView(&character, 1)) ? 1 : 2;
        answer.store(held, std::memory_order_relaxed);
    }
    return held == 1;
}

// The shop editor stores GBK: a character it cannot hold turns into "?".
void gbkCharacters(Context& c) {
    const QString& text = c.text;
    // Characters beyond the plane are rare: asked once per check.
    QHash<char32_t, bool> held;
    auto canHold = [&](char32_t code, QStringView character) {
        if (code < 0x80)
            return true;
        if (character.size() == 1)
            return gbkHolds(character[0].unicode());
        auto it = held.find(code);
        if (it == held.end())
            it = held.insert(code, gbk::canEncode(character));
        return it.value();
    };
    const char16_t* const units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        // Most characters are held: passed over one unit at a time, without building a view of each.
        if (const char16_t unit = units[i];
            gbkAnswer(unit).load(std::memory_order_relaxed) == 1 || (!QChar::isSurrogate(unit) && gbkHolds(unit))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool lone = false; // half of a character: nothing to write in its place
        while (i < size) {
            const bool pair = QChar::isHighSurrogate(units[i]) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]);
            lone = lone || (!pair && QChar::isSurrogate(units[i]));
            const qsizetype n = pair ? 2 : 1;
            const char32_t code = pair ? QChar::surrogateToUcs4(units[i], units[i + 1]) : units[i];
            if (canHold(code, QStringView(units + i, n)))
                break;
            i += n;
        }
        if (i == start) {
            ++i;
            continue;
        }
        if (c.full()) { // past the rule's bound: counted only, no message
            c.reportText(Severity::Error, start, i - start, {});
            continue;
        }
        // The fix: each character as a reference, &#code; (at most 8 for each unit).
        QString refs;
        if (!lone) {
            refs.resize(8 * (i - start));
            char16_t* out = reinterpret_cast<char16_t*>(refs.data());
            for (qsizetype k = start; k < i;) {
                const bool pair = QChar::isHighSurrogate(units[k]);
                quint32 code = pair ? QChar::surrogateToUcs4(units[k], units[k + 1]) : units[k];
                k += pair ? 2 : 1;
                char16_t digits[10];
                int count = 0;
                do {
                    digits[count++] = char16_t(u'0' + code % 10);
                    code /= 10;
                } while (code > 0);
                *out++ = u'&';
                *out++ = u'#';
                while (count > 0)
                    *out++ = digits[--count];
                *out++ = u';';
            }
            refs.resize(out - reinterpret_cast<const char16_t*>(refs.constData()));
        }
        const QStringView shown = lone ? QStringView(u"(残缺字符)") : QStringView(units + start, i - start);
        c.reportText(Severity::Error, start, i - start, u"“" + shown + u"”在 GBK 里没有：店铺编辑器按 GBK 保存，它会变成“?”。", refs);
    }
}


// ---- the marketplace's written rules --------------------------------------------------------------

// The raw bytes of an attribute's value, and whether they are the value as the browser reads it.
struct RawValue {
    QByteArrayView bytes;
    qsizetype offset;
    bool exact;
    bool quoted;
};

RawValue rawValue(const Context& c, const GumboAttribute* attribute) {
    const auto [offset, length] = valueSpan(c, attribute);
    const QByteArrayView bytes = c.bytes(offset, length);
    return {bytes, offset, bytes == QByteArrayView(attribute->value),
            attribute->original_value.length > 0 &&
                (attribute->original_value.data[0] == '"' || attribute->original_value.data[0] == '\'')};
}

// The words of a class attribute, each with its byte offset.
template <typename F>
void forEachClass(QByteArrayView value, qsizetype base, F&& f) {
    for (qsizetype i = 0; i < value.size();) {
        while (i < value.size() && isSpace(value[i]))
            ++i;
        const qsizetype start = i;
        while (i < value.size() && !isSpace(value[i]))
            ++i;
        if (i > start)
            f(slice(value, start, i - start), base + start);
    }
}

bool hasClass(const GumboNode* element, QByteArrayView word) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element->v.element.attributes, "class");
    if (!attribute)
        return false;
    bool found = false;
    forEachClass(QByteArrayView(attribute->value), 0, [&](QByteArrayView w, qsizetype) { found = found || w == word; });
    return found;
}

// Class names the shop page keeps for its own elements and scripts.
void reservedClasses(Context& c) {
    static const QByteArrayView allowed[] = {"tb-module", "J_TWidget", "J_CartPluginTrigger", "J_TokenSign"};
    forEachAttribute(c, [&](const GumboNode*, const GumboAttribute* attribute) {
        if (QByteArrayView(attribute->name) != "class")
            return;
        const RawValue raw = rawValue(c, attribute);
        forEachClass(QByteArrayView(attribute->value), raw.offset, [&](QByteArrayView word, qsizetype offset) {
            if (!word.startsWith("tb-") && !word.startsWith("J_T"))
                return;
            if (std::find(std::begin(allowed), std::end(allowed), word) != std::end(allowed))
                return;
            const bool placed = raw.exact;
            c.reportBytes(Severity::Hint, placed ? offset : raw.offset, placed ? word.size() : raw.bytes.size(),
                          QStringLiteral("class“%1”以 tb- 或 J_T 开头：这样的名字留给店铺页面自己用（只许 tb-module、J_TWidget、"
                                         "J_CartPluginTrigger、J_TokenSign），编辑器可能删掉它，页面的样式和脚本也会套到它上面。")
                                  .arg(shown(QString::fromUtf8(word))) +
                              kWritten);
        });
    });
}

// Elements the editor drops whole, or that the shop page does not show.
void elements(Context& c) {
    for (const GumboNode* e : c.elements) {
        if (!hasStartTag(e))
            continue;
        const GumboStringPiece& tag = e->v.element.original_tag;
        const qsizetype offset = c.offsetOf(tag.data), length = qsizetype(tag.length);
        switch (e->v.element.tag) {
        case GUMBO_TAG_LINK:
            c.reportBytes(Severity::Error, offset, length,
                          QStringLiteral("<link> 会被店铺编辑器删掉：它引入的样式表、图标在店铺页面上都不会生效。") + kWritten);
            break;
        case GUMBO_TAG_BASE:
            c.reportBytes(Severity::Error, offset, length,
                          QStringLiteral("<base> 会改掉整个店铺页面的相对地址和链接的打开方式，编辑器会删掉它：地址都写完整的 "
                                         "https:// 地址，要在新窗口打开就给链接加 target=\"_blank\"。"));
            break;
        case GUMBO_TAG_STYLE:
            c.reportBytes(Severity::Hint, offset, length,
                          QStringLiteral("<style> 标签：装修规范不许用它（只许元素自己的 style 属性），有的编辑器会删掉整段样式，"
                                         "样式写进各元素的 style=\"…\" 里最稳妥。") +
                              kWritten);
            break;
        case GUMBO_TAG_META:
            if (const GumboAttribute* equiv = gumbo_get_attribute(&e->v.element.attributes, "http-equiv");
                equiv && QByteArray(equiv->value).trimmed().toLower() == "refresh")
                c.reportBytes(Severity::Hint, offset, length,
                              QStringLiteral("<meta http-equiv=\"refresh\"> 想让页面自动刷新或跳转：店铺页面不会这样做（编辑器会删掉它），"
                                             "要跳转请用链接。"));
            break;
        case GUMBO_TAG_OBJECT:
        case GUMBO_TAG_EMBED:
            // An <embed> inside an <object> is its fallback: one finding for both.
            if (e->v.element.tag == GUMBO_TAG_EMBED && e->parent && e->parent->type == GUMBO_NODE_ELEMENT &&
                e->parent->v.element.tag == GUMBO_TAG_OBJECT)
                break;
            c.reportBytes(Severity::Hint, offset, length,
                          QStringLiteral("<%1> 是插件（Flash 等）内容：现在的浏览器不再显示插件，店铺页面上这里只会是一块空白；"
                                         "视频请用店铺的视频模块或 <video>。")
                              .arg(tagName(e)));
            break;
        default:
            break;
        }
    }
}

// Addresses of files on this computer: nobody else has them.
void localFiles(Context& c) {
    for (const Address& a : addresses(c)) {
        if (isLocalFile(a.value))
            c.reportBytes(Severity::Error, a.offset, a.length,
                          QStringLiteral("地址“%1”是你电脑上的文件：顾客的浏览器里没有它，图片不显示、链接打不开；"
                                         "先上传到图片空间，再换成 https:// 地址。")
                              .arg(shown(a.value)));
    }
}

bool isIdChar(char c) {
    return std::isalnum(uchar(c)) || c == '-' || c == '_' || uchar(c) >= 0x80;
}

// The names that "#name" or ".name" points to anywhere in the input (CSS selectors, in-page links,
// widget settings; a class of that name would take its style), and the attributes that name an
// element by its id.
class Names {
public:
    void add(QByteArrayView name) { m_names.push_back(name); }
    void sort() {
        std::sort(m_names.begin(), m_names.end());
        m_names.erase(std::unique(m_names.begin(), m_names.end()), m_names.end());
    }
    bool contains(QByteArrayView name) const { return std::binary_search(m_names.begin(), m_names.end(), name); }

private:
    std::vector<QByteArrayView> m_names; // views into the input and the parsed tree
};

Names idReferences(const Context& c) {
    Names names;
    const QByteArrayView input(c.utf8);
    const char* const data = input.data();
    for (qsizetype at = 0; at < input.size(); ++at) {
        if (data[at] != '#' && data[at] != '.')
            continue;
        qsizetype end = at + 1;
        while (end < input.size() && isIdChar(data[end]))
            ++end;
        if (end > at + 1)
            names.add(slice(input, at + 1, end - at - 1));
        at = end - 1;
    }
    static const QByteArrayView naming[] = {"for", "headers", "list", "form", "aria-labelledby", "aria-describedby",
                                            "aria-controls", "aria-owns", "aria-activedescendant", "aria-details"};
    forEachAttribute(c, [&](const GumboNode*, const GumboAttribute* attribute) {
        if (std::find(std::begin(naming), std::end(naming), QByteArrayView(attribute->name)) != std::end(naming))
            forEachClass(QByteArrayView(attribute->value), 0, [&](QByteArrayView word, qsizetype) { names.add(word); });
    });
    names.sort();
    return names;
}

// id attributes: the written rules forbid them. Where nothing in the code refers to the id, it can
// be a class instead and style the element as before.
void ids(Context& c) {
    std::optional<Names> references;
    for (const GumboNode* e : c.elements) {
        const GumboAttribute* id = gumbo_get_attribute(&e->v.element.attributes, "id");
        if (!id || !hasStartTag(e))
            continue;
        const QByteArray value(id->value);
        const RawValue raw = rawValue(c, id);
        const qsizetype start = c.offsetOf(id->original_name.data);
        const qsizetype end = id->original_value.length > 0
                                  ? c.offsetOf(id->original_value.data) + qsizetype(id->original_value.length)
                                  : start + qsizetype(id->original_name.length);
        if (!references)
            references = idReferences(c);
        const bool referred = references->contains(value);
        QList<Edit> edits;
        const bool word = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char ch) { return !isSpace(ch); });
        if (!referred && word && raw.exact && raw.quoted) {
            if (const GumboAttribute* cls = gumbo_get_attribute(&e->v.element.attributes, "class")) {
                const RawValue classes = rawValue(c, cls);
                if (classes.exact && classes.quoted) {
                    // Drop the id with the blanks before it, and add its name to the classes.
                    qsizetype from = start;
                    while (from > 0 && isSpace(c.utf8[from - 1]))
                        --from;
                    const QString name = QString::fromUtf8(value);
                    edits = {{from, end - from, {}},
                             {classes.offset + classes.bytes.size(), 0,
                              trimmed(classes.bytes).isEmpty() ? name : u' ' + name}};
                }
            } else {
                edits = {{start, qsizetype(id->original_name.length), u"class"_qs}};
            }
        }
        const QString shownId = shown(QString::fromUtf8(value));
        QString message = QStringLiteral("id“%1”：装修规范不许用 id（店铺页面自己的元素也有 id，重名时样式和脚本会找错），"
                                         "有的编辑器会删掉它；")
                              .arg(shownId);
        if (referred)
            message += QStringLiteral("代码里别处还提到“%1”（#%1 或 .%1），要改成 class 得一起改好那里。").arg(shownId);
        else
            message += QStringLiteral("没有别处用到它，可以改成 class。");
        const qsizetype spanStart = raw.bytes.isEmpty() ? start : raw.offset;
        const qsizetype spanLength = raw.bytes.isEmpty() ? end - start : raw.bytes.size();
        // The fix shown is for the whole attribute: the finding selects the value, so say it in words.
        c.reportBytes(Severity::Hint, spanStart, spanLength, message + kWritten, {}, edits);
    }
}

// Selectors of <style> elements, each selector list (the text before a "{") with its byte offset.
// The blocks of @media and @supports hold rules; other at-rules (@keyframes, @font-face) do not.
template <typename F>
void forEachSelector(QByteArrayView css, qsizetype base, F&& f) {
    enum Block : char { Rules, Declarations, Skipped };
    std::vector<Block> blocks;
    qsizetype start = 0;
    bool blank = true; // nothing but blanks and comments since `start`
    auto restart = [&](qsizetype at) {
        start = at;
        blank = true;
    };
    auto inRules = [&] { return blocks.empty() || blocks.back() == Rules; };
    for (qsizetype i = 0; i < css.size(); ++i) {
        const char ch = css[i];
        if (ch == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const qsizetype end = css.indexOf("*/", i + 2);
            i = end < 0 ? css.size() : end + 1;
            if (blank)
                restart(i + 1);
            continue;
        }
        if (isSpace(ch))
            continue;
        // The old way of hiding a style sheet from browsers that did not know <style>.
        if (blank && inRules() && (slice(css, i, 4) == "<!--" || slice(css, i, 3) == "-->")) {
            i += ch == '<' ? 3 : 2;
            restart(i + 1);
            continue;
        }
        blank = false;
        if (ch == '"' || ch == '\'') {
            const qsizetype end = css.indexOf(ch, i + 1);
            i = end < 0 ? css.size() : end;
        } else if (ch == '{') {
            Block kind = Skipped;
            if (inRules()) {
                qsizetype lead = 0;
                const QByteArrayView prelude = trimmed(slice(css, start, i - start), &lead);
                if (prelude.startsWith('@')) {
                    const QByteArray rule = prelude.toByteArray().toLower();
                    kind = rule.startsWith("@media") || rule.startsWith("@supports") ? Rules : Skipped;
                } else {
                    if (!prelude.isEmpty())
                        f(prelude, base + start + lead);
                    kind = Declarations;
                }
            }
            blocks.push_back(kind);
            restart(i + 1);
        } else if (ch == '}') {
            if (!blocks.empty())
                blocks.pop_back();
            restart(i + 1);
        } else if (ch == ';' && inRules()) {
            restart(i + 1); // @import …; @charset …;
        }
    }
}

// Why a selector list breaks the written rules, or empty.
QString selectorProblem(QByteArrayView selector) {
    static const QByteArrayView pseudo[] = {"first-child", "link", "visited", "hover", "active", "focus"};
    for (qsizetype i = 0; i < selector.size(); ++i) {
        const char ch = selector[i];
        if (ch == '#') {
            qsizetype end = i + 1;
            while (end < selector.size() && isIdChar(selector[end]))
                ++end;
            return QStringLiteral("用了 id 选择器“%1”：装修规范不许用 id 选择器")
                .arg(QString::fromUtf8(slice(selector, i, end - i)));
        }
        if (ch == '.') {
            qsizetype end = i + 1;
            while (end < selector.size() && (isIdChar(selector[end])))
                ++end;
            const QByteArrayView name = slice(selector, i + 1, end - i - 1);
            if (name == "tb" || name == "tb-shop")
                return QStringLiteral("选了店铺页面自己的“.%1”：装修规范不许用 .tb 和 .tb-shop，它会改乱整个页面")
                    .arg(QString::fromUtf8(name));
            continue;
        }
        if (ch == ':') {
            qsizetype end = i + 1;
            while (end < selector.size() && (std::islower(uchar(selector[end])) || selector[end] == '-'))
                ++end;
            const QByteArrayView name = slice(selector, i + 1, end - i - 1);
            if (std::find(std::begin(pseudo), std::end(pseudo), name) == std::end(pseudo)) {
                qsizetype shownEnd = end;
                while (shownEnd < selector.size() && (selector[shownEnd] == ':' || std::isalpha(uchar(selector[shownEnd]))))
                    ++shownEnd;
                return QStringLiteral("用了“%1”：装修规范只许 :first-child、:link、:visited、:hover、:active、:focus 这几个伪类")
                    .arg(QString::fromUtf8(slice(selector, i, shownEnd - i)));
            }
            i = end - 1;
            continue;
        }
        if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == ',' || isSpace(ch))
            continue;
        // One whole character, however many bytes it takes.
        qsizetype length = 1;
        while (i + length < selector.size() && (uchar(selector[i + length]) & 0xC0) == 0x80)
            ++length;
        return QStringLiteral("里有“%1”：装修规范只许选择器用小写字母 a–z、数字和 . _ - :（以及空格、逗号）")
            .arg(QString::fromUtf8(slice(selector, i, length)));
    }
    return {};
}

void selectors(Context& c) {
    for (const GumboNode* e : c.elements) {
        if (e->v.element.tag != GUMBO_TAG_STYLE)
            continue;
        const GumboVector& children = e->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type != GUMBO_NODE_TEXT && child->type != GUMBO_NODE_WHITESPACE)
                continue;
            const GumboStringPiece& raw = child->v.text.original_text;
            forEachSelector(QByteArrayView(raw.data, qsizetype(raw.length)), c.offsetOf(raw.data),
                            [&](QByteArrayView selector, qsizetype offset) {
                                const QString problem = selectorProblem(selector);
                                if (!problem.isEmpty())
                                    c.reportBytes(Severity::Hint, offset, selector.size(),
                                                  QStringLiteral("选择器“%1”%2，编辑器可能删掉这条样式。")
                                                          .arg(shown(QString::fromUtf8(selector)), problem) +
                                                      kWritten);
                            });
        }
    }
}

// Effects on the shop page run only as its widgets: an element of class J_TWidget that names its kind.
void widgets(Context& c) {
    for (const GumboNode* e : c.elements) {
        if (!hasStartTag(e))
            continue;
        const bool widget = hasClass(e, "J_TWidget");
        const bool typed = gumbo_get_attribute(&e->v.element.attributes, "data-widget-type") != nullptr;
        if (widget == typed)
            continue;
        const GumboStringPiece& tag = e->v.element.original_tag;
        c.reportBytes(Severity::Hint, c.offsetOf(tag.data), qsizetype(tag.length),
                      (widget ? QStringLiteral("class J_TWidget 却没有 data-widget-type：店铺页面不知道这是哪种小部件，效果不会出来。")
                              : QStringLiteral("有 data-widget-type 却没有 class=\"J_TWidget\"：店铺页面只让 J_TWidget 小部件动起来，"
                                               "这个效果不会出来。")) +
                          kWritten);
    }
}

} // namespace

const QList<Rule>& rules() {
    static const QList<Rule> table = {
        {"tags", tags},
        {"no-scheme", noScheme},
        {"webp", webpEnding},
        {"http", plainHttp},
        {"script", scripts},
        {"layout", layout},
        {"duplicate-id", duplicateIds},
        {"unfilled", unfilled},
        {"gbk", gbkCharacters},
        // The marketplace's written rules for custom modules, and what the shop page does not show.
        {"elements", elements},
        {"local-file", localFiles},
        {"reserved-class", reservedClasses},
        {"id", ids},
        {"selector", selectors},
        {"widget", widgets},
    };
    return table;
}

} // namespace vorlik::check
