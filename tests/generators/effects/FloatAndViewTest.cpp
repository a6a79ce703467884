/*
 * Drives the up-down float and mouse-slide windows against canned services whose templates are
 * short bar-separated word lists. Each SetUp registers its text under the tool's template path and
 * opens the window on the same services object. Tests that expect a refusal click once and read
 * the message, usually the focused box, and the list of requests. Tests that expect a snippet wait
 * for backgroundWorkDone and compare the whole clipboard, so every slot shows the value that
 * landed in it.
 */
#include "EffectsFixture.h"
#include "generators/effects/MouseSlideViewWindow.h"
#include "generators/effects/UpDownFloatWindow.h"

#include <QCheckBox>
#include <QComboBox>

using namespace vorlik;

namespace {

class UpDownFloatTest : public vorlik::testing::RemoteToolFixture<effects::UpDownFloatWindow> {
protected:
    // The canned text holds -505 with and without px, and both true and false, so the expected
    // strings can show how the tool handles each form separately.
    void SetUp() override {
        services.remoteTexts.insert(
            effects::UpDownFloat::kTemplatePath,
            u"[浮动宽度|-505px|-505|true|false|浮动高度|停留时间|浮动图片1|浮动链接1|浮动图片5|浮动链接5]"_qs);
        open(services);
        setText(u"浮动高度编辑框", u"300"_qs);
    }
};

TEST_F(UpDownFloatTest, PicturesAreCheckedBeforeLinks) {
    // Unused entries of empty stay null and are skipped. Rows that empty two boxes pin which
    // complaint wins: with picture 3 and link 1 both blank, the message names picture 3, so all
    // pictures come before any link.
    struct Case {
        const char16_t* empty[2];
        const char* message;
        const char16_t* focus;
        const char* stay = "1";
    };
    const Case cases[] = {
        {{u"浮动高度编辑框", u"浮动切换时间编辑框"}, "请输入浮动高度", u"浮动高度编辑框"},
        {{u"浮动切换时间编辑框", u"浮动图片地址编辑框1"}, "请输入切换时间", u"浮动切换时间编辑框"},
        // The switch time goes into the widget's settings: "1秒" there would stop the float.
        {{}, "切换时间只能填数字（单位秒，如 1）", u"浮动切换时间编辑框", "1秒"},
        {{}, "切换时间只能填数字（单位秒，如 1）", u"浮动切换时间编辑框", "1,5"},
        {{u"浮动图片地址编辑框3", u"浮动链接地址编辑框1"}, "请输入图片地址3", u"浮动图片地址编辑框3"},
        {{u"浮动链接地址编辑框5"}, "请输入链接地址5", u"浮动链接地址编辑框5"},
    };
    for (const Case& c : cases) {
        delete window;
        open(services); // the pictures and links start filled
        setText(u"浮动高度编辑框", u"300"_qs);
        // This has to come before the loop that empties boxes, or the row with a blank switch time
        // would get its "1" back.
        setText(u"浮动切换时间编辑框", QString::fromUtf8(c.stay));
        for (const char16_t* box : c.empty)
            if (box)
                setText(box, QString());
        clickRefused(u"点击生成自动浮动按钮");
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_TRUE(focused(c.focus)) << c.message;
    }
    // The services object outlives every window opened in the loop, so this one check covers all
    // rows.
    EXPECT_TRUE(services.requested().isEmpty());
}

TEST_F(UpDownFloatTest, WidthAndFloatSwitchActOnTheTemplateOnly) {
    // Width 950 turns both -505 forms into half the width, -475. Width 750 turns -505px into auto
    // and leaves the bare -505 alone. One window serves all rows, so each row sets width, switch
    // and time again.
    struct Case {
        const char* width;
        bool autoFloat;
        const char* stay;
        const char* expected;
    };
    // A link holding "true" keeps it: the switch is applied before the links go in. The switch time
    // goes in as a plain number, blanks and a leading "+" dropped, full-width digits read as digits.
    const Case cases[] = {
        {"950", true, "1", "[950|-475px|-475|true|true|300|1|a.jpg|true|e.jpg|#]"},
        {"750", false, " +1.5 ", "[750|auto|-505|false|false|300|1.5|a.jpg|true|e.jpg|#]"},
        {"950", false, "２", "[950|-475px|-475|false|false|300|2|a.jpg|true|e.jpg|#]"},
    };
    setText(u"浮动图片地址编辑框1", u"a.jpg"_qs);
    setText(u"浮动图片地址编辑框5", u"e.jpg"_qs);
    setText(u"浮动链接地址编辑框1", u"true"_qs);
    for (const Case& c : cases) {
        setText(u"浮动切换时间编辑框", QString::fromUtf8(c.stay));
        control<QComboBox>(u"浮动宽度组合框")->setCurrentText(QString::fromUtf8(c.width));
        control<QCheckBox>(u"是否自动浮动选择框")->setChecked(c.autoFloat);
        generateAndWait(u"点击生成自动浮动按钮");
        EXPECT_EQ(clipboard(), QString::fromUtf8(c.expected));
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].caption, u"生成并复制成功！"_qs);
        EXPECT_EQ(messages.messages[0].text, u"放到店铺看看吧！\r\n注意:此效果仅限淘宝！"_qs);
    }
}

