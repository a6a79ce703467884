/*
 * Turns a picture and a list of areas into HTML, as an image map or as links placed in percent,
 * and reads such HTML back. generate checks the form, parses the area text with readAreas, gets a
 * link for each area from build, writes the tags and wraps them for the layout. importCode goes
 * the other way, with recognise finding the kind of a link and unwrap the layout. Areas are in
 * pixels of the picture's own size, and generate scales them for a map. While an area is being
 * refused, m_refusedArea holds its index.
 */
#include "generators/hotspot/HotSpotMap.h"

#include "framework/Services.h"
#include "framework/Text.h"
#include "generators/fullscreen/UniversalFullScreen.h"
#include "generators/video/HotSpotBorderRemover.h"
#include "generators/widgets/AddToCart.h"
#include "generators/widgets/MobileCouponLink.h"
#include "generators/widgets/PageIds.h"
#include "generators/widgets/QrFavourites.h"
#include "generators/widgets/WangwangChat.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace vorlik::hotspot {
namespace {

// Line end of the generated HTML; writeAreas joins its rows with a bare "\n" instead.
const QString kLineEnd = QStringLiteral("\r\n");
// The empty entry lets an area go without a target; readAreas refuses a target that is not in this
// list.
const QStringList kTargets = {QString(), QStringLiteral("_blank"), QStringLiteral("_self"), QStringLiteral("_parent"),
                              QStringLiteral("_top")};

// The inline style the border remover gives every area tag, so that a generated map and a map passed
// through 消除热点边框 look the same when clicked.
QString noOutlineAttribute() {
    // The constant also carries the start of the tag. Without it, mapTag can append the rest
    // behind the attributes it has written itself.
    QString style = video::HotSpotBorderRemover::kNoOutline;
    return style.remove(QStringLiteral("<area "));
}

// A double quote would end the attribute early; everything else the seller typed stays as typed.
QString attribute(const QString& value) {
    return QString(value).replace(u'"', QStringLiteral("&quot;"));
}

// "&amp;" is decoded last. Done first, it would turn "&amp;lt;" into "&lt;" and the next step into
// "<", where the right result is the text "&lt;".
QString decodeEntities(QString value) {
    return value.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// Records of comma-separated fields; fields in double quotes may hold commas, line breaks and doubled
// quotes. Each record keeps the line it starts on.
struct Record {
    int line = 0;
    QStringList fields;
};

// Walks the text once, with quoted telling whether commas and line breaks are data. A quote opens
// a quoted field only where nothing but blanks came before it in the field, so a"b keeps its
// quote. Text that ends inside quotes gives an error and no records.
std::optional<QList<Record>> splitCsv(const QString& text, QString* error) {
    QList<Record> records;
    Record current{1, {}};
    QString field;
    bool quoted = false, fieldStarted = false;
    int line = 1;
    auto endRecord = [&] {
        // The last field of a row has no comma behind it, so it is added here: "1,2," gives three
        // fields, the last one empty.
        if (fieldStarted || !current.fields.isEmpty() || !field.isEmpty())
            current.fields.append(field);
        // An empty line or one of blanks alone gives no record, but its line still counts for
        // later messages.
        if (!(current.fields.size() == 1 && current.fields.first().trimmed().isEmpty()) && !current.fields.isEmpty())
            records.append(current);
        current = Record{line, {}};
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Two quotes inside a quoted field stand for one; the extra step of i skips the
            // second, which would otherwise close the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // Line breaks inside quotes count too, so the records that follow report the line
                // they really start on.
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            current.fields.append(field);
            field.clear();
            fieldStarted = true;
        } else if (c == u'\n') {
            // Counted before endRecord, which stamps the next record with the current line.
            ++line;
            endRecord();
        } else if (c != u'\r') {
            // A "\r" outside quotes is left out, so CRLF and LF text read alike.
            field += c;
        }
    }
    // The message names the line where the unfinished record starts, not the end of the text where
    // the missing quote shows.
    if (quoted) {
        *error = QStringLiteral("第%1行的引号没有结束").arg(current.line);
        return std::nullopt;
    }
    endRecord();
    return records;
}

// The counterpart of splitCsv. Plain values go out as they are; those with commas, quotes, line
// breaks or outer blanks are quoted with inner quotes doubled, so a"b becomes "a""b".
QString csvField(const QString& value) {
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r') &&
        value.trimmed() == value)
        return value;
    return u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A size box: a whole number of pixels above 0, or nothing.
std::optional<int> pixels(const QString& text) {
    // An empty box, "0", "12.5" and "950px" all give nothing, so a caller that must tell an empty
    // box from a wrong one has to look at the text itself.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? std::optional<int>(value) : std::nullopt;
}

// Collects name and value pairs from the inside of a tag under lower-case names. The first of two
// attributes with the same name counts, as in HTML. An attribute without "=" is not collected.
QHash<QString, QString> attributes(const QString& tagBody) {
    static const QRegularExpression attr(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    QHash<QString, QString> values;
    for (auto it = attr.globalMatch(tagBody); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1).toLower();
        if (!values.contains(name))
            values.insert(name, decodeEntities(m.captured(2) + m.captured(3) + m.captured(4)));
    }
    return values;
}

struct LayoutInfo {
    QString name;
    int width = 0;      // 0: the picture's own
    int signHeight = 0; // the shop sign's box, 0 for none
    bool fullScreen = false;
};

// The first entry is the default that layoutOf and importCode fall back on, so it has to stay the
// one at the picture's own size. Some of the names are written out again in unwrap and importCode
// and must be changed there as well.
const QList<LayoutInfo>& layouts() {
    static const QList<LayoutInfo> table = {
        {QStringLiteral("图片原尺寸"), 0, 0, false},      {QStringLiteral("淘宝950"), 950, 0, false},
        {QStringLiteral("天猫990"), 990, 0, false},        {QStringLiteral("基础版750"), 750, 0, false},
        {QStringLiteral("全屏1920"), 1920, 0, true},       {QStringLiteral("店招950×120"), 950, 120, false},
        {QStringLiteral("店招950×150"), 950, 150, false},
    };
    return table;
}

// An empty or unknown name gives the first layout; generate refuses unknown names before it comes
// here. The reference stays valid because the table is static.
const LayoutInfo& layoutOf(const QString& name) {
    for (const LayoutInfo& l : layouts())
        if (l.name == name)
            return l;
    return layouts().first();
}

// The sign that is as tall as sign and navigation together takes the navigation's place: the shop's
// own navigation module is hidden, so that the links drawn where it was are the ones that show.
const QString kHideNavigation = QStringLiteral("<style>\r\n.tshop-pbsm-shop-nav-ch{display:none;}\r\n</style>");

// unwrap recognises a shop sign by exactly this text, so its pattern must change along with it.
QString signBox(int height) {
    return QStringLiteral("<div style=\"width:950px;height:%1px;overflow:hidden;\">").arg(height);
}

// Each kind's name, its CSV column and what its value box asks for.
struct KindInfo {
    Kind kind;
    QString name, column, label;
};

// A column has to occur in kColumns, because writeAreas uses its index there as a slot. Two kinds
// share "item", so the column alone does not tell the kind. The first entry is what infoOf falls
// back on.
const QList<KindInfo>& kinds() {
    static const QList<KindInfo> table = {
        {Kind::Link, QStringLiteral("链接"), QStringLiteral("link"), QStringLiteral("链接地址")},
        {Kind::Chat, QStringLiteral("旺旺"), QStringLiteral("account"), QStringLiteral("旺旺账号")},
        {Kind::Cart, QStringLiteral("加入购物车"), QStringLiteral("item"), QStringLiteral("宝贝链接")},
        {Kind::ShopFavourite, QStringLiteral("收藏店铺"), QStringLiteral("shop"), QStringLiteral("店铺地址或ID")},
        {Kind::ItemFavourite, QStringLiteral("收藏宝贝"), QStringLiteral("item"), QStringLiteral("宝贝地址或ID")},
        {Kind::Coupon, QStringLiteral("优惠券"), QStringLiteral("coupon"), QStringLiteral("优惠券链接")},
        {Kind::Anchor, QStringLiteral("锚点"), QStringLiteral("anchor"), QStringLiteral("锚点名称")},
    };
    return table;
}

const KindInfo& infoOf(Kind kind) {
    for (const KindInfo& k : kinds())
        if (k.kind == kind)
            return k;
    return kinds().first();
}

// The order is part of the format. The first four are the numbers, the first seven make up the row
// without a header, and both readAreas and writeAreas count on these positions.
const QStringList kColumns = {QStringLiteral("x"),       QStringLiteral("y"),       QStringLiteral("width"),
                              QStringLiteral("height"),  QStringLiteral("link"),    QStringLiteral("target"),
                              QStringLiteral("title"),   QStringLiteral("kind"),    QStringLiteral("account"),
                              QStringLiteral("style"),   QStringLiteral("item"),    QStringLiteral("shop"),
                              QStringLiteral("coupon"),  QStringLiteral("anchor")};

// A number of a percent position: rounded to 4 decimals, written without trailing zeros.
QString percent(double part, int whole) {
    // 1 of 3 gives 33.3333%. whole must not be 0; generate passes sizes that pixels has found to
    // be above 0.
    return text::fromNumber(std::round(part * 100.0 / whole * 10000.0) / 10000.0) + u'%';
}

// Rounds to the nearest pixel, halves away from zero: 5 at a factor of 0.5 gives 3.
int scaled(int value, double factor) {
    return int(std::lround(value * factor));
}

// An anchor's name goes after "#" in a link and into a name attribute: nothing that ends either.
bool anchorName(const QString& name) {
    static const QRegularExpression ok(QStringLiteral("^[^\\s\"'<>#&]+$"));
    return ok.match(name).hasMatch();
}

// The pieces of one area's link: its address and what its tool puts beside it.
struct Built {
    // The target here is the one to write. It may come from the area or from the tool that made
    // the link, and an empty one leaves the attribute out.
    QString href, cls, target;
};

// What a tool's refusal says: its message, or its note where it only tells.
QString saidBy(const Outcome& o) {
    return o.messages.isEmpty() ? o.notes.value(0) : o.messages.first().text;
}

// Plain digits are used as the id without a request. Otherwise the page behind the address is
// fetched and searched, and an empty result comes with the reason in refusal. fetchesPages tests
// the same condition and has to follow a change here.
QString favouriteId(const Area& a, Services& services, QString* refusal) {
    const bool shop = a.kind == Kind::ShopFavourite;
    const QString value = a.link.trimmed();
    if (const QString id = widgets::ids::digitsOnly(value); !id.isEmpty())
        return id; // an id typed or read back from a link made here
    const QByteArray page = services.httpGet(value);
    const QString id = shop ? widgets::ids::shopId(page) : widgets::ids::itemId(page);
    if (id.isEmpty())
        *refusal = (shop ? widgets::ids::unreadableShopId(value, HotSpotMap::kLink)
                         : widgets::ids::unreadableItemId(value, HotSpotMap::kLink)).messages.value(0).text;
    return id;
}

// The link of one area, or the message of its tool's refusal.
std::optional<Built> build(const Area& a, const QString& which, Services& services, QString* refusal) {
    using widgets::QrFavourites;
    // The cases share one contract: they return the pieces of the link, or fill refusal and return
    // nothing. which names the area at the start of the message or inside it.
    switch (a.kind) {
    case Kind::Link: {
        if (a.link.trimmed().isEmpty()) {
            *refusal = QStringLiteral("请输入") + which + QStringLiteral("的链接地址");
            return std::nullopt;
        }
        // The address comes back trimmed and with a scheme added where none was typed, so the tag
        // gets this one and not a.link.
        const auto link = HotSpotMap::webAddress(a.link);
        if (!link) {
            *refusal = which + QStringLiteral("的链接地址只能是 http:// 或 https:// 开头的网络地址");
            return std::nullopt;
        }
        return Built{*link, {}, a.target};
    }
    case Kind::Chat: {
        FormState form; // the chat tool's own check on its own box
        form.setText(QStringLiteral("阿里旺旺账号编辑框1"), a.link);
        if (const Outcome o = widgets::WangwangChat().generate(form); o.refused()) {
            *refusal = which + u"：" + saidBy(o);
            return std::nullopt;
        }
        // The chat link brings its own target; the area's is not used, in line with takesTarget.
        const auto chat = widgets::WangwangChat::chatLink(a.link, a.secondStyle);
        return Built{chat.href, {}, chat.target};
    }
    case Kind::Cart: {
        if (a.link.isEmpty()) {
            // The tool is run on an empty form for the sake of its message about the missing link.
            FormState form;
            *refusal = which + u"：" + saidBy(widgets::AddToCart().single(form));
            return std::nullopt;
        }
        const auto cart = widgets::AddToCart::buttonLink(a.link);
        return Built{cart.href, cart.cls, cart.target};
    }
    case Kind::ShopFavourite:
    case Kind::ItemFavourite: {
        const auto link = a.kind == Kind::ShopFavourite ? QrFavourites::Link::ShopFavourite
                                                        : QrFavourites::Link::ItemFavourite;
        FormState form;
        form.setText(QrFavourites::addressBoxOf(link), a.link);
        // This check looks at the text of the box; whether an id can be found is settled below by
        // favouriteId, which may need a request.
        if (const auto refused = QrFavourites().check(form, link)) {
            *refusal = which + u"：" + saidBy(*refused);
            return std::nullopt;
        }
        QString unreadable;
        const QString id = favouriteId(a, services, &unreadable);
        if (id.isEmpty()) {
            *refusal = which + u"：" + unreadable;
            return std::nullopt;
        }
        return Built{QrFavourites::linkFor(link, false, id), {}, a.target};
    }
    case Kind::Coupon: {
        FormState form;
        form.setText(QStringLiteral("PC端优惠劵链接编辑框1"), a.link);
        const QString value = a.link.trimmed();
        // Whether the address is a coupon's is judged by the result: the converted address has to
        // start with the mobile prefix.
        const QString mobile = widgets::MobileCouponLink::converted(value);
        if (value.isEmpty() || !mobile.startsWith(widgets::MobileCouponLink::mobilePrefix())) {
            // Empty, or no coupon address: the converter's own refusal, up to what it says of copying.
            QString said = saidBy(widgets::MobileCouponLink().generate(form));
            // The closing bracket itself is kept, and a message without one stays whole.
            if (const qsizetype end = said.indexOf(u'）'); end >= 0)
                said.truncate(end + 1);
            *refusal = which + u"：" + said;
            return std::nullopt;
        }
        return Built{mobile, {}, a.target};
    }
    case Kind::Anchor:
        if (a.link.trimmed().isEmpty()) {
            *refusal = QStringLiteral("请输入") + which + QStringLiteral("的锚点名称");
            return std::nullopt;
        }
        if (!anchorName(a.link.trimmed())) {
            *refusal = which + QStringLiteral("的锚点名称不能有空格、引号、<、>、# 或 &");
            return std::nullopt;
        }
        // Points to a place in the page, so it carries no target. recognise takes the "#" off
        // again.
        return Built{u'#' + a.link.trimmed(), {}, {}};
    }
    return std::nullopt;
}

// The attributes after the address, in the order both forms write them.
QString extraAttributes(const Built& b, const Area& a) {
    // The class is left to the callers: mapTag writes it as an attribute of its own, while the
    // percent form has to join it with the classes it already has.
    QString out;
    if (!b.target.isEmpty())
        out += QStringLiteral(" target=\"") + attribute(b.target) + u'"';
    if (!a.title.isEmpty())
        out += QStringLiteral(" title=\"") + attribute(a.title) + u'"';
    return out;
}

// One area tag of an image map, at the coordinates the picture is shown with.
QString mapTag(int x1, int y1, int x2, int y2, const Built& b, const Area& a) {
    // The numbers are filled in before the address is appended. Were it the other way round, arg
    // would take a "%1" inside a percent-encoded address for a place marker.
    QString tag = QStringLiteral("<area shape=\"rect\" coords=\"%1,%2,%3,%4\" href=\"").arg(x1).arg(y1).arg(x2).arg(y2) +
                  attribute(b.href) + u'"' + extraAttributes(b, a);
    if (!b.cls.isEmpty())
        tag += QStringLiteral(" class=\"") + attribute(b.cls) + u'"';
    return tag + u' ' + noOutlineAttribute() + u'>';
}

// The full-width container of 通用全屏代码 for a picture of that size, as the text before and after its
// content: the code goes in after the container is filled, so that words of the container's template in a
// title stay as typed. Nothing when the container refuses.
std::optional<std::pair<QString, QString>> fullScreenContainer(const QString& width, const QString& height) {
    // The marker begins with "<", so the container tool accepts it as content. Its place in the
    // result then splits the code into the text before and after.
    const QString stand = QStringLiteral("<!--hotspot-map-->");
    FormState wrap;
    wrap.setText(QStringLiteral("宽度编辑框1"), width);
    wrap.setText(QStringLiteral("高度编辑框2"), height);
    wrap.setText(QStringLiteral("全屏代码内容编辑框"), stand);
    wrap.setText(QStringLiteral("消除间距"), QStringLiteral("0"));
    const Outcome wrapped = fullscreen::UniversalFullScreen().generate(wrap);
    // A refusal or a result without clipboard text gives nothing, which callers have to handle.
    if (wrapped.refused() || !wrapped.clipboard)
        return std::nullopt;
    return std::pair{wrapped.clipboard->section(stand, 0, 0), wrapped.clipboard->section(stand, 1)};
}

// The layout the wrapper around the code tells, with the code inside it.
struct Unwrapped {
    // A shop sign fills layout alone, a full-width container fills fullScreen and width, and code
    // without a known wrapper leaves the defaults.
    QString layout;
    bool fullScreen = false;
    int width = 0;
};

Unwrapped unwrap(const QString& code) {
    Unwrapped u;
    // Found wherever it stands in the code, since generate may put a style block in front of the
    // sign's box.
    static const QRegularExpression sign(QStringLiteral("<div style=\"width:950px;height:(\\d+)px;overflow:hidden;\">"));
    if (const auto m = sign.match(code); m.hasMatch()) {
        // A height other than 150 counts as the 120 sign.
        u.layout = m.captured(1) == u"150" ? QStringLiteral("店招950×150") : QStringLiteral("店招950×120");
        return u;
    }
    // The full-width container of 通用全屏代码: the same code made again for the width it states.
    static const QRegularExpression width(QStringLiteral("width:(\\d+)px;height:(\\d+)px;"));
    const auto m = width.match(code);
    if (!m.hasMatch())
        return u;
    // The container is built again from the first pair of sizes in the code and compared, so its
    // template need not be described here a second time.
    const auto container = fullScreenContainer(m.captured(1), m.captured(2));
    if (!container)
        return u;
    const auto& [before, after] = *container;
    // Trimmed on both sides, because code that was copied around may have gained or lost blank
    // space at its ends.
    if (code.trimmed().startsWith(before.trimmed()) && code.trimmed().endsWith(after.trimmed())) {
        u.fullScreen = true;
        u.width = m.captured(1).toInt();
    }
    return u;
}

// A link read back: its kind, and the value the area's box gets.
void recognise(Area& a, const QString& href, const QString& cls) {
    using widgets::QrFavourites;
    // A plain link is the starting point and remains the result when none of the patterns below
    // fits.
    a.kind = Kind::Link;
    a.link = href;
    const QStringList classes = cls.split(u' ', Qt::SkipEmptyParts);
    // The tool is asked for a button to learn its class. A cart is told by that class and not by
    // its address, which stays in link whole. The percent form writes more classes beside it,
    // hence the split.
    const auto cart = widgets::AddToCart::buttonLink(QStringLiteral("\x01"));
    if (!cart.cls.isEmpty() && classes.contains(cart.cls)) {
        a.kind = Kind::Cart;
        return;
    }
    // A bare "#" names no anchor and stays a plain link.
    if (href.startsWith(u'#') && href.size() > 1) {
        a.kind = Kind::Anchor;
        a.link = href.mid(1);
        return;
    }
    for (const bool second : {false, true}) {
        // The account is the only part that differs between two chat links of one style.
        const QString marker = QStringLiteral("\x01");
        const QString sample = widgets::WangwangChat::chatLink(marker, second).href;
        const QString encoded = widgets::WangwangChat::encodeAccount(marker);
        const QString before = sample.section(encoded, 0, 0), after = sample.section(encoded, 1);
        // Longer than both parts together, so the account in the middle is not empty and the start
        // and end do not share characters.
        if (href.size() > before.size() + after.size() && href.startsWith(before) && href.endsWith(after)) {
            const QString middle = href.mid(before.size(), href.size() - before.size() - after.size());
            const QString account = QString::fromUtf8(QByteArray::fromPercentEncoding(middle.toLatin1()));
            // Decoding and encoding again must give the same text; otherwise the area would later
            // produce a different address than the one read, and the link is left to the tests
            // below.
            if (widgets::WangwangChat::encodeAccount(account) == middle) {
                a.kind = Kind::Chat;
                a.link = account;
                a.secondStyle = second;
                return;
            }
        }
    }
    for (const auto link : {QrFavourites::Link::ShopFavourite, QrFavourites::Link::ItemFavourite}) {
        const QString sample = QrFavourites::linkFor(link, false, QStringLiteral("\x01"));
        const QString before = sample.section(u'\x01', 0, 0), after = sample.section(u'\x01', 1);
        if (href.startsWith(before) && href.endsWith(after)) {
            // What stands between the fixed parts must yield an id of digits, or the address is
            // not taken for a favourite.
            const QString id = widgets::ids::digitsOnly(href.mid(before.size(), href.size() - before.size() - after.size()));
            if (!id.isEmpty()) {
                a.kind = link == QrFavourites::Link::ShopFavourite ? Kind::ShopFavourite : Kind::ItemFavourite;
                a.link = id;
                return;
            }
        }
    }
    if (href.startsWith(widgets::MobileCouponLink::mobilePrefix()))
        a.kind = Kind::Coupon;
}

} // namespace




