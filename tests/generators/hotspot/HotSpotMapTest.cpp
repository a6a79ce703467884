/*
 * Pins down, through GoogleTest, how HotSpotMap turns a picture with rectangles into HTML and
 * reads such HTML back. A form helper fills a FormState, with the areas first turned into text by
 * writeAreas, then generate returns an Outcome that holds either the code for the clipboard or a
 * refusal with a message and a field to focus. Map names are drawn at random, so byte comparisons
 * of image maps mostly go through withNameReplaced. The nested kinds namespace repeats this for
 * chat, cart, favourite, coupon and anchor areas, taking the wanted links from the single-purpose
 * widget tools. Pages that the favourites read come from FakeServices.
 */
#include "generators/hotspot/HotSpotMap.h"
#include "common/FakeServices.h"
#include "check/Check.h"
#include "generators/fullscreen/UniversalFullScreen.h"
#include "generators/widgets/AddToCart.h"
#include "generators/widgets/MobileCouponLink.h"
#include "generators/widgets/QrFavourites.h"
#include "generators/widgets/WangwangChat.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace vorlik;
using hotspot::Area;
using hotspot::HotSpotMap;

namespace {

// This is the picture's address, while HotSpotMap::kPicture is the name of the form field that
// takes it. Unqualified uses in the tests mean this address.
const QString kPicture = u"https://img.example.com/banner.jpg"_qs;

// Width and height are text, not numbers, so that a test can also pass what a user might mistype,
// such as "950px". The areas pass through writeAreas, so a test that starts from Area values also
// depends on the text form being read back correctly.
FormState form(const QString& picture, const QString& width, const QString& height, const QList<Area>& areas,
               bool fullScreen = false) {
    FormState f;
    f.setText(HotSpotMap::kPicture, picture);
    f.setText(HotSpotMap::kWidth, width);
    f.setText(HotSpotMap::kHeight, height);
    f.setText(HotSpotMap::kAreas, HotSpotMap::writeAreas(areas));
    f.setChecked(HotSpotMap::kFullScreen, fullScreen);
    return f;
}

// The drawn map name, checked for its shape and replaced by NAME so that the rest compares byte for byte.
QString withNameReplaced(const QString& code) {
    // A name that fits is vorlik_requ_aBc123: the fixed start, three letters in lower, upper,
    // lower case, then three digits. Only the part after the # is captured, because the map's own
    // name attribute carries it without the #.
    static const QRegularExpression name(u"usemap=\"#(vorlik_requ_[a-z][A-Z][a-z][0-9]{3})\""_qs);
    const auto m = name.match(code);
    EXPECT_TRUE(m.hasMatch()) << code.toStdString();
    EXPECT_EQ(code.count(m.captured(1)), 2) << code.toStdString(); // the picture and the map agree
    return QString(code).replace(m.captured(1), u"NAME"_qs);
}

// 通用全屏代码's own container, 1920 x 600, around `inner`.
QString fullScreenOf(const QString& inner) {
    // The container is generated around a marker comment and the inner code is put in afterwards.
    // Whatever the container tool does to its texts therefore can't touch the inner code, which
    // makes this a fair reference for how a wrapped map should look.
    FormState container;
    container.setText(u"宽度编辑框1"_qs, u"1920"_qs);
    container.setText(u"高度编辑框2"_qs, u"600"_qs);
    container.setText(u"全屏代码内容编辑框"_qs, u"<!--x-->"_qs);
    container.setText(u"消除间距"_qs, u"0"_qs);
    return fullscreen::UniversalFullScreen().generate(container).clipboard->replace(u"<!--x-->"_qs, inner);
}

// Areas are stored as left, top, width and height, but the code holds two corners: 10,20 with 100
// x 50 must come out as coords 10,20,110,70. The second case puts an area's corner exactly at
// 950,500, so touching the picture's border is allowed. Line ends are CR LF, and the & in the
// first link stays as typed.
TEST(HotSpotMap, GeneratesTheImageMapByteForByte) {
    struct Case {
        QList<Area> areas;
        QString expected;
    };
    // The head is the same for both cases because they share one picture and size. NAME stands
    // where withNameReplaced puts it, in the picture's usemap and in the map's name.
    const QString head = u"<img src=\"https://img.example.com/banner.jpg\" width=\"950\" height=\"500\" "
                         "usemap=\"#NAME\" border=\"0\">\r\n<map name=\"NAME\">\r\n"_qs;
    const Case cases[] = {
        {{{10, 20, 100, 50, u"https://item.taobao.com/item.htm?id=1&spm=a"_qs, u"_blank"_qs, u"新品"_qs}},
         head + u"<area shape=\"rect\" coords=\"10,20,110,70\" href=\"https://item.taobao.com/item.htm?id=1&spm=a\" "
                "target=\"_blank\" title=\"新品\" style=\"outline:none;\">\r\n</map>"_qs},
        // A missing scheme is put in, an empty target or title leaves its attribute out, a quote is escaped.
        {{{0, 0, 950, 500, u" item.taobao.com/item.htm?id=2 "_qs, QString(), QString()},
          {900, 450, 50, 50, u"//detail.tmall.com/x"_qs, u"_self"_qs, u"说\"明\", 好"_qs}},
         head + u"<area shape=\"rect\" coords=\"0,0,950,500\" href=\"https://item.taobao.com/item.htm?id=2\" "
                "style=\"outline:none;\">\r\n"
                "<area shape=\"rect\" coords=\"900,450,950,500\" href=\"https://detail.tmall.com/x\" target=\"_self\" "
                "title=\"说&quot;明&quot;, 好\" style=\"outline:none;\">\r\n</map>"_qs},
    };
    fakes::FakeServices services;
    HotSpotMap tool;
    for (const Case& c : cases) {
        const Outcome o = tool.generate(form(kPicture, u"950"_qs, u"500"_qs, c.areas), services);
        // A refusal must end the test here, since a refused Outcome has no clipboard and the next
        // line dereferences it.
        ASSERT_FALSE(o.refused()) << o.messages.first().text.toStdString();
        EXPECT_EQ(withNameReplaced(*o.clipboard), c.expected);
        EXPECT_EQ(o.messages.first().text, u"生成热区代码并复制成功！快CTRL+V粘贴到店铺吧！"_qs);
    }
}

// A browser finds a map by its name, so two maps pasted into one page would clash if they shared
// one. Both codes come from the same tool and the same form, and must be equal once the names are
// replaced, which shows that nothing else varies between runs.
TEST(HotSpotMap, EveryGenerationDrawsAFreshName) {
    fakes::FakeServices services;
    HotSpotMap tool;
    const FormState f = form(kPicture, u"950"_qs, u"500"_qs, {{1, 1, 5, 5, u"https://a.example/"_qs, {}, {}}});
    const QString first = *tool.generate(f, services).clipboard;
    const QString second = *tool.generate(f, services).clipboard;
    EXPECT_NE(first, second);
    EXPECT_EQ(withNameReplaced(first), withNameReplaced(second));
}

TEST(HotSpotMap, FullScreenWrapsTheMapInTheUniversalContainer) {
    fakes::FakeServices services;
    // The title holds words that also occur in the Chinese field names of the container tool
    // (消除间距, for one). If the container's text handling reached into the map, this title would
    // change and the comparison below would fail.
    const QList<Area> areas = {{100, 50, 200, 100, u"https://a.example/"_qs, u"_blank"_qs, u"间距 宽度"_qs}};
    // The plain and the wrapped code come from separate generations, so both names are replaced
    // before the two are compared.
    const QString plain =
        withNameReplaced(*HotSpotMap().generate(form(kPicture, u"1920"_qs, u"600"_qs, areas), services).clipboard);
    const QString wrapped = withNameReplaced(
        *HotSpotMap().generate(form(kPicture, u"1920"_qs, u"600"_qs, areas, true), services).clipboard);

    const QString expected = fullScreenOf(plain); // the title's words stay as typed
    EXPECT_EQ(wrapped, expected);
    EXPECT_TRUE(wrapped.contains(u"left:-960px"_qs)) << wrapped.toStdString(); // centred by half the width
}

TEST(HotSpotMap, RefusesNamingWhatIsMissing) {
    // The field area is the zero-based index that refusedArea() reports, or -1 when the refusal
    // concerns no single area. The messages count from 1, so index 1 goes with 第2个热区.
    struct Case {
        FormState form;
        QString message;
        QString focus;
        int area;
    };
    const Area good{0, 0, 10, 10, u"https://a.example/"_qs, {}, {}};
    // Puts raw text into the areas field, bypassing writeAreas, because rows with missing columns
    // or an unknown target can't be expressed as Area values.
    auto withAreasText = [](const QString& text) {
        FormState f = form(kPicture, u"950"_qs, u"500"_qs, {});
        f.setText(HotSpotMap::kAreas, text);
        return f;
    };
    const QString badLink = u"的链接地址只能是 http:// 或 https:// 开头的网络地址"_qs;
    const Case cases[] = {
        {form(u"  "_qs, u"950"_qs, u"500"_qs, {good}), u"请输入图片地址"_qs, HotSpotMap::kPicture, -1},
        {form(u"ftp://img.example.com/a.jpg"_qs, u"950"_qs, u"500"_qs, {good}),
         u"图片地址只能是 http:// 或 https:// 开头的网络地址"_qs, HotSpotMap::kPicture, -1},
        {form(kPicture, {}, {}, {good}), u"图片还没有载入，无法得知图片的尺寸，请检查图片地址"_qs, HotSpotMap::kPicture,
         -1},
        {form(kPicture, u"950px"_qs, u"500"_qs, {good}), u"图片宽度只能是大于0的整数（像素）"_qs, HotSpotMap::kWidth,
         -1},
        {form(kPicture, u"950"_qs, u"500"_qs, {}), u"请先在图片上按住鼠标拖动，画出至少一个热区"_qs,
         HotSpotMap::kCanvas, -1},
        {form(kPicture, u"950"_qs, u"500"_qs, {good, {5, 5, 10, 10, {}, {}, {}}}), u"请输入第2个热区的链接地址"_qs,
         HotSpotMap::kLink, 1},
        {form(kPicture, u"950"_qs, u"500"_qs, {{5, 5, 10, 10, u"javascript:alert(1)"_qs, {}, {}}}),
         u"第1个热区"_qs + badLink, HotSpotMap::kLink, 0},
        {form(kPicture, u"950"_qs, u"500"_qs, {good, good, {5, 5, 10, 10, u"file:///etc/passwd"_qs, {}, {}}}),
         u"第3个热区"_qs + badLink, HotSpotMap::kLink, 2},
        {form(kPicture, u"950"_qs, u"500"_qs, {{900, 0, 51, 10, u"https://a.example/"_qs, {}, {}}}),
         u"第1个热区超出了图片范围（图片为 950×500 像素）"_qs, HotSpotMap::kCanvas, 0},
        {form(kPicture, u"950"_qs, u"500"_qs, {{9, 9, 0, 10, u"https://a.example/"_qs, {}, {}}}),
         u"第1个热区的宽度和高度至少为1像素"_qs, HotSpotMap::kCanvas, 0},
        {withAreasText(u"x,y,width,height,link\n1,2,3\n"_qs),
         u"热区数据有误：第2行应为 x,y,宽度,高度,链接[,打开方式][,标题]"_qs, HotSpotMap::kCanvas, -1},
        {withAreasText(u"1,2,3,4,https://a.example/,_new"_qs),
         u"热区数据有误：第1行的打开方式只能是 _blank、_self、_parent、_top 或不填"_qs, HotSpotMap::kCanvas, -1},
        {withAreasText(u"1,2.5,3,4,https://a.example/"_qs), u"热区数据有误：第1行的位置和尺寸只能是整数"_qs,
         HotSpotMap::kCanvas, -1},
    };
    fakes::FakeServices services;
    for (const Case& c : cases) {
        // A new tool for each case keeps the refused area of the previous case from being mistaken
        // for this one's.
        HotSpotMap tool;
        const Outcome o = tool.generate(c.form, services);
        ASSERT_TRUE(o.refused()) << c.message.toStdString();
        EXPECT_EQ(o.messages.first().text, c.message);
        EXPECT_EQ(o.focus, c.focus) << c.message.toStdString();
        // A refusal must leave the clipboard value unset, not set to an empty string, so a caller
        // can tell that there is nothing to copy.
        EXPECT_FALSE(o.clipboard.has_value());
        EXPECT_EQ(tool.refusedArea(), c.area) << c.message.toStdString();
    }
}

TEST(HotSpotMap, AddressRules) {
    const std::pair<QString, QString> cases[] = {
        {u"https://a.example/x?y=1"_qs, u"https://a.example/x?y=1"_qs},
        {u"  HTTP://A.example/x "_qs, u"HTTP://A.example/x"_qs},
        {u"a.example/x"_qs, u"https://a.example/x"_qs},
        {u"//a.example/x"_qs, u"https://a.example/x"_qs},
        {u"localhost:8080/x"_qs, u"https://localhost:8080/x"_qs},
        {u"javascript:alert(1)"_qs, QString()},
        {u"file:///etc/passwd"_qs, QString()},
        {u"data:text/html,x"_qs, QString()},
        {u"ftp://a.example/"_qs, QString()},
        {u"https://"_qs, QString()},
        {QString(), QString()},
    };
    // A refused address is an empty optional, which value_or turns into an empty string, so an
    // empty second value in the table stands for a refusal.
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(HotSpotMap::webAddress(typed).value_or(QString()), expected) << typed.toStdString();
}

TEST(HotSpotMap, ImportsRectanglesAndNamesWhatItSkips) {
    // The HTML is uneven on purpose: tags and attributes in capitals, single quotes, values
    // without quotes, spaces within coords and an area without a shape. The first picture has no
    // usemap and must be passed over for the one that points to the map.
    const QString code =
        u"<p><img src=\"https://img.example.com/other.jpg\"></p>\n"
        "<IMG SRC='https://img.example.com/banner.jpg' WIDTH=950 HEIGHT=\"500\" usemap=\"#m\" border=0>\n"
        "<map name=\"m\">\n"
        "<area style=\"outline:none;\" shape=\"rect\" coords=\"10,20,110,70\" href=\"https://a.example/?a=1&amp;b=2\" "
        "target=\"_blank\" title=\"说&quot;明\">\n"
        "<area shape=\"circle\" coords=\"50,50,10\" href=\"https://b.example/\">\n"
        "<AREA COORDS=\"300, 200, 250, 150\" HREF='https://c.example/'>\n"
        "<area shape=\"poly\" coords=\"1,1,2,2,3,1\" href=\"https://d.example/\">\n"
        "<area shape=\"rect\" coords=\"1,2,x\" href=\"https://e.example/\">\n"
        "</map>"_qs;
    const hotspot::ImportedMap map = HotSpotMap::importCode(code);
    EXPECT_EQ(map.picture, u"https://img.example.com/banner.jpg"_qs);
    EXPECT_EQ(map.width, 950);
    EXPECT_EQ(map.height, 500);
    // The link's &amp; and the title's &quot; come back decoded. The second area was written with
    // its corners swapped, 300,200,250,150, and must be put in order: left 250, top 150, then
    // 300-250=50 wide and 200-150=50 high. Having no shape attribute, it counts as a rectangle.
    const QList<Area> expected = {{10, 20, 100, 50, u"https://a.example/?a=1&b=2"_qs, u"_blank"_qs, u"说\"明"_qs},
                                  {250, 150, 50, 50, u"https://c.example/"_qs, {}, {}}};
    EXPECT_EQ(map.areas, expected);
    // The numbers count the area tags in the code, including those not imported. The swapped
    // rectangle is the third tag, so the polygon after it is the fourth and the one with
    // unreadable coords is the fifth.
    EXPECT_EQ(map.skipped,
              (QStringList{u"第2个热区是 circle 形状，只能导入矩形，已跳过"_qs,
                           u"第4个热区是 poly 形状，只能导入矩形，已跳过"_qs, u"第5个热区的坐标无法读取，已跳过"_qs}));
}

TEST(HotSpotMap, ImportOfGeneratedCodeGivesTheSameAreas) {
    // The first title holds a quote and a comma, so it has to survive two encodings: the
    // comma-separated areas text on the way in and the HTML attribute on the way out. The last
    // area ends exactly at 950,500, and the second covers the whole picture and so overlaps the
    // others, which must not make the import skip it.
    const QList<Area> areas = {{10, 20, 100, 50, u"https://a.example/?a=1&b=2"_qs, u"_blank"_qs, u"说\"明, 好"_qs},
                               {0, 0, 950, 500, u"https://b.example/"_qs, {}, {}},
                               {940, 490, 10, 10, u"https://c.example/"_qs, u"_top"_qs, u"c"_qs}};
    fakes::FakeServices services;
    // The import must find the picture and its areas inside the full-screen container as well as
    // in bare code.
    for (const bool fullScreen : {false, true}) {
        const Outcome o = HotSpotMap().generate(form(kPicture, u"950"_qs, u"500"_qs, areas, fullScreen), services);
        const hotspot::ImportedMap back = HotSpotMap::importCode(*o.clipboard);
        EXPECT_EQ(back.areas, areas);
        EXPECT_EQ(back.picture, kPicture);
        EXPECT_EQ(back.width, 950);
        EXPECT_EQ(back.height, 500);
        EXPECT_TRUE(back.skipped.isEmpty());
        // And generated again from what was imported, the same bytes come out.
        const Outcome again =
            HotSpotMap().generate(form(back.picture, u"950"_qs, u"500"_qs, back.areas, fullScreen), services);
        EXPECT_EQ(*again.clipboard, *o.clipboard);
    }
}

TEST(HotSpotMap, AreasTextRoundTrips) {
    // A comma in the link, and a leading space, quotes and a comma in the title, would split or
    // trim the row unless writeAreas quotes such values and readAreas undoes it.
    const QList<Area> areas = {{1, 2, 3, 4, u"https://a.example/?x=1,2"_qs, u"_blank"_qs, u" 标题 \"引号\", 逗号"_qs},
                               {5, 6, 7, 8, u"https://b.example/"_qs, {}, {}}};
    QString error;
    EXPECT_EQ(HotSpotMap::readAreas(HotSpotMap::writeAreas(areas), &error), areas) << error.toStdString();
    // A header row, CR LF lines, blank lines and a file without target or title columns.
    EXPECT_EQ(HotSpotMap::readAreas(u"x,y,width,height,link\r\n\r\n5,6,7,8,https://b.example/\r\n"_qs, &error),
              (QList<Area>{{5, 6, 7, 8, u"https://b.example/"_qs, {}, {}}}));
    EXPECT_EQ(HotSpotMap::readAreas(u"1,2,3,4,\"https://a.example/\nx"_qs, &error), std::nullopt);
    EXPECT_EQ(error, u"第1行的引号没有结束"_qs);
}


namespace kinds {

using hotspot::Kind;

const QString kShop = u"https://shop.example/home"_qs;
const QString kItemPage = u"https://item.example/page"_qs;
// Built from the coupon tool's own prefix, so this address stays one that the tool accepts if the
// prefix changes.
const QString kDesktopCoupon = widgets::MobileCouponLink::desktopPrefix() + u"sellerId=1&activityId=2"_qs;

// The attributes of the first tag of that name in the code.
QHash<QString, QString> tagAttributes(const QString& code, const QString& tag) {
    // The space after the tag name matters: without it, a search for a would also stop at <area.
    // The tag is taken to end at the first >, so a value that contains > would be cut short.
    const QString start = code.mid(code.indexOf(u'<' + tag + u' '));
    const QString body = start.left(start.indexOf(u'>'));
    QHash<QString, QString> attrs;
    // Reads only names in lower-case letters with double-quoted values, which is how generate
    // writes them. Of the HTML escapes only &quot; is undone, so other entities stay in the
    // returned values as written.
    static const QRegularExpression attr(u"([a-z]+)=\"([^\"]*)\""_qs);
    for (const auto& m : attr.globalMatch(body))
        attrs.insert(m.captured(1), m.captured(2).replace(u"&quot;"_qs, u"\""_qs));
    return attrs;
}

FormState kindForm(const QList<Area>& areas, const QString& mode = {}, const QString& layout = {}, int width = 950,
                   int height = 500) {
    FormState f = form(kPicture, QString::number(width), QString::number(height), areas);
    // An empty mode or layout leaves its field unset, so the tool's own default is tested and not
    // an empty choice.
    if (!mode.isEmpty())
        f.setText(HotSpotMap::kMode, mode);
    if (!layout.isEmpty())
        f.setText(HotSpotMap::kLayout, layout);
    return f;
}

// The pages hold little more than the ids, 4455 for the shop and 778899 for the item. The same ids
// are typed directly in some areas, so the way through a page and the way through an id can be
// compared.
void servePages(fakes::FakeServices& services) {
    services.pages.insert(kShop, "<script>g_config={shopId=4455;x=1}</script>");
    services.pages.insert(kItemPage, "{itemId:\"778899\",x:1}");
}

// What each tool writes for the same value, from the tool's own generation.
struct Expected {
    // An empty cls or target means that the attribute must be absent, as tagAttributes has no
    // entry for it and value() then gives an empty string.
    QString href, cls, target;
};

// Works out the wanted attributes by running the widget tool that handles the same value, so
// HotSpotMap is held to that tool's output and not to a copy of it in this test. Chat and cart
// areas take their target from the tool's link, whatever the area says. Favourites and coupons
// keep the area's own target, and an anchor has none.
Expected fromTool(const Area& a, fakes::FakeServices& services) {
    FormState f;
    switch (a.kind) {
    case Kind::Chat: {
        f.setText(u"阿里旺旺账号编辑框1"_qs, a.link);
        f.setChecked(u"在线旺旺风格单选框2"_qs, a.secondStyle);
        const auto attrs = tagAttributes(*widgets::WangwangChat().generate(f).clipboard, u"a"_qs);
        return {attrs.value(u"href"_qs), {}, attrs.value(u"target"_qs)};
    }
    case Kind::Cart: {
        f.setText(u"购物车宝贝编辑框1"_qs, a.link);
        // The tool gets a cart picture here, but only the attributes of the link around it are
        // read.
        f.setText(u"购物车图片编辑框2"_qs, u"https://img.example.com/cart.png"_qs);
        const auto attrs = tagAttributes(*widgets::AddToCart().single(f).clipboard, u"a"_qs);
        return {attrs.value(u"href"_qs), attrs.value(u"class"_qs), attrs.value(u"target"_qs)};
    }
    case Kind::ShopFavourite:
    case Kind::ItemFavourite: {
        const bool shop = a.kind == Kind::ShopFavourite;
        const auto link = shop ? widgets::QrFavourites::Link::ShopFavourite : widgets::QrFavourites::Link::ItemFavourite;
        // The page address is used here even where the area holds an id. For the item favourite, a
        // link made from 778899 must therefore equal the one made from the page that contains it.
        f.setText(widgets::QrFavourites::addressBoxOf(link), shop ? kShop : kItemPage);
        return {*widgets::QrFavourites().generate(f, link, services).clipboard, {}, a.target};
    }
    case Kind::Coupon:
        f.setText(u"PC端优惠劵链接编辑框1"_qs, kDesktopCoupon);
        return {*widgets::MobileCouponLink().generate(f).clipboard, {}, a.target};
    case Kind::Anchor:
        return {u"#"_qs + a.link, {}, {}};
    // A plain link has no tool of its own, so it leaves the switch and is returned as typed with
    // its own target.
    case Kind::Link:
        break;
    }
    return {a.link, {}, a.target};
}

// The areas start 100 pixels apart and are 90 wide, so none overlap. The last one ends at
// 610+90=700 and all end at 10+40=50 from the top, so they fit the sizes used below. Area 1, the
// chat with the second style, is looked up by its index in the round-trip test.
const QList<Area> kEveryKind = {
    {10, 10, 90, 40, u"https://a.example/"_qs, u"_blank"_qs, u"链接"_qs},
    {110, 10, 90, 40, u"店主小王"_qs, {}, u"旺旺"_qs, Kind::Chat, true},
    {210, 10, 90, 40, u"https://item.taobao.com/item.htm?id=5"_qs, {}, {}, Kind::Cart},
    {310, 10, 90, 40, kShop, u"_blank"_qs, {}, Kind::ShopFavourite},
    {410, 10, 90, 40, u"778899"_qs, {}, {}, Kind::ItemFavourite},
    {510, 10, 90, 40, kDesktopCoupon, u"_self"_qs, {}, Kind::Coupon},
    {610, 10, 90, 40, u"floor-2"_qs, {}, {}, Kind::Anchor},
};

TEST(HotSpotKinds, EachAreaCarriesWhatItsToolWritesForTheSameValue) {
    fakes::FakeServices services;
    servePages(services);
    for (const QString& mode : {HotSpotMap::kImageMap, HotSpotMap::kPercent}) {
        const Outcome o = HotSpotMap().generate(kindForm(kEveryKind, mode), services);
        ASSERT_FALSE(o.refused()) << o.messages.first().text.toStdString();
        const QString code = *o.clipboard;
        const QString tag = mode == HotSpotMap::kPercent ? u"a"_qs : u"area"_qs;
        // Each area's tag, in order: cut the code at the tags.
        QStringList pieces = code.split(u'<' + tag + u' ');
        // The first piece is the code in front of the first area tag, not an area.
        pieces.removeFirst();
        // The loop below uses one index for both lists, so a missing or extra tag has to stop the
        // test here.
        ASSERT_EQ(pieces.size(), kEveryKind.size()) << code.toStdString();
        for (qsizetype i = 0; i < kEveryKind.size(); ++i) {
            const Area& a = kEveryKind[i];
            // The split removed the opening of the tag, so it is put back for tagAttributes to
            // find. The rest of the piece, up to the next area, does no harm because reading stops
            // at the first >.
            const auto attrs = tagAttributes(u'<' + tag + u' ' + pieces[i], tag);
            const Expected e = fromTool(a, services);
            const std::string what = HotSpotMap::kindName(a.kind).toStdString() + " " + mode.toStdString();
            EXPECT_EQ(attrs.value(u"href"_qs), e.href) << what;
            EXPECT_EQ(attrs.value(u"target"_qs), e.target) << what;
            EXPECT_EQ(attrs.value(u"title"_qs), a.title) << what;
            const QStringList classes = attrs.value(u"class"_qs).split(u' ', Qt::SkipEmptyParts);
            if (!e.cls.isEmpty()) {
                EXPECT_TRUE(classes.contains(e.cls)) << what;
            }
            // In the percent form every area link also carries the footer-more-trigger class, next
            // to the class its tool writes, so the class is looked for in a list. In an image map
            // the attribute must hold the tool's class alone, or be absent.
            if (mode == HotSpotMap::kPercent)
                EXPECT_TRUE(classes.contains(u"footer-more-trigger"_qs)) << what;
            else
                EXPECT_EQ(attrs.value(u"class"_qs), e.cls) << what;
        }
    }
    // A favourite given by its id needs no page.
    fakes::FakeServices offline;
    const QList<Area> byId = {{0, 0, 10, 10, u"4455"_qs, {}, {}, Kind::ShopFavourite}};
    const Outcome o = HotSpotMap().generate(kindForm(byId), offline);
    ASSERT_FALSE(o.refused());
    EXPECT_TRUE(o.clipboard->contains(widgets::QrFavourites::linkFor(widgets::QrFavourites::Link::ShopFavourite, false,
                                                                     u"4455"_qs)));
    // The id in this area is enough to build the link, so the services must see no request.
    // fetchesPages has to agree: false for this list, true for kEveryKind, whose shop favourite is
    // a page address.
    EXPECT_TRUE(offline.requested().isEmpty());
    EXPECT_FALSE(HotSpotMap::fetchesPages(byId));
    EXPECT_TRUE(HotSpotMap::fetchesPages(kEveryKind));
}

TEST(HotSpotKinds, RefusalsNameTheAreaAndTheField) {
    struct Case {
        Area area;
        QString message;
    };
    // Each area here follows a good one, so the messages name the second area and refusedArea
    // gives index 1. That shows the good area before it isn't blamed.
    const Case cases[] = {
        {{0, 0, 10, 10, {}, {}, {}, Kind::Chat}, u"第2个热区：请输入阿里旺旺账号"_qs},
        {{0, 0, 10, 10, {}, {}, {}, Kind::Cart}, u"第2个热区：请输入宝贝链接"_qs},
        {{0, 0, 10, 10, {}, {}, {}, Kind::ShopFavourite}, u"第2个热区：请输入淘宝店铺地址"_qs},
        {{0, 0, 10, 10, {}, {}, {}, Kind::ItemFavourite}, u"第2个热区：请输入淘宝宝贝地址"_qs},
        {{0, 0, 10, 10, u"https://shop.example/none"_qs, {}, {}, Kind::ShopFavourite},
         u"第2个热区：无法从这个地址读取店铺ID：\nhttps://shop.example/none\n请检查店铺地址是否正确（店铺首页地址），然后再试一次。"_qs},
        {{0, 0, 10, 10, {}, {}, {}, Kind::Coupon}, u"第2个热区：请输入优惠劵链接"_qs},
        {{0, 0, 10, 10, u"https://a.example/"_qs, {}, {}, Kind::Coupon},
         u"第2个热区：没有找到电脑端优惠劵地址（"_qs + widgets::MobileCouponLink::desktopPrefix() + u"）"_qs},
        {{0, 0, 10, 10, {}, {}, {}, Kind::Anchor}, u"请输入第2个热区的锚点名称"_qs},
        {{0, 0, 10, 10, u"a b"_qs, {}, {}, Kind::Anchor}, u"第2个热区的锚点名称不能有空格、引号、<、>、# 或 &"_qs},
    };
    // servePages isn't called here, so the shop address in the cases above gives no page with an
    // id in it and leads to the refusal that quotes the address.
    fakes::FakeServices services;
    const Area good{0, 0, 10, 10, u"https://a.example/"_qs, {}, {}};
    for (const Case& c : cases) {
        HotSpotMap tool;
        const Outcome o = tool.generate(kindForm({good, c.area}), services);
        ASSERT_TRUE(o.refused()) << c.message.toStdString();
        EXPECT_EQ(o.messages.first().text, c.message);
        EXPECT_EQ(o.focus, HotSpotMap::kLink);
        EXPECT_EQ(tool.refusedArea(), 1) << c.message.toStdString();
    }
    struct FormCase {
        QString name, value, message;
    };
    const FormCase forms[] = {
        {HotSpotMap::kMode, u"svg"_qs, u"写法只能是 图片映射 或 百分比定位"_qs},
        {HotSpotMap::kLayout, u"淘宝960"_qs, u"布局只能是 "_qs + HotSpotMap::layoutNames().join(u'、')},
        {HotSpotMap::kAreas, u"x,y,width,height,kind,account\n1,1,5,5,微信,abc"_qs,
         u"热区数据有误：第2行的类型只能是 链接、旺旺、加入购物车、收藏店铺、收藏宝贝、优惠券、锚点"_qs},
        {HotSpotMap::kAreas, u"x,y,width,height,kind,account,style\n1,1,5,5,旺旺,abc,3"_qs,
         u"热区数据有误：第2行的旺旺风格只能是 1 或 2"_qs},
        {HotSpotMap::kAreas, u"x,y,width,height,colour\n1,1,5,5,red"_qs,
         u"热区数据有误：第1行的列名“colour”不认识（可用：x,y,width,height,link,target,title,kind,account,style,item,shop,coupon,anchor）"_qs},
    };
    for (const FormCase& c : forms) {
        FormState f = kindForm({good});
        f.setText(c.name, c.value);
        const Outcome o = HotSpotMap().generate(f, services);
        ASSERT_TRUE(o.refused()) << c.message.toStdString();
        EXPECT_EQ(o.messages.first().text, c.message);
    }
}

// generate -> import -> generate gives the same bytes, for every way of writing, layout and kind.
TEST(HotSpotKinds, EveryModeKindAndLayoutRoundTrips) {
    fakes::FakeServices services;
    servePages(services);
    for (const QString& mode : {HotSpotMap::kImageMap, HotSpotMap::kPercent})
        for (const QString& layout : HotSpotMap::layoutNames())
            for (const bool fullScreen : {false, true}) {
                // Full screen is combined only with layouts that have no fixed width, for which
                // layoutWidth gives 0.
                if (fullScreen && HotSpotMap::layoutWidth(layout) != 0)
                    continue;
                // The picture gets the layout's own width, so nothing is scaled and the width read
                // back can be compared directly. A layout without one uses 800, which still holds
                // the last area ending at 700. The height follows the end of the name: 店招950×120
                // gives 120, while 全屏1920 ends in 920 and gets 500.
                const int width = HotSpotMap::layoutWidth(layout) ? HotSpotMap::layoutWidth(layout) : 800;
                const int height = layout.endsWith(u"150"_qs) ? 150 : layout.endsWith(u"120"_qs) ? 120 : 500;
                FormState f = kindForm(kEveryKind, mode, layout, width, height);
                f.setChecked(HotSpotMap::kFullScreen, fullScreen);
                const std::string what = mode.toStdString() + " " + layout.toStdString() + (fullScreen ? " 全屏" : "");
                const Outcome o = HotSpotMap().generate(f, services);
                ASSERT_FALSE(o.refused()) << what << o.messages.first().text.toStdString();
                const hotspot::ImportedMap back = HotSpotMap::importCode(*o.clipboard);
                EXPECT_EQ(back.mode, mode) << what;
                EXPECT_EQ(back.layout, layout) << what;
                EXPECT_EQ(back.fullScreen, fullScreen) << what;
                EXPECT_EQ(back.width, width) << what;
                EXPECT_TRUE(back.skipped.isEmpty()) << what;
                ASSERT_EQ(back.areas.size(), kEveryKind.size()) << what;
                // Only the chat area is compared as a whole here. The other areas are covered by
                // their number and by the second generation at the end of the loop.
                EXPECT_EQ(back.areas[1], kEveryKind[1]) << what; // the chat account decoded, its style
                FormState again;
                QString error;
                // On a form without fields set, assign may fail only for a name that the form
                // doesn't know. A known field that rejects its imported value fails the test.
                for (const auto& [name, value] : back.formValues())
                    ASSERT_TRUE(again.assign(name, value, &error) || again.field(name) == nullptr) << error.toStdString();
                // Full screen is a checkbox, so its text "1" has to become a checked state, while
                // the other values go in as text.
                for (const auto& [name, value] : back.formValues())
                    if (name == HotSpotMap::kFullScreen)
                        again.setChecked(name, value == u"1");
                    else
                        again.setText(name, value);
                // The size is taken from the import's own numbers, because generate refuses a form
                // without width and height.
                again.setText(HotSpotMap::kWidth, QString::number(back.width));
                again.setText(HotSpotMap::kHeight, QString::number(back.height));
                const Outcome twice = HotSpotMap().generate(again, services);
                ASSERT_FALSE(twice.refused()) << what << twice.messages.first().text.toStdString();
                EXPECT_EQ(*twice.clipboard, *o.clipboard) << what;
            }
}

TEST(HotSpotKinds, PercentFormByteForByteAndThroughTheSnippetCheck) {
    fakes::FakeServices services;
    // The percentages are shares of the 950 x 500 picture, with up to four decimals and no
    // trailing zeros. The first area gives 10/950=1.0526%, 20/500=4%, 100/950=10.5263% and
    // 50/500=10%. The second, only 3 x 7, shows that small areas keep their precision:
    // 3/950=0.3158%. Its target _blank comes from the cart link, as the area names none.
    const QList<Area> areas = {{10, 20, 100, 50, u"https://a.example/"_qs, u"_blank"_qs, {}},
                               {1, 1, 3, 7, u"https://item.taobao.com/item.htm?id=5"_qs, {}, {}, Kind::Cart}};
    const Outcome o = HotSpotMap().generate(kindForm(areas, HotSpotMap::kPercent, {}, 950, 500), services);
    ASSERT_FALSE(o.refused());
    EXPECT_EQ(*o.clipboard,
              u"<div class=\"footer-more-trigger sn-simple-logo\" style=\"position:relative;left:auto;top:auto;"
              "width:950px;max-width:100%;padding:0;border:0;\">\r\n"
              "<img src=\"https://img.example.com/banner.jpg\" width=\"950\" height=\"500\" "
              "style=\"display:block;width:100%;height:auto;\" border=\"0\">\r\n"
              "<a class=\"footer-more-trigger sn-simple-logo\" href=\"https://a.example/\" target=\"_blank\" "
              "style=\"position:absolute;left:1.0526%;top:4%;width:10.5263%;height:10%;display:block;\"></a>\r\n"
              "<a class=\"J_CartPluginTrigger footer-more-trigger sn-simple-logo\" "
              "href=\"https://item.taobao.com/item.htm?id=5\" target=\"_blank\" "
              "style=\"position:absolute;left:0.1053%;top:0.2%;width:0.3158%;height:1.4%;display:block;\"></a>\r\n"
              "</div>"_qs);
    for (const QString& layout : HotSpotMap::layoutNames()) {
        const int width = HotSpotMap::layoutWidth(layout) ? HotSpotMap::layoutWidth(layout) : 950;
        for (const QString& mode : {HotSpotMap::kImageMap, HotSpotMap::kPercent}) {
            const Outcome made = HotSpotMap().generate(kindForm(areas, mode, layout, width, 500), services);
            const auto findings = check::run(*made.clipboard, width == 750 ? 950 : width);
            // GoogleTest evaluates the streamed text only when the check fails. The list then
            // holds at least one finding, so first() has something to return.
            EXPECT_FALSE(check::hasErrors(findings))
                << layout.toStdString() << " " << mode.toStdString() << " " << findings.first().message.toStdString();
        }
    }
}

TEST(HotSpotLayouts, ScaleThePictureAndItsAreasAndWrapSignsAndFullScreen) {
    fakes::FakeServices services;
    const QList<Area> areas = {{100, 40, 200, 100, u"https://a.example/"_qs, {}, {}}};
    // A 1900 px picture on the 950 layout: half the size, named with both widths.
    const Outcome half = HotSpotMap().generate(kindForm(areas, {}, u"淘宝950"_qs, 1900, 300), services);
    ASSERT_FALSE(half.refused());
    EXPECT_TRUE(half.clipboard->contains(u"width=\"950\" height=\"150\""_qs)) << half.clipboard->toStdString();
    // The factor is 950/1900=0.5, and it applies to the corners as well as to the picture:
    // 100,40,300,140 becomes 50,20,150,70.
    EXPECT_TRUE(half.clipboard->contains(u"coords=\"50,20,150,70\""_qs));
    EXPECT_EQ(half.messages.first().text, u"生成热区代码并复制成功！快CTRL+V粘贴到店铺吧！\n图片宽 1900 像素，淘宝950 按 950 像素显示：图片和热区按比例缩放"_qs);
    // The picture of the layout's own width: the code of today's default.
    EXPECT_EQ(withNameReplaced(*HotSpotMap().generate(kindForm(areas, {}, u"淘宝950"_qs), services).clipboard),
              withNameReplaced(*HotSpotMap().generate(kindForm(areas), services).clipboard));

    // These areas start higher than the ones above because the sign is only 120 high: 10+100=110
    // fits, while 40+100=140 would be refused as outside the picture.
    const QList<Area> signAreas = {{100, 10, 200, 100, u"https://a.example/"_qs, {}, {}}};
    // A refusal becomes an empty string here, so the checks below fail with a message and no empty
    // optional is dereferenced.
    const QString sign120 =
        HotSpotMap().generate(kindForm(signAreas, {}, u"店招950×120"_qs, 950, 120), services).clipboard.value_or(QString());
    EXPECT_TRUE(sign120.startsWith(u"<div style=\"width:950px;height:120px;overflow:hidden;\">\r\n<img "_qs))
        << sign120.toStdString();
    // Only the sign 150 high brings a style block that hides the navigation class. In the 120 one,
    // nothing may be hidden.
    EXPECT_FALSE(sign120.contains(u"display:none"_qs));
    const QString sign150 =
        HotSpotMap().generate(kindForm(signAreas, {}, u"店招950×150"_qs, 950, 150), services).clipboard.value_or(QString());
    EXPECT_TRUE(sign150.startsWith(u"<style>\r\n.tshop-pbsm-shop-nav-ch{display:none;}\r\n</style>\r\n"
                                   "<div style=\"width:950px;height:150px;overflow:hidden;\">"_qs));

    const QString full =
        HotSpotMap().generate(kindForm(areas, {}, u"全屏1920"_qs, 960, 300), services).clipboard.value_or(QString());
    // section cuts out the text before the marker, which is the container's opening part. The
    // picture is doubled from 960 x 300 to 1920 x 600, the very size fullScreenOf uses, so the two
    // openings can match.
    EXPECT_TRUE(withNameReplaced(full).startsWith(fullScreenOf(u"<!--x-->"_qs).section(u"<!--x-->"_qs, 0, 0)))
        << full.toStdString();
    // The corners double with the picture: 100,40,300,140 becomes 200,80,600,280.
    EXPECT_TRUE(full.contains(u"coords=\"200,80,600,280\""_qs));
}

TEST(HotSpotImport, NamesAreasOutsideOverlappingOrWithOddLinks) {
    const hotspot::ImportedMap map = HotSpotMap::importCode(
        u"<img src=\"https://img.example.com/a.png\" width=\"100\" height=\"50\" usemap=\"#m\"><map name=\"m\">"
        "<area shape=\"rect\" coords=\"0,0,40,40\" href=\"https://a.example/\">"
        "<area shape=\"rect\" coords=\"30,10,60,30\" href=\"javascript:alert(1)\">"
        "<area shape=\"rect\" coords=\"90,40,120,60\" href=\"ftp://a.example/\"></map>"_qs);
    // Doubtful areas are kept and described in notes, unlike unreadable shapes, which are left out
    // and listed in skipped. The user can then correct them after the import.
    EXPECT_EQ(map.areas.size(), 3);
    // The third area runs from 90 to 120 on a picture 100 wide, so it is outside. The first and
    // second share the part from 30 to 40 across and 10 to 30 down. Notes on single areas come
    // first, in area order, and the overlap of a pair comes last.
    EXPECT_EQ(map.notes, (QStringList{u"第2个热区的链接不是 http:// 或 https:// 地址：javascript:alert(1)"_qs,
                                      u"第3个热区超出了图片范围（图片为 100×50 像素）"_qs,
                                      u"第3个热区的链接不是 http:// 或 https:// 地址：ftp://a.example/"_qs,
                                      u"第1个和第2个热区重叠"_qs}));
}

TEST(HotSpotKinds, AreasTextWithKindsRoundTripsAndReadsNamedColumns) {
    QString error;
    // The text must carry the kind and the chat style along with the position, as the default kind
    // and style would not equal this list.
    EXPECT_EQ(HotSpotMap::readAreas(HotSpotMap::writeAreas(kEveryKind), &error), kEveryKind) << error.toStdString();
    // Columns in any order, the value in its kind's column.
    const auto read = HotSpotMap::readAreas(
        u"kind,x,y,width,height,account,style,anchor,link\n旺旺,1,2,3,4,小王,2,,\n锚点,5,6,7,8,,,top,\n,9,9,9,9,,,,https://a.example/\n"_qs,
        &error);
    ASSERT_TRUE(read) << error.toStdString();
    // The header decides what a column means, so the value is found under account, anchor or link
    // depending on the kind. Style 2 sets the second chat style, and the last row, with an empty
    // kind, is read as a plain link.
    EXPECT_EQ(*read, (QList<Area>{{1, 2, 3, 4, u"小王"_qs, {}, {}, Kind::Chat, true},
                                  {5, 6, 7, 8, u"top"_qs, {}, {}, Kind::Anchor},
                                  {9, 9, 9, 9, u"https://a.example/"_qs, {}, {}}}));
}

} // namespace kinds
} // namespace