class MouseSlideViewTest : public vorlik::testing::RemoteToolFixture<effects::MouseSlideViewWindow> {
protected:
    void SetUp() override {
        services.remoteTexts.insert(effects::MouseSlideView::kTemplatePath,
                                    u"[视图宽度|视图高度|总链接|偏移值|触点宽度|图片地址1|图片地址7]"_qs);
        open(services);
    }
};

TEST_F(MouseSlideViewTest, ChecksHeightThenEachPicture) {
    EXPECT_TRUE(focused(u"视图高度编辑框"));
    clickRefused(u"点击生成鼠滑旋转视图按钮");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入视图高度"_qs});
    setText(u"视图高度编辑框", u"400"_qs);
    setText(u"视图链接地址编辑框", QString()); // the link is never asked for
    setText(u"角度图片地址编辑框7", QString());
    clickRefused(u"点击生成鼠滑旋转视图按钮");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入图片地址7"_qs});
    EXPECT_TRUE(focused(u"角度图片地址编辑框7"));
    EXPECT_TRUE(services.requested().isEmpty());
}

TEST_F(MouseSlideViewTest, WidthGivesOffsetAndStripWidth) {
    // The offset is half the width and the strip a seventh of it, rounded down: 990 gives 495 and
    // 141 (from 141.4), 950 gives 475 and 135 (from 135.7). Rounding to nearest would break the
    // 950 and 790 rows.
    struct Case {
        const char* width;
        const char* expected;
    };
    const Case cases[] = {
        {"750", "[750|400|#|375|107|a.jpg|g.jpg]"},
        {"990", "[990|400|#|495|141|a.jpg|g.jpg]"},
        {"950", "[950|400|#|475|135|a.jpg|g.jpg]"},
        {"790", "[790|400|#|395|112|a.jpg|g.jpg]"},
    };
    setText(u"视图高度编辑框", u"400"_qs);
    setText(u"角度图片地址编辑框1", u"a.jpg"_qs);
    setText(u"角度图片地址编辑框7", u"g.jpg"_qs);
    for (const Case& c : cases) {
        control<QComboBox>(u"视图宽度组合框")->setCurrentText(QString::fromUtf8(c.width));
        generateAndWait(u"点击生成鼠滑旋转视图按钮");
        EXPECT_EQ(clipboard(), QString::fromUtf8(c.expected));
        EXPECT_EQ(messages.texts(), QStringList{u"生成并复制成功！"_qs});
    }
}

} // namespace
