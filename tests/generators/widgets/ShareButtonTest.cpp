/*
 * Drives the share button window as a user would: fields are typed, a button is clicked, and the
 * clipboard, messages and focus are compared. fill sets every field but the share text, which
 * opens with a default that the tests use until they overwrite or clear it. expected builds the
 * complete markup for a key and a comment.
 */
#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "generators/widgets/ShareButtonWindow.h"

using namespace vorlik;

namespace {

class ShareButtonTest : public vorlik::testing::WindowFixture<widgets::ShareButtonWindow> {
protected:
    void SetUp() override { open(services); }
    void fill(const QString& width, const QString& height, const QString& picture, const QString& address) {
        setText(u"分享按钮宽度编辑框", width);
        setText(u"分享按钮高度编辑框", height);
        setText(u"分享按钮图片编辑框", picture);
        setText(u"分享地址编辑框", address);
    }
};

// Both arguments go in as they stand, so callers pass them already escaped. The size 61 by 26 and
// the picture address are literals, and a test comparing against this must type the same values.
QString expected(const QString& key, const QString& comment) {
    return u"<div class=\"sns-widget sns-sharebtn sns-sharebtn-default sns-widget-ui\" "
           u"data-sharebtn=\"{'title':'Vorlik',"
           "'key':'"_qs +
           key + u"','comment':'"_qs + comment +
           u"','type':'webpage','skinType':1,'client_id':68}\" style=\"width:61px;height:26px;"
           "background:url(https://img.example/share.png) center center no-repeat;\">\r\n\t&nbsp;\r\n</div>"_qs;
}

TEST_F(ShareButtonTest, OpensOnTheWidthWithTheDefaultText) {
    EXPECT_EQ(window->windowTitle(), u"淘宝分享代码生成"_qs);
    EXPECT_TRUE(focused(u"分享按钮宽度编辑框"));
    EXPECT_EQ(control(u"分享文案编辑框")->text(), u"很喜欢这个宝贝，超赞的！"_qs);
}

TEST_F(ShareButtonTest, TypicalButton) {
    fill(u"61"_qs, u"26"_qs, u"https://img.example/share.png"_qs, u"https://shop1.taobao.com/"_qs);
    click(u"点击生成分享代码按钮");
    EXPECT_EQ(messages.texts(), QStringList{u"生成并复制成功！"_qs});
    EXPECT_EQ(clipboard(), expected(u"https://shop1.taobao.com/"_qs, u"很喜欢这个宝贝，超赞的！"_qs));

    // A second generation starts from the whole template: only the key differs.
    setText(u"分享地址编辑框", u"https://shop2.taobao.com/"_qs);
    click(u"点击生成分享代码按钮");
    EXPECT_EQ(clipboard(), expected(u"https://shop2.taobao.com/"_qs, u"很喜欢这个宝贝，超赞的！"_qs));
}

// The address and the text sit in quoted script strings inside a double-quoted attribute: neither
// quote kind, nor a backslash or a tag, may end the string or the attribute.
TEST_F(ShareButtonTest, AddressAndTextCannotBreakOutOfTheWidget) {
    // Two escapes apply, in this order: first for the script string, then for the attribute. A
    // double quote becomes \" and then \&quot;, and the backslash has to be there because the
    // browser turns &quot; back into a quote before any script reads the value. In x\' the
    // backslash is doubled and the quote gets its own, giving three.
    const struct {
        QString typed;
        QString written;
    } cases[] = {
        {u"a=1&b=2"_qs, u"a=1&amp;b=2"_qs},
        {u"it's"_qs, u"it\\'s"_qs},
        {u"say \"hi\""_qs, u"say \\&quot;hi\\&quot;"_qs},
        {u"x\\'"_qs, u"x\\\\\\'"_qs},
        {u"\"><script>alert(1)</script>"_qs, u"\\&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"_qs},
        {u"two\nlines"_qs, u"two\\nlines"_qs},
        {u"很喜欢"_qs, u"很喜欢"_qs},
    };
    fill(u"61"_qs, u"26"_qs, u"https://img.example/share.png"_qs, QString());
    for (const auto& c : cases) {
        setText(u"分享地址编辑框", c.typed);
        // The same text goes into both fields, so one comparison covers the key and the comment.
        setText(u"分享文案编辑框", c.typed);
        click(u"点击生成分享代码按钮");
        EXPECT_EQ(clipboard(), expected(c.written, c.written)) << c.typed.toStdString();
    }
}

TEST_F(ShareButtonTest, ClearEmptiesEverythingAndChecksRunInOrder) {
    fill(u"61"_qs, u"26"_qs, u"p.png"_qs, u"https://a/"_qs);
    click(u"清空分享代码按钮");
    EXPECT_TRUE(focused(u"分享按钮宽度编辑框"));
    // Clearing leaves the text empty and does not bring the default back, which is why the steps
    // below have to ask for it too.
    EXPECT_EQ(control(u"分享文案编辑框")->text(), QString());

    const struct {
        const char16_t* field;
        const char16_t* message;
    } steps[] = {
        {u"分享按钮宽度编辑框", u"请输入按钮宽度"},     {u"分享按钮高度编辑框", u"请输入按钮高度"},
        {u"分享按钮图片编辑框", u"请输入分享按钮图片"}, {u"分享地址编辑框", u"请输入分享地址"},
        {u"分享文案编辑框", u"请输入分享文案"},
    };
    // Each step: the first empty field is asked for and focused; then it is filled for the next step.
    for (const auto& s : steps) {
        messages.messages.clear();
        click(u"点击生成分享代码按钮");
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf16(s.message)});
        EXPECT_TRUE(focused(s.field)) << QString::fromUtf16(s.message).toStdString();
        EXPECT_EQ(clipboard(), kBefore);
        // Any text will do, even for the picture and the address, since the checks only ask
        // whether a field is empty.
        setText(s.field, u"1"_qs);
    }
}

} // namespace
