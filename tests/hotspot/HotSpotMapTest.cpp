/*
 * Drives the image-map generator from both ends: a form goes in and HTML or a refusal comes out,
 * and pasted HTML or areas text is read back into areas. The form helper builds the input for
 * nearly every test, with the areas stored as text, so generating also exercises that text format.
 * The map name is drawn while generating, so tests that compare code with a fixed text first put
 * NAME in its place. Refusals are checked by message, by the control to focus and by the index of
 * the area at fault.
 */
#include "generators/hotspot/HotSpotMap.h"
#include "common/FakeServices.h"
#include "generators/fullscreen/UniversalFullScreen.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace vorlik;
using hotspot::Area;
using hotspot::HotSpotMap;

namespace {

const QString kPicture = u"https://img.example.com/banner.jpg"_qs;

// Nothing is checked here, so a test can pass a blank address or a width such as "950px" on
// purpose. Areas travel through writeAreas and reach the generator as text, as the form has no
// list of its own for them.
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
    // Matches a fixed prefix, three letters in lower, upper, lower case and three digits, for
    // example vorlik_requ_aBc123. Being static, the pattern is built on the first call and then
    // reused.
    static const QRegularExpression name(u"usemap=\"#(vorlik_requ_[a-z][A-Z][a-z][0-9]{3})\""_qs);
    const auto m = name.match(code);
    // EXPECT and not ASSERT, because a fatal assertion can only return from a void function and
    // this one returns a string.
    EXPECT_TRUE(m.hasMatch()) << code.toStdString();
    EXPECT_EQ(code.count(m.captured(1)), 2) << code.toStdString(); // the picture and the map agree
    return QString(code).replace(m.captured(1), u"NAME"_qs);
}

TEST(HotSpotMap, GeneratesTheImageMapByteForByte) {
    struct Case {
        QList<Area> areas;
        QString expected;
    };
    // Both cases use the same picture and size, so they share this opening. The line ends are CR
    // LF, and the expected text ends right after the closing map tag with no line break.
    const QString head = u"<img src=\"https://img.example.com/banner.jpg\" width=\"950\" height=\"500\" "
                         "usemap=\"#NAME\" border=\"0\">\r\n<map name=\"NAME\">\r\n"_qs;
    // Areas hold a corner and a size while coords hold two corners: 10,20 with 100×50 becomes
    // 10,20,110,70. In the second case 900+50 and 450+50 land exactly on 950 and 500, so an area
    // touching the picture's edge is accepted. The ampersand in a link stays as typed.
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
        // Fatal, because the next line dereferences the clipboard, which a refusal leaves without
        // a value.
        ASSERT_FALSE(o.refused()) << o.messages.first().text.toStdString();
        EXPECT_EQ(withNameReplaced(*o.clipboard), c.expected);
        EXPECT_EQ(o.messages.first().text, u"生成热区代码并复制成功！快CTRL+V粘贴到店铺吧！"_qs);
    }
}

// The pattern above admits 26·26·26·1000 = 17,576,000 names; the test asks that two draws in a row
// differ and that nothing else in the code does.
TEST(HotSpotMap, EveryGenerationDrawsAFreshName) {
    fakes::FakeServices services;
    HotSpotMap tool;
    const FormState f = form(kPicture, u"950"_qs, u"500"_qs, {{1, 1, 5, 5, u"https://a.example/"_qs, {}, {}}});
    const QString first = *tool.generate(f, services).clipboard;
    const QString second = *tool.generate(f, services).clipboard;
    EXPECT_NE(first, second);
    EXPECT_EQ(withNameReplaced(first), withNameReplaced(second));
}

// The expected text is built in two steps: the container generator runs on a placeholder comment,
// then the plain map takes the placeholder's place. The map goes in after the container's own
// substitutions, so they cannot touch the title, and any change the tool makes to it shows up as a
// difference.
TEST(HotSpotMap, FullScreenWrapsTheMapInTheUniversalContainer) {
    fakes::FakeServices services;
    const QList<Area> areas = {{100, 50, 200, 100, u"https://a.example/"_qs, u"_blank"_qs, u"间距 宽度"_qs}};
    const QString plain =
        withNameReplaced(*HotSpotMap().generate(form(kPicture, u"1920"_qs, u"600"_qs, areas), services).clipboard);
    const QString wrapped = withNameReplaced(
        *HotSpotMap().generate(form(kPicture, u"1920"_qs, u"600"_qs, areas, true), services).clipboard);

    // The same width and height as the hot-spot form, entered under the container tool's own
    // control names.
    FormState container;
    container.setText(u"宽度编辑框1"_qs, u"1920"_qs);
    container.setText(u"高度编辑框2"_qs, u"600"_qs);
    container.setText(u"全屏代码内容编辑框"_qs, u"<!--x-->"_qs);
    container.setText(u"消除间距"_qs, u"0"_qs);
    const QString expected = fullscreen::UniversalFullScreen().generate(container).clipboard->replace(
        u"<!--x-->"_qs, plain); // the title's words stay as typed
    EXPECT_EQ(wrapped, expected);
    // 1920 / 2 = 960, so the offset is -960px.
    EXPECT_TRUE(wrapped.contains(u"left:-960px"_qs)) << wrapped.toStdString(); // centred by half the width
}

