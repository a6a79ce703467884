// The rules of the snippet check, one small function each, listed in one table at the end.
#include "check/Check.h"
#include "check/Context.h"
#include "framework/Gbk.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

namespace vorlik::check {
namespace {

// ---- the parsed tree ------------------------------------------------------------------------------

bool flagged(const GumboNode* node, int flag) {
    return (node->parse_flags & flag) != 0;
}

QByteArray lowerName(QByteArrayView bytes, qsizetype from) {
    qsizetype end = from;
    while (end < bytes.size() && (std::isalnum(uchar(bytes[end])) || bytes[end] == '-' || bytes[end] == ':'))
        ++end;
    return slice(bytes, from, end - from).toByteArray().toLower();
}

QString tagName(const GumboNode* element) {
    if (element->v.element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromLatin1(gumbo_normalized_tagname(element->v.element.tag));
    const GumboStringPiece& tag = element->v.element.original_tag;
    return QString::fromUtf8(lowerName(QByteArrayView(tag.data, qsizetype(tag.length)), 1));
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

bool isVoid(const QByteArray& name) {
    static const QSet<QByteArray> names = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                                           "param", "source", "track", "wbr", "keygen"};
    return names.contains(name);
}

// Elements whose content the tokenizer reads as text, whatever it looks like.
bool holdsRawText(const GumboNode* node) {
    if (!node || node->type != GUMBO_NODE_ELEMENT)
        return false;
    switch (node->v.element.tag) {
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_TITLE: case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME: case GUMBO_TAG_NOEMBED: case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_PLAINTEXT:
        return true;
    default:
        return false;
    }
}

bool isTablePart(const QByteArray& name) {
    static const QSet<QByteArray> parts = {"table", "tr", "td", "th", "tbody", "thead", "tfoot", "caption",
                                           "colgroup", "col"};
    return parts.contains(name);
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
    return end.length > 2 && QString::fromUtf8(lowerName(QByteArrayView(end.data, qsizetype(end.length)), 2)) ==
                                 tagName(element).toLower();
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

bool hasScheme(const QString& address) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(address).hasMatch();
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
void tags(Context& c) {
    QHash<qsizetype, const GumboNode*> endTags, startTags;
    for (const GumboNode* e : c.elements) {
        // An end tag with nothing to close can make an element of its own (</p>, </br>): still stray.
        if (closedByOwnEndTag(e) && hasStartTag(e))
            endTags.insert(c.offsetOf(e->v.element.original_end_tag.data), e);
        if (hasStartTag(e))
            startTags.insert(c.offsetOf(e->v.element.original_tag.data), e);
    }
    const QByteArrayView input(c.utf8);
    QList<qsizetype> suspects(c.errorOffsets.begin(), c.errorOffsets.end());
    // The parser leaves some stray end tags unreported (one of a formatting element with nothing to
    // close): they are the tags that no node of the tree holds.
    std::vector<std::pair<qsizetype, qsizetype>> held;
    for (const GumboNode* e : c.elements) {
        for (const GumboStringPiece* piece : {&e->v.element.original_tag, &e->v.element.original_end_tag})
            if (piece->length > 0)
                held.emplace_back(c.offsetOf(piece->data), c.offsetOf(piece->data) + qsizetype(piece->length));
    }
    for (const GumboNode* t : c.texts) {
        const GumboStringPiece& raw = t->v.text.original_text;
        if (raw.length == 0)
            continue;
        const qsizetype begin = c.offsetOf(raw.data), end = begin + qsizetype(raw.length);
        held.emplace_back(begin, end);
        // Text around an ignored end tag joins into one node that spans the tag. Outside raw text no
        // "</" and a letter can be text: the tokenizer always takes it for an end tag.
        if ((t->type != GUMBO_NODE_TEXT && t->type != GUMBO_NODE_WHITESPACE) || holdsRawText(t->parent))
            continue;
        for (qsizetype at = begin; (at = slice(input, 0, end).indexOf("</", at)) >= 0; at += 2)
            if (at + 2 < end && std::isalpha(uchar(input[at + 2])))
                suspects.append(at);
    }
    // The parser keeps no end tag for a form; the first unheld </form> after it closes it.
    QList<const GumboNode*> openForms;
    for (const GumboNode* e : c.elements)
        if (e->v.element.tag == GUMBO_TAG_FORM && hasStartTag(e) && !closedByOwnEndTag(e))
            openForms.append(e);
    QSet<const GumboNode*> closedForms;
    std::sort(held.begin(), held.end());
    qsizetype from = 0;
    auto gap = [&](qsizetype begin, qsizetype end) {
        for (qsizetype at = begin; (at = slice(input, 0, end).indexOf("</", at)) >= 0; at += 2)
            suspects.append(at);
    };
    for (const auto& [begin, end] : held) {
        if (begin > from)
            gap(from, begin);
        from = std::max(from, end);
    }
    gap(from, input.size());
    std::sort(suspects.begin(), suspects.end());
    qsizetype last = -1;
    for (const qsizetype at : std::as_const(suspects)) {
        if (at == last || at + 2 > input.size() || input[at] != '<')
            continue;
        last = at;
        const bool end = input[at + 1] == '/';
        const QByteArray name = lowerName(input, at + (end ? 2 : 1));
        if (name.isEmpty() || name == "html" || name == "head" || name == "body")
            continue;
        const qsizetype tagEnd = input.indexOf('>', at);
        const qsizetype length = (tagEnd < 0 ? input.size() : tagEnd + 1) - at;
        const QString shownName = QString::fromUtf8(name);
        if (!end) {
            if (isTablePart(name) && !startTags.contains(at))
                c.reportBytes(Severity::Hint, at, length,
                              QStringLiteral("<%1> 不在表格里：浏览器会丢掉这个标签，只留下里面的内容。").arg(shownName));
            continue;
        }
        if (const GumboNode* closed = endTags.value(at)) {
            // Name the child that was still open when its parent's end tag came.
            QString open;
            const GumboVector& children = closed->v.element.children;
            for (unsigned i = children.length; i-- > 0 && open.isEmpty();) {
                const auto* child = static_cast<const GumboNode*>(children.data[i]);
                if (child->type == GUMBO_NODE_ELEMENT && leftOpen(child))
                    open = tagName(child);
            }
            if (open.isEmpty())
                continue;
            c.reportBytes(Severity::Error, at, length,
                          QStringLiteral("</%1> 关闭得太早：里面的 <%2> 还没有结束，标签的结束顺序错了，编辑器会自行重排。")
                              .arg(shownName, open));
        } else if (name == "form" && [&] {
                       for (const GumboNode* form : std::as_const(openForms))
                           if (!closedForms.contains(form) && c.offsetOf(form->v.element.original_tag.data) < at) {
                               closedForms.insert(form);
                               return true;
                           }
                       return false;
                   }()) {
            continue;
        } else if (name == "br") {
            c.reportBytes(Severity::Hint, at, length,
                          QStringLiteral("</br> 不是换行的写法：浏览器把它当成 <br>，店铺编辑器却可能删掉它，写成 <br>。"),
                          QStringLiteral("<br>"));
        } else if (isVoid(name)) {
            c.reportBytes(Severity::Hint, at, length,
                          QStringLiteral("</%1> 是多余的：<%1> 没有结束标签，浏览器会忽略它。").arg(shownName));
        } else if (isTablePart(name)) {
            c.reportBytes(Severity::Hint, at, length,
                          QStringLiteral("</%1> 不在表格里：浏览器会丢掉这个标签，只留下里面的内容。").arg(shownName));
        } else {
            c.reportBytes(Severity::Error, at, length,
                          QStringLiteral("多余的结束标签 </%1>：前面没有还开着的 <%1>，编辑器会删掉它，页面结构可能跟着变。")
                              .arg(shownName));
        }
    }
    for (const GumboNode* e : c.elements) {
        if (!leftOpen(e) || closedForms.contains(e))
            continue;
        const GumboStringPiece& tag = e->v.element.original_tag;
        c.reportBytes(Severity::Error, c.offsetOf(tag.data), qsizetype(tag.length),
                      QStringLiteral("<%1> 没有结束标签：编辑器会在它认为合适的地方补上 </%1>，后面的内容可能被套进这个标签里。")
                          .arg(tagName(e)));
    }
}

// "//host/…" and "host/…" addresses: the editor turns them into broken ones.
void noScheme(Context& c) {
    static const QRegularExpression host(
        QStringLiteral("^(www\\.|img\\.|gd\\d\\.|[a-z0-9-]+\\.(taobao|tmall|alicdn|alibaba|aliyun|tbcdn)\\.)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const Address& a : addresses(c)) {
        if (a.kind == Kind::Script || a.value.isEmpty() || !placeholderIn(a.value).isEmpty())
            continue;
        if (a.value.startsWith(u"//")) {
            c.reportBytes(Severity::Error, a.offset, a.length,
                          QStringLiteral("地址“%1”没有写 https:，店铺编辑器会把它改坏：写成完整的 https:// 地址。")
                              .arg(shown(a.value)),
                          a.exact ? u"https:" + a.value : QString());
        } else if (!hasScheme(a.value) && !a.value.startsWith(u'#')) {
            if (host.match(a.value).hasMatch())
                c.reportBytes(Severity::Error, a.offset, a.length,
                              QStringLiteral("地址“%1”少了开头的 https://，浏览器会把它当成淘宝网址下的路径，打不开。")
                                  .arg(shown(a.value)),
                              a.exact ? u"https://" + a.value : QString());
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
                      a.exact ? fixed : QString());
    }
}

// Plain http pictures, frames, videos and style sheets, which an https shop page blocks.
void plainHttp(Context& c) {
    for (const Address& a : addresses(c)) {
        if (!isLoaded(a.kind) || !a.value.startsWith(u"http://", Qt::CaseInsensitive))
            continue;
        const QString fix = a.exact ? u"https://" + a.value.mid(7) : QString();
        // Browsers block frames and style sheets outright; pictures and videos they try over https
        // instead, which fails where the host has no https.
        if (a.kind == Kind::Frame || a.kind == Kind::StyleSheet)
            c.reportBytes(Severity::Error, a.offset, a.length,
                          QStringLiteral("%1地址用的是 http://：店铺页面是 https 的，浏览器会拦下它，改成 https://。")
                              .arg(a.kind == Kind::Frame ? QStringLiteral("框架") : QStringLiteral("样式表")),
                          fix);
        else
            c.reportBytes(Severity::Hint, a.offset, a.length,
                          QStringLiteral("%1地址用的是 http://：店铺页面是 https 的，浏览器会改用 https 去取，"
                                         "图片服务器不支持 https 时就显示不出来，直接写 https:// 更稳妥。")
                              .arg(a.kind == Kind::Picture ? QStringLiteral("图片") : QStringLiteral("视频")),
                          fix);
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

// position:fixed covers the shop's own page; widths beyond the module push out of it.
void layout(Context& c) {
    forEachStyle(c, [&](QByteArrayView css, qsizetype base) {
        forEachDeclaration(css, base, [&](const Declaration& d) {
            const QByteArray name = d.name.toByteArray().toLower();
            QByteArray value = d.value.toByteArray().toLower();
            if (name == "position" && value.startsWith("fixed")) {
                c.reportBytes(Severity::Error, d.offset, d.end - d.offset,
                              QStringLiteral("position:fixed 会让这块内容盖在店铺页面上（店招、导航、旺旺都会被挡住），编辑器也常把它去掉。"));
            } else if (name == "width" || name == "min-width") {
                qsizetype digits = 0;
                while (digits < value.size() && (std::isdigit(uchar(value[digits])) || value[digits] == '.'))
                    ++digits;
                bool ok = false;
                const double px = value.left(digits).toDouble(&ok);
                if (ok && value.mid(digits).trimmed().startsWith("px") && px > c.moduleWidth)
                    c.reportBytes(Severity::Error, d.offset, d.end - d.offset,
                                  QStringLiteral("宽度 %1px 超过了模块的 %2px：多出的部分会撑破页面或被切掉。")
                                      .arg(QString::fromLatin1(value.left(digits)))
                                      .arg(c.moduleWidth));
            }
        });
    });
    forEachAttribute(c, [&](const GumboNode*, const GumboAttribute* attribute) {
        if (QByteArrayView(attribute->name) != "width")
            return;
        bool ok = false;
        const double px = QByteArray(attribute->value).trimmed().toDouble(&ok);
        if (ok && px > c.moduleWidth) {
            const auto [offset, length] = valueSpan(c, attribute);
            c.reportBytes(Severity::Error, offset, length,
                          QStringLiteral("宽度 %1 超过了模块的 %2px：多出的部分会撑破页面或被切掉。")
                              .arg(QString::fromUtf8(attribute->value))
                              .arg(c.moduleWidth));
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

// The shop editor stores GBK: a character it cannot hold turns into "?".
void gbkCharacters(Context& c) {
    const QString& text = c.text;
    if (gbk::canEncode(text))
        return;
    // Asking the converter is slow; a page repeats its characters.
    QHash<char32_t, bool> held;
    auto canHold = [&](char32_t code, QStringView character) {
        auto it = held.find(code);
        if (it == held.end())
            it = held.insert(code, gbk::canEncode(character));
        return it.value();
    };
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype start = i;
        QString refs;
        bool lone = false; // half of a character: nothing to write in its place
        while (i < text.size()) {
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            lone = lone || (!pair && text[i].isSurrogate());
            const qsizetype n = pair ? 2 : 1;
            const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
            if (code < 0x80 || canHold(code, QStringView(text).mid(i, n)))
                break;
            refs += u"&#" + QString::number(quint32(code)) + u';';
            i += n;
        }
        if (i == start) {
            ++i;
            continue;
        }
        c.reportText(Severity::Error, start, i - start,
                     QStringLiteral("“%1”在 GBK 里没有：店铺编辑器按 GBK 保存，它会变成“?”。")
                         .arg(lone ? QStringLiteral("(残缺字符)") : text.mid(start, i - start)),
                     lone ? QString() : refs);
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
    };
    return table;
}

} // namespace vorlik::check