QStringList HotSpotMap::layoutNames() {
    QStringList names;
    for (const LayoutInfo& l : layouts())
        names.append(l.name);
    return names;
}

int HotSpotMap::layoutWidth(const QString& layout) {
    return layoutOf(layout).width;
}

// Empty when nothing is scaled: the layout keeps the picture's size, the picture's width is
// unknown, or both widths agree. A picture 1200 wide in a layout of 950 gets the note.
QString HotSpotMap::widthNote(const QString& layout, int pictureWidth) {
    const LayoutInfo& l = layoutOf(layout);
    if (l.width == 0 || pictureWidth <= 0 || pictureWidth == l.width)
        return {};
    return QStringLiteral("图片宽 %1 像素，%2 按 %3 像素显示：图片和热区按比例缩放")
        .arg(pictureWidth)
        .arg(l.name)
        .arg(l.width);
}

QString HotSpotMap::kindName(Kind kind) {
    return infoOf(kind).name;
}

// An empty name means a plain link, which lets rows without a kind column through. The names from
// kinds must match exactly, the English words in either case, and an unknown word gives nothing.
std::optional<Kind> HotSpotMap::kindNamed(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return Kind::Link;
    static const QList<std::pair<QString, Kind>> words = {
        {QStringLiteral("link"), Kind::Link},     {QStringLiteral("chat"), Kind::Chat},
        {QStringLiteral("cart"), Kind::Cart},     {QStringLiteral("shop"), Kind::ShopFavourite},
        {QStringLiteral("item"), Kind::ItemFavourite}, {QStringLiteral("coupon"), Kind::Coupon},
        {QStringLiteral("anchor"), Kind::Anchor},
    };
    for (const KindInfo& k : kinds())
        if (k.name == n)
            return k.kind;
    for (const auto& [word, kind] : words)
        if (n.compare(word, Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

QString HotSpotMap::valueLabel(Kind kind) {
    return infoOf(kind).label;
}

// Must agree with build: the kinds left out here get a target from their tool or none at all.
bool HotSpotMap::takesTarget(Kind kind) {
    return kind != Kind::Chat && kind != Kind::Cart && kind != Kind::Anchor;
}

// Tells beforehand whether build would ask for a page: a favourite whose text is neither empty nor
// plain digits.
bool HotSpotMap::fetchesPages(const QList<Area>& areas) {
    return std::any_of(areas.begin(), areas.end(), [](const Area& a) {
        return (a.kind == Kind::ShopFavourite || a.kind == Kind::ItemFavourite) && !a.link.trimmed().isEmpty() &&
               widgets::ids::digitsOnly(a.link.trimmed()).isEmpty();
    });
}

// The place that an anchor area's "#name" link jumps to. The name is trimmed as in build, so both
// sides match.
QString HotSpotMap::anchorCode(const QString& name) {
    return QStringLiteral("<a name=\"") + attribute(name.trimmed()) + QStringLiteral("\"></a>");
}

// Gives an empty list when there are no areas. A missing mode or layout becomes the default one.
// The picture's width and height are not among the values.
QList<std::pair<QString, QString>> ImportedMap::formValues() const {
    if (areas.isEmpty())
        return {};
    return {{HotSpotMap::kPicture, picture},
            {HotSpotMap::kMode, mode.isEmpty() ? HotSpotMap::kImageMap : mode},
            {HotSpotMap::kLayout, layout.isEmpty() ? HotSpotMap::layoutNames().first() : layout},
            {HotSpotMap::kFullScreen, fullScreen ? QStringLiteral("1") : QStringLiteral("0")},
            {HotSpotMap::kAreas, HotSpotMap::writeAreas(areas)}};
}

// Scales the edges and takes the sizes from their difference, so that areas that touch still do.
// At half size, two areas 5 wide at 0 and 5 share the edge 5, which becomes 3 for both; scaling
// the widths alone would make the second reach 6 instead of 5. An empty size on either side
// returns the areas unchanged.
QList<Area> HotSpotMap::rescaled(const QList<Area>& areas, QSize from, QSize to) {
    if (from.isEmpty() || to.isEmpty() || from == to)
        return areas;
    const double fx = double(to.width()) / from.width(), fy = double(to.height()) / from.height();
    QList<Area> out = areas;
    for (Area& a : out) {
        // The far edges are worked out before a.x and a.y are overwritten below.
        const int x2 = scaled(a.x + a.width, fx), y2 = scaled(a.y + a.height, fy);
        a.x = scaled(a.x, fx);
        a.y = scaled(a.y, fy);
        // An area that shrinks to nothing keeps one pixel, since generate refuses sizes below 1.
        a.width = std::max(1, x2 - a.x);
        a.height = std::max(1, y2 - a.y);
    }
    return out;
}

// Collects remarks and changes nothing. Without a known picture size the test against the
// picture's borders is left out.
QStringList HotSpotMap::problems(const QList<Area>& areas, int width, int height) {
    QStringList said;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const Area& a = areas[i];
        if (width > 0 && height > 0 &&
            (a.x < 0 || a.y < 0 || a.x + a.width > width || a.y + a.height > height))
            said.append(QStringLiteral("第%1个热区超出了图片范围（图片为 %2×%3 像素）").arg(i + 1).arg(width).arg(height));
        if (a.kind == Kind::Link && !webAddress(a.link))
            said.append(QStringLiteral("第%1个热区的链接不是 http:// 或 https:// 地址：%2").arg(i + 1).arg(a.link));
    }
    for (qsizetype i = 0; i < areas.size(); ++i)
        for (qsizetype j = i + 1; j < areas.size(); ++j) {
            const Area &a = areas[i], &b = areas[j];
            // The strict comparison lets areas touch: one from 0 to 50 and one starting at 50 do
            // not overlap.
            if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
                said.append(QStringLiteral("第%1个和第%2个热区重叠").arg(i + 1).arg(j + 1));
        }
    return said;
}

std::optional<QString> HotSpotMap::webAddress(const QString& typed) {
    QString address = typed.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    if (address.startsWith(QStringLiteral("//")))
        address.prepend(QStringLiteral("https:"));
    else if (!address.contains(QStringLiteral("://")) && !otherScheme.match(address).hasMatch())
        address.prepend(QStringLiteral("https://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return address;
}

// Uses the area's own coordinates without scaling, and takes the link as given without the checks
// that build makes.
QString HotSpotMap::areaTag(const Area& a, const QString& link) {
    return mapTag(a.x, a.y, a.x + a.width, a.y + a.height, Built{link, {}, a.target}, a);
}

// Reads two forms: rows by position with five to seven fields, or rows by name below a header
// line. The first error ends the reading, with its line number in error and no areas returned.
std::optional<QList<Area>> HotSpotMap::readAreas(const QString& csv, QString* error) {
    const auto records = splitCsv(csv, error);
    if (!records)
        return std::nullopt;
    QList<Area> areas;
    QHash<QString, int> named; // column name -> index, from a header line
    int header = 0;
    for (qsizetype r = 0; r < records->size(); ++r) {
        const Record& record = records->at(r);
        const QStringList& f = record.fields;
        // A row of data starts with a number, so a column name in its first field marks a header.
        if (r == 0 && kColumns.contains(f.first().trimmed().toLower())) {
            for (qsizetype c = 0; c < f.size(); ++c) {
                const QString name = f[c].trimmed().toLower();
                if (!kColumns.contains(name)) {
                    *error = QStringLiteral("第%1行的列名“%2”不认识（可用：%3）")
                                 .arg(record.line)
                                 .arg(f[c].trimmed(), kColumns.join(u','));
                    return std::nullopt;
                }
                named.insert(name, int(c));
            }
            for (const char* needed : {"x", "y", "width", "height"})
                if (!named.contains(QString::fromLatin1(needed))) {
                    *error = QStringLiteral("第%1行缺少 %2 列").arg(record.line).arg(QString::fromLatin1(needed));
                    return std::nullopt;
                }
            // A header of the first seven columns in their place reads as before (a short row is refused).
            bool inPlace = f.size() <= 7;
            for (qsizetype c = 0; inPlace && c < f.size(); ++c)
                inPlace = named.value(kColumns[c], -1) == c;
            // An empty named sends the rows below to reading by position, with the limit of five
            // to seven fields.
            if (inPlace)
                named.clear();
            header = int(f.size());
            continue;
        }
        auto column = [&](const QString& name) {
            if (named.isEmpty()) {
                const qsizetype at = kColumns.indexOf(name);
                // By position there are seven columns, so the later ones, kind among them, read as
                // empty. value() also gives an empty text where a row is too short.
                return at < 7 ? f.value(at) : QString();
            }
            return named.contains(name) ? f.value(named.value(name)) : QString();
        };
        // More fields than names usually means an unquoted comma, which would shift the values
        // after it. A shorter row is let through, its missing fields being empty.
        if (!named.isEmpty() && f.size() > header) {
            *error = QStringLiteral("第%1行的列比第一行的列名多").arg(record.line);
            return std::nullopt;
        }
        if (named.isEmpty() && (f.size() < 5 || f.size() > 7)) {
            *error = QStringLiteral("第%1行应为 x,y,宽度,高度,链接[,打开方式][,标题]").arg(record.line);
            return std::nullopt;
        }
        int numbers[4];
        for (int k = 0; k < 4; ++k) {
            bool ok = false;
            numbers[k] = column(kColumns[k]).trimmed().toInt(&ok);
            if (!ok) {
                *error = QStringLiteral("第%1行的位置和尺寸只能是整数").arg(record.line);
                return std::nullopt;
            }
        }
        const auto kind = kindNamed(column(QStringLiteral("kind")));
        if (!kind) {
            QStringList names;
            for (const KindInfo& k : kinds())
                names.append(k.name);
            *error = QStringLiteral("第%1行的类型只能是 %2").arg(record.line).arg(names.join(u'、'));
            return std::nullopt;
        }
        const QString own = infoOf(*kind).column;
        // The kind's own column comes first, and the link column steps in when it is missing or
        // blank. A chat row with an empty account and a filled link takes the link's text as
        // account.
        QString value = named.contains(own) ? column(own) : QString();
        if (value.trimmed().isEmpty())
            value = column(QStringLiteral("link"));
        Area area{numbers[0], numbers[1], numbers[2], numbers[3], value.trimmed(),
                  column(QStringLiteral("target")).trimmed(), column(QStringLiteral("title")), *kind};
        const QString style = column(QStringLiteral("style")).trimmed();
        if (!style.isEmpty() && style != u"1" && style != u"2") {
            *error = QStringLiteral("第%1行的旺旺风格只能是 1 或 2").arg(record.line);
            return std::nullopt;
        }
        // A valid style on a row of another kind is accepted and ignored.
        area.secondStyle = *kind == Kind::Chat && style == u"2";
        if (!kTargets.contains(area.target)) {
            *error = QStringLiteral("第%1行的打开方式只能是 _blank、_self、_parent、_top 或不填").arg(record.line);
            return std::nullopt;
        }
        areas.append(area);
    }
    return areas;
}

// A list of plain links is written without a header, in seven columns; one area of another kind
// switches the whole text to a header with the full set of columns. readAreas takes both forms. An
// empty list gives an empty text.
QString HotSpotMap::writeAreas(const QList<Area>& areas) {
    const bool linksOnly =
        std::all_of(areas.begin(), areas.end(), [](const Area& a) { return a.kind == Kind::Link; });
    QStringList lines;
    if (!linksOnly)
        lines.append(kColumns.join(u','));
    for (const Area& a : areas) {
        QString line = QString(QStringLiteral("%1,%2,%3,%4,").arg(a.x).arg(a.y).arg(a.width).arg(a.height));
        if (linksOnly) {
            lines.append(line + csvField(a.link) + u',' + a.target + u',' + csvField(a.title));
            continue;
        }
        // Holds the columns after the four numbers, hence the 4 taken off in put. Slots that are
        // not set stay empty, so the rows keep the header's width.
        QStringList rest(kColumns.size() - 4);
        auto put = [&](const QString& column, const QString& value) { rest[kColumns.indexOf(column) - 4] = csvField(value); };
        put(QStringLiteral("kind"), kindName(a.kind));
        put(infoOf(a.kind).column, a.link);
        put(QStringLiteral("target"), a.target);
        put(QStringLiteral("title"), a.title);
        if (a.kind == Kind::Chat)
            put(QStringLiteral("style"), a.secondStyle ? QStringLiteral("2") : QStringLiteral("1"));
        lines.append(line + rest.join(u','));
    }
    return lines.join(u'\n');
}

// Goes through the tags in one pass. Area tags become areas at once, while positioned links wait
// because their percentages need the picture's size. What cannot be read is listed in skipped, and
// the rest is still imported.
ImportedMap HotSpotMap::importCode(const QString& code) {
    static const QRegularExpression tag(QStringLiteral("<(img|area|a)\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression place(
        QStringLiteral("\\b(left|top|width|height)\\s*:\\s*(-?[0-9.]+)\\s*%"), QRegularExpression::CaseInsensitiveOption);
    ImportedMap map;
    bool pictureWithMap = false;
    int number = 0;
    struct Positioned {
        // -1 marks a value the style does not state in percent, which the test below rejects.
        double box[4] = {-1, -1, -1, -1};
        Area area;
    };
    QList<Positioned> positioned; // the percent form's links, placed once the picture's size is known
    for (auto it = tag.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QHash<QString, QString> attrs = attributes(m.captured(2));
        const QString name = m.captured(1).toLower();
        if (name == u"img") {
            // The picture the map belongs to wins over any other picture in the code.
            const bool hasMap = attrs.contains(QStringLiteral("usemap"));
            if (!pictureWithMap && (hasMap || map.picture.isEmpty())) {
                map.picture = attrs.value(QStringLiteral("src")).trimmed();
                map.width = pixels(attrs.value(QStringLiteral("width"))).value_or(0);
                map.height = pixels(attrs.value(QStringLiteral("height"))).value_or(0);
                pictureWithMap = hasMap;
            }
            continue;
        }
        if (name == u"a") {
            // A positioned link of the percent form; other links (a chat button's, a plain one) are no area.
            Positioned p;
            const QString style = attrs.value(QStringLiteral("style"));
            if (!style.contains(QStringLiteral("absolute")))
                continue;
            for (auto pm = place.globalMatch(style); pm.hasNext();) {
                const auto v = pm.next();
                const int k = QStringList{QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("width"), QStringLiteral("height")}.indexOf(v.captured(1).toLower());
                p.box[k] = v.captured(2).toDouble();
            }
            // Left and top may be 0, while a width or height of 0 leaves nothing to click.
            if (p.box[0] < 0 || p.box[1] < 0 || p.box[2] <= 0 || p.box[3] <= 0)
                continue;
            recognise(p.area, attrs.value(QStringLiteral("href")).trimmed(), attrs.value(QStringLiteral("class")));
            if (takesTarget(p.area.kind)) // the others bring their own
                p.area.target = attrs.value(QStringLiteral("target")).trimmed();
            p.area.title = attrs.value(QStringLiteral("title"));
            positioned.append(p);
            continue;
        }
        // Skipped tags count as well, so the number in a message is the tag's place in the code.
        ++number;
        const QString shape = attrs.value(QStringLiteral("shape")).trimmed().toLower();
        if (!shape.isEmpty() && shape != u"rect" && shape != u"rectangle") { // a rectangle when it says nothing
            map.skipped.append(QStringLiteral("第%1个热区是 %2 形状，只能导入矩形，已跳过").arg(number).arg(shape));
            continue;
        }
        // There must be exactly four numbers; the loop stops at the first one that cannot be read.
        const QStringList coords = attrs.value(QStringLiteral("coords")).split(u',');
        double c[4] = {};
        bool ok = coords.size() == 4;
        for (int k = 0; ok && k < 4; ++k)
            c[k] = coords[k].trimmed().toDouble(&ok);
        if (!ok) {
            map.skipped.append(QStringLiteral("第%1个热区的坐标无法读取，已跳过").arg(number));
            continue;
        }
        // The corners may come in either order: "300,200,100,50" gives x 100, y 50, width 200 and
        // height 150.
        const int x1 = int(std::lround(std::min(c[0], c[2]))), x2 = int(std::lround(std::max(c[0], c[2])));
        const int y1 = int(std::lround(std::min(c[1], c[3]))), y2 = int(std::lround(std::max(c[1], c[3])));
        Area area{x1, y1, x2 - x1, y2 - y1, {}, attrs.value(QStringLiteral("target")).trimmed(),
                  attrs.value(QStringLiteral("title"))};
        recognise(area, attrs.value(QStringLiteral("href")).trimmed(), attrs.value(QStringLiteral("class")));
        // The target of these kinds is settled by build when code is made again.
        if (!takesTarget(area.kind))
            area.target.clear();
        map.areas.append(area);
    }
    // Positioned links are used when no area tag gave an area, so code that holds both is read as
    // an image map.
    if (!positioned.isEmpty() && map.areas.isEmpty()) {
        map.mode = kPercent;
        if (map.width > 0 && map.height > 0) {
            for (Positioned& p : positioned) {
                // Edges are rounded and sizes taken from their difference, as in rescaled. In a
                // picture 800 wide, left 10% and width 25% give the edges 80 and 280, so a width
                // of 200.
                const int x = int(std::lround(p.box[0] * map.width / 100)), y = int(std::lround(p.box[1] * map.height / 100));
                p.area.x = x;
                p.area.y = y;
                p.area.width = int(std::lround((p.box[0] + p.box[2]) * map.width / 100)) - x;
                p.area.height = int(std::lround((p.box[1] + p.box[3]) * map.height / 100)) - y;
                map.areas.append(p.area);
            }
        } else {
            map.skipped.append(QStringLiteral("代码没有写出图片的宽度和高度，按百分比定位的 %1 个热区无法换算，已跳过")
                                   .arg(positioned.size()));
        }
    } else if (!map.areas.isEmpty()) {
        map.mode = kImageMap;
    }
    const Unwrapped wrapper = unwrap(code);
    map.layout = wrapper.layout;
    if (wrapper.fullScreen) {
        if (wrapper.width == 1920)
            map.layout = QStringLiteral("全屏1920");
        else
            map.fullScreen = true;
    }
    if (map.layout.isEmpty())
        for (const LayoutInfo& l : layouts())
            if (l.width == map.width && l.signHeight == 0 && !l.fullScreen && l.width > 0) {
                map.layout = l.name; // the picture shown at a layout's width: that layout gives the same code
                break;
            }
    if (map.layout.isEmpty())
        map.layout = layouts().first().name;
    // These are remarks on areas that have been imported; none is dropped for them.
    map.notes = problems(map.areas, map.width, map.height);
    return map;
}

Outcome HotSpotMap::generate(const FormState& form, Services& services) {
    // Cleared first, so that a refusal about the form does not point to an area from an earlier
    // run.
    m_refusedArea = -1;
    // The draw counter changes the seed even when two calls fall on the same tick. Maps on one
    // page need different names, because an image finds its map by name.
    text::Lcg rng(services.tickCount() + 7919u * m_draws++);
    const QString name = text::randomClassName(kNamePrefix, rng);

    if (form.text(kPicture).trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("请输入图片地址"), kPicture);
    const auto picture = webAddress(form.text(kPicture));
    if (!picture)
        return Outcome::refuse(QStringLiteral("图片地址只能是 http:// 或 https:// 开头的网络地址"), kPicture);
    // Catches a size that was typed but cannot be used; an empty box passes and is met below by
    // the message that the picture has not loaded.
    for (const QString& box : {kWidth, kHeight})
        if (!form.text(box).trimmed().isEmpty() && !pixels(form.text(box)))
            return Outcome::refuse((box == kWidth ? QStringLiteral("图片宽度") : QStringLiteral("图片高度")) +
                                       QStringLiteral("只能是大于0的整数（像素）"),
                                   box);
    const auto width = pixels(form.text(kWidth));
    const auto height = pixels(form.text(kHeight));
    if (!width || !height)
        return Outcome::refuse(QStringLiteral("图片还没有载入，无法得知图片的尺寸，请检查图片地址"), kPicture);
    const QString modeText = form.text(kMode);
    if (!modeText.isEmpty() && modeText != kImageMap && modeText != kPercent)
        return Outcome::refuse(QStringLiteral("写法只能是 %1 或 %2").arg(kImageMap, kPercent), kMode);
    // An empty mode is let through above and means the image map.
    const bool inPercent = modeText == kPercent;
    const QString layoutText = form.text(kLayout);
    if (!layoutText.isEmpty() && !layoutNames().contains(layoutText))
        return Outcome::refuse(QStringLiteral("布局只能是 ") + layoutNames().join(u'、'), kLayout);
    const LayoutInfo& layout = layoutOf(layoutText);

    QString error;
    const auto areas = readAreas(form.text(kAreas), &error);
    if (!areas)
        return Outcome::refuse(QStringLiteral("热区数据有误：") + error, kCanvas);
    if (areas->isEmpty())
        return Outcome::refuse(QStringLiteral("请先在图片上按住鼠标拖动，画出至少一个热区"), kCanvas);

    // The picture as the layout shows it; the areas are drawn on the picture and go along.
    const int shownWidth = layout.width > 0 ? layout.width : *width;
    // A picture of 1200 by 600 in a layout of 950 gives a factor of about 0.79 and a shown height
    // of 475; an area at x 120 then moves to 95.
    const double factor = double(shownWidth) / *width;
    const int shownHeight = layout.width > 0 ? std::max(1, scaled(*height, factor)) : *height;

    QStringList tags;
    for (qsizetype i = 0; i < areas->size(); ++i) {
        const Area& a = areas->at(i);
        const QString which = QStringLiteral("第%1个热区").arg(i + 1);
        // Set before the checks, so that a return from inside the loop leaves the index of the
        // refused area, counted from 0. It is cleared once the loop is through.
        m_refusedArea = int(i);
        if (a.width < 1 || a.height < 1)
            return Outcome::refuse(which + QStringLiteral("的宽度和高度至少为1像素"), kCanvas);
        // Compared with the picture's own size, since the areas are not scaled yet.
        if (a.x < 0 || a.y < 0 || a.x + a.width > *width || a.y + a.height > *height)
            return Outcome::refuse(
                which + QStringLiteral("超出了图片范围（图片为 %1×%2 像素）").arg(*width).arg(*height), kCanvas);
        QString refusal;
        // May fetch a page for a favourite. The first refusal ends the run, so later areas are not
        // looked at.
        const auto built = build(a, which, services, &refusal);
        if (!built)
            return Outcome::refuse(refusal, kLink);
        const QString extra = extraAttributes(*built, a);
        if (inPercent) {
            QString cls = QStringLiteral("footer-more-trigger sn-simple-logo");
            // Goes into the same attribute, because a tag's second class attribute would be
            // ignored.
            if (!built->cls.isEmpty())
                cls.prepend(built->cls + u' ');
            // Percentages come from the picture's own size; the layout's factor would cancel out
            // of them.
            tags.append(QStringLiteral("<a class=\"") + attribute(cls) + QStringLiteral("\" href=\"") +
                        attribute(built->href) + u'"' + extra + QStringLiteral(" style=\"position:absolute;left:") +
                        percent(a.x, *width) + QStringLiteral(";top:") + percent(a.y, *height) +
                        QStringLiteral(";width:") + percent(a.width, *width) + QStringLiteral(";height:") +
                        percent(a.height, *height) + QStringLiteral(";display:block;\"></a>"));
            continue;
        }
        // The far edges are scaled rather than the sizes, so that touching areas still touch after
        // rounding.
        tags.append(mapTag(scaled(a.x, factor), scaled(a.y, factor), scaled(a.x + a.width, factor),
                           scaled(a.y + a.height, factor), *built, a));
    }
    m_refusedArea = -1;

    QString code;
    if (inPercent) {
        // The box is as wide as the picture shows, narrower when the module is; the picture fills it and
        // the links are placed in percent of it. The shop editor keeps positions on its footer trigger.
        code = QStringLiteral("<div class=\"footer-more-trigger sn-simple-logo\" style=\"position:relative;left:auto;"
                              "top:auto;width:%1px;max-width:100%;padding:0;border:0;\">")
                   .arg(shownWidth) +
               kLineEnd + QStringLiteral("<img src=\"") + attribute(*picture) +
               QStringLiteral("\" width=\"%1\" height=\"%2\" style=\"display:block;width:100%;height:auto;\" border=\"0\">")
                   .arg(shownWidth)
                   .arg(shownHeight) +
               kLineEnd + tags.join(kLineEnd) + kLineEnd + QStringLiteral("</div>");
    } else {
        // The image and the map must carry the same name, or the areas would not respond.
        code = QStringLiteral("<img src=\"") + attribute(*picture) +
               QStringLiteral("\" width=\"%1\" height=\"%2\" usemap=\"#").arg(shownWidth).arg(shownHeight) + name +
               QStringLiteral("\" border=\"0\">") + kLineEnd + QStringLiteral("<map name=\"") + name +
               QStringLiteral("\">") + kLineEnd + tags.join(kLineEnd) + kLineEnd + QStringLiteral("</map>");
    }

    // The check box counts at the picture's own size; layouts with a width of their own decide for
    // themselves.
    if (layout.fullScreen || (layout.width == 0 && form.checked(kFullScreen))) {
        // The full-width container of 通用全屏代码, centred by half the picture's width.
        const auto container = fullScreenContainer(QString::number(shownWidth), QString::number(shownHeight));
        if (!container)
            return Outcome::refuse(QStringLiteral("全屏代码生成失败"), kCanvas);
        code = container->first + code + container->second;
    } else if (layout.signHeight > 0) {
        code = signBox(layout.signHeight) + kLineEnd + code + kLineEnd + QStringLiteral("</div>");
        // The style block stands in front of the sign's box, not inside it.
        if (layout.signHeight > 120)
            code = kHideNavigation + kLineEnd + code;
    }
    QString message = QStringLiteral("生成热区代码并复制成功！快CTRL+V粘贴到店铺吧！");
    if (const QString note = widthNote(layout.name, *width); !note.isEmpty())
        message += u'\n' + note;
    return Outcome::deliver(code, message);
}

} // namespace vorlik::hotspot