TEST(HotSpotMap, RefusesNamingWhatIsMissing) {
    // The area index counts from 0 while the messages count from 1: the message about the 2nd area
    // goes with index 1. It is -1 when the refusal concerns the picture, the size, a missing area
    // or unreadable areas text.
    struct Case {
        FormState form;
        QString message;
        QString focus;
        int area;
    };
    const Area good{0, 0, 10, 10, u"https://a.example/"_qs, {}, {}};
    // Overwrites the areas text that form wrote, so that rows writeAreas has no way to produce,
    // such as one with three fields, can reach the generator.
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
        // A new tool for each case, so that refusedArea cannot carry over the index of an earlier
        // refusal.
        HotSpotMap tool;
        const Outcome o = tool.generate(c.form, services);
        ASSERT_TRUE(o.refused()) << c.message.toStdString();
        EXPECT_EQ(o.messages.first().text, c.message);
        EXPECT_EQ(o.focus, c.focus) << c.message.toStdString();
        EXPECT_FALSE(o.clipboard.has_value());
        EXPECT_EQ(tool.refusedArea(), c.area) << c.message.toStdString();
    }
}

// A refused address has no value and is compared as an empty string. The scheme check must not
// take the host in localhost:8080 for a scheme, an address without a scheme gets https, and a
// scheme typed in capitals is kept as typed.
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
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(HotSpotMap::webAddress(typed).value_or(QString()), expected) << typed.toStdString();
}

// The sample mixes upper and lower case, double, single and no quotes, and attributes in changing
// order. Of its five areas two are imported; an area without a shape counts as a rectangle.
TEST(HotSpotMap, ImportsRectanglesAndNamesWhatItSkips) {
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
    // The first picture in the code has no usemap; the one expected is the second, which refers to
    // the map.
    const hotspot::ImportedMap map = HotSpotMap::importCode(code);
    EXPECT_EQ(map.picture, u"https://img.example.com/banner.jpg"_qs);
    EXPECT_EQ(map.width, 950);
    EXPECT_EQ(map.height, 500);
    // The second rectangle gives its corners in reverse, 300,200 before 250,150. The smaller
    // values become the position and the differences the size: 250,150 with 50×50. Entities in
    // links and titles are decoded.
    const QList<Area> expected = {{10, 20, 100, 50, u"https://a.example/?a=1&b=2"_qs, u"_blank"_qs, u"说\"明"_qs},
                                  {250, 150, 50, 50, u"https://c.example/"_qs, {}, {}}};
    EXPECT_EQ(map.areas, expected);
    // Skipped areas are numbered by their place among all area tags, imported ones included, hence
    // 2, 4 and 5 here.
    EXPECT_EQ(map.skipped,
              (QStringList{u"第2个热区是 circle 形状，只能导入矩形，已跳过"_qs,
                           u"第4个热区是 poly 形状，只能导入矩形，已跳过"_qs, u"第5个热区的坐标无法读取，已跳过"_qs}));
}

TEST(HotSpotMap, ImportOfGeneratedCodeGivesTheSameAreas) {
    // The title holds a quote and a comma, one area fills the picture and one ends exactly in its
    // bottom right corner (940+10, 490+10), so escaping and the edge limits are both tried on the
    // way out and back.
    const QList<Area> areas = {{10, 20, 100, 50, u"https://a.example/?a=1&b=2"_qs, u"_blank"_qs, u"说\"明, 好"_qs},
                               {0, 0, 950, 500, u"https://b.example/"_qs, {}, {}},
                               {940, 490, 10, 10, u"https://c.example/"_qs, u"_top"_qs, u"c"_qs}};
    fakes::FakeServices services;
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
    // The link contains a comma and the title a leading space, quotes and a comma; each would
    // split or change a field if it were written without quoting.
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

} // namespace
