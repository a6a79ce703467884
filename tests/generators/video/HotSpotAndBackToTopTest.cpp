/*
 * Tests two small windows that put ready-made HTML on the clipboard. One inserts a style without
 * an outline into the area tags of pasted code, writes the result back into its box and copies it;
 * the other copies a fixed link attribute at the press of a button. Both sets of tests press the
 * real buttons and compare the clipboard and the message shown.
 */
#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "generators/video/BackToTopWindow.h"
#include "generators/video/HotSpotBorderRemoverWindow.h"

using namespace vorlik;

namespace {

class HotSpotBorderRemoverTest : public vorlik::testing::WindowFixture<video::HotSpotBorderRemoverWindow> {
protected:
    void SetUp() override { open(services); }
    // Returns the text with lines ending in LF alone, as QPlainTextEdit gives it, unlike the
    // clipboard.
    QString box() const { return control<QPlainTextEdit>(u"热点编辑框2")->toPlainText(); }
};

TEST_F(HotSpotBorderRemoverTest, WindowAsDesigned) {
    EXPECT_EQ(window->windowTitle(), u"消除热点边框"_qs);
    EXPECT_EQ(window->size(), QSize(435, 336)); // inside fitted to the controls
    EXPECT_TRUE(focused(u"热点编辑框2"));
    EXPECT_EQ(control<QPlainTextEdit>(u"热点编辑框2")->size(), QSize(382, 200));
}

TEST_F(HotSpotBorderRemoverTest, EveryLowerCaseAreaTagLosesItsOutline) {
    struct Case {
        QString in;
        QString out;
    };
    // The style goes in directly behind "<area" and the rest of the tag stays as it was. In the
    // second case the line break after the tag name therefore ends up behind the style.
    const Case cases[] = {
        {u"<map name=\"m1\"><area shape=\"rect\" coords=\"0,0,10,10\" href=\"#a\"></map>"_qs,
         u"<map name=\"m1\"><area style=\"outline:none;\" shape=\"rect\" coords=\"0,0,10,10\" href=\"#a\"></map>"_qs},
        {u"<area shape=a><area\nhref=b>"_qs,
         u"<area style=\"outline:none;\" shape=a><area style=\"outline:none;\"\nhref=b>"_qs},
        {u"<AREA shape=\"rect\"><Area href=x>"_qs, u"<AREA shape=\"rect\"><Area href=x>"_qs}, // letter case counts
        {u"no tags here"_qs, u"no tags here"_qs}, // copied unchanged, still a success
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        // Replaces the result of the case before, since the window writes its output into the same
        // box.
        setText(u"热点编辑框2", c.in);
        click(u"点击去热点边框");
        EXPECT_EQ(box(), c.out);
        // The copy is needed because replace works in place and c is const.
        EXPECT_EQ(clipboard(), QString(c.out).replace(u'\n', u"\r\n"_qs)); // the snippet's lines end in CR LF
        EXPECT_EQ(messages.texts(), QStringList{u"已消除边框并复制成功！快CTRL+V粘贴到店铺吧！"_qs});
    }
}

TEST_F(HotSpotBorderRemoverTest, RunningTwiceInsertsTheStyleTwice) {
    setText(u"热点编辑框2", u"<area href=x>"_qs);
    click(u"点击去热点边框");
    // The second press works on the first one's output, and the search for "<area" takes no notice
    // of a style already there.
    click(u"点击去热点边框");
    EXPECT_EQ(box(), u"<area style=\"outline:none;\" style=\"outline:none;\" href=x>"_qs);
}

TEST_F(HotSpotBorderRemoverTest, EmptyBoxIsRefusedAndClearEmptiesIt) {
    click(u"点击去热点边框");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入热点内容"_qs});
    EXPECT_TRUE(focused(u"热点编辑框2"));
    // A refused press leaves the marker from the fixture on the clipboard.
    EXPECT_EQ(clipboard(), kBefore);

    setText(u"热点编辑框2", u"<area>"_qs);
    // Moves the focus away first; otherwise the last check would pass even if clearing did not
    // bring it back.
    control<QPushButton>(u"点击去热点边框")->setFocus();
    click(u"清除热点代码按钮1");
    EXPECT_TRUE(box().isEmpty());
    EXPECT_TRUE(focused(u"热点编辑框2"));
}

class BackToTopTest : public vorlik::testing::WindowFixture<video::BackToTopWindow> {
protected:
    void SetUp() override { open(services); }
};

TEST_F(BackToTopTest, CopiesTheLinkAttributeWithItsBlanks) {
    EXPECT_EQ(window->windowTitle(), u"返回顶部代码（天猫淘宝通用）"_qs);
    EXPECT_EQ(window->size(), QSize(295, 156)); // inside fitted to the controls
    click(u"点击复制返回顶部按钮1");
    // The blanks at both ends are part of the result: they keep the attribute apart from its
    // neighbours when it is pasted inside a tag.
    EXPECT_EQ(clipboard(), u" href=\"#hd\" "_qs);
    EXPECT_EQ(messages.texts(), QStringList{u"获取返回顶部链接成功！快CTRL+V粘贴到链接的地方！"_qs});
}

} // namespace
