/*
 * Checks the generator for scrolling text, mostly by filling the four boxes, clicking the generate
 * button and comparing the clipboard with marquee(), which builds the full expected snippet. Two
 * sets of radio buttons supply the behavior and direction keywords. Refusals are recognised by
 * their message, the focused box and a clipboard that still holds kBefore. Two further tests cover
 * the clear button and the moving banner, which is stepped by hand through scrollBanner().
 */
#include "common/WindowFixture.h"
#include "generators/widgets/ImageTextScrollWindow.h"

#include <QLabel>
#include <QRadioButton>

using namespace vorlik;

namespace {

using ImageTextScrollTest = vorlik::testing::WindowFixture<widgets::ImageTextScrollWindow>;

const QString kGenerate = u"点击生成图文滚动按钮"_qs;

// Width and height each appear twice, in the outer DIV and in the marquee tag, so the comparison
// fails if only one of the two places is filled.
QString marquee(const QString& w, const QString& h, const QString& speed, const QString& direction,
                const QString& behaviour, const QString& content) {
    return u"<DIV style=\"width:"_qs + w + u"px; height:"_qs + h + u"px;\">\r\n  <marquee width=\""_qs + w +
           u"\" height=\""_qs + h + u"\" loop=\"-1\" scrollamount=\""_qs + speed + u"\"   direction=\""_qs + direction +
           u"\" behavior=\""_qs + behaviour + u"\">\r\n  "_qs + content + u"\r\n  </marquee>\r\n</DIV>\r\n"_qs;
}

TEST_F(ImageTextScrollTest, DefaultsScrollRightToLeftAndSayDoneInTheirCaption) {
    open();
    EXPECT_TRUE(focused(u"滚动宽度编辑框"_qs));
    setText(u"滚动宽度编辑框"_qs, u"950"_qs);
    setText(u"滚动高度编辑框"_qs, u"30"_qs);
    setText(u"滚动速度编辑框"_qs, u"2.5"_qs);
    setText(u"滚动代码内容编辑框"_qs, u"<img src=\"a.jpg\"> 新品上市 宽度"_qs);
    click(kGenerate);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, u"快复制到店铺看看效果吧！"_qs);
    EXPECT_EQ(messages.messages[0].caption, u"生成并复制成功！"_qs);
    // The content goes in last: a placeholder word inside it stays as typed.
    EXPECT_EQ(clipboard(), marquee(u"950"_qs, u"30"_qs, u"2.5"_qs, u"left"_qs, u"scroll"_qs,
                                   u"<img src=\"a.jpg\"> 新品上市 宽度"_qs));
}

// Mode and direction are independent choices, and a newly checked button replaces the earlier one
// of its own set. The boxes stay unchanged between rows, so only the two keywords differ; the
// second row, for example, gives slide and up.
TEST_F(ImageTextScrollTest, ModeAndDirectionPickTheirKeywords) {
    open();
    setText(u"滚动宽度编辑框"_qs, u"200"_qs);
    setText(u"滚动高度编辑框"_qs, u"100"_qs);
    setText(u"滚动速度编辑框"_qs, u"3"_qs);
    setText(u"滚动代码内容编辑框"_qs, u"公告"_qs);
    const struct {
        const char16_t* mode;
        const char16_t* direction;
        QString behaviour, keyword;
    } cases[] = {
        {u"来回滚动单选框", u"从上到下单选框", u"alternate"_qs, u"down"_qs},
        {u"不重复滚动单选框", u"从下到上单选框", u"slide"_qs, u"up"_qs},
        {u"重复滚动单选框", u"从左到右单选框", u"scroll"_qs, u"right"_qs},
    };
    for (const auto& c : cases) {
        control<QRadioButton>(QString::fromUtf16(c.mode))->setChecked(true);
        control<QRadioButton>(QString::fromUtf16(c.direction))->setChecked(true);
        click(kGenerate);
        EXPECT_EQ(clipboard(), marquee(u"200"_qs, u"100"_qs, u"3"_qs, c.keyword, c.behaviour, u"公告"_qs));
    }
}

// An empty box is reported before the speed's value is judged: with speed 0 and no content, the
// prompt asks for the content and the 0 stays. With content present, 0.9, abc and -5 are refused
// as below 1 and the speed box is emptied, while 1 itself passes.
TEST_F(ImageTextScrollTest, ChecksStopInOrderAndASpeedBelowOneEmptiesTheBox) {
    open();
    const struct {
        QString width, height, speed, content;
        QString message, focus;
        bool speedEmptied;
    } cases[] = {
        {{}, u"1"_qs, u"1"_qs, u"x"_qs, u"请输入滚动宽度"_qs, u"滚动宽度编辑框"_qs, false},
        {u"1"_qs, {}, u"1"_qs, u"x"_qs, u"请输入滚动高度"_qs, u"滚动高度编辑框"_qs, false},
        {u"1"_qs, u"1"_qs, {}, u"x"_qs, u"请输入滚动速度"_qs, u"滚动速度编辑框"_qs, false},
        {u"1"_qs, u"1"_qs, u"0"_qs, {}, u"请输入滚动内容"_qs, u"滚动代码内容编辑框"_qs, false},
        {u"1"_qs, u"1"_qs, u"0.9"_qs, u"x"_qs, u"滚动速度不能小于1"_qs, u"滚动速度编辑框"_qs, true},
        {u"1"_qs, u"1"_qs, u"abc"_qs, u"x"_qs, u"滚动速度不能小于1"_qs, u"滚动速度编辑框"_qs, true},
        {u"1"_qs, u"1"_qs, u"-5"_qs, u"x"_qs, u"滚动速度不能小于1"_qs, u"滚动速度编辑框"_qs, true},
        {u"1"_qs, u"1"_qs, u"1"_qs, u"x"_qs, u"快复制到店铺看看效果吧！"_qs, {}, false},
        {u"1"_qs, u"1"_qs, u"１.9"_qs, u"x"_qs, u"快复制到店铺看看效果吧！"_qs, {}, false}, // full-width 1
    };
    for (const auto& c : cases) {
        setText(u"滚动宽度编辑框"_qs, c.width);
        setText(u"滚动高度编辑框"_qs, c.height);
        setText(u"滚动速度编辑框"_qs, c.speed);
        setText(u"滚动代码内容编辑框"_qs, c.content);
        messages.messages.clear();
        QGuiApplication::clipboard()->setText(kBefore);
        click(kGenerate);
        const std::string label = c.message.toStdString() + " speed=" + c.speed.toStdString();
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << label;
        if (c.focus.isEmpty()) {
            EXPECT_NE(clipboard(), kBefore) << label;
            continue;
        }
        EXPECT_TRUE(focused(c.focus)) << label;
        EXPECT_EQ(clipboard(), kBefore) << label;
        EXPECT_EQ(text(u"滚动速度编辑框"_qs), c.speedEmptied ? QString() : c.speed) << label;
    }
}

TEST_F(ImageTextScrollTest, ClearKeepsTheRadioButtons) {
    open();
    control<QRadioButton>(u"来回滚动单选框"_qs)->setChecked(true);
    for (const QString& box :
         {u"滚动宽度编辑框"_qs, u"滚动高度编辑框"_qs, u"滚动速度编辑框"_qs, u"滚动代码内容编辑框"_qs})
        setText(box, u"9"_qs);
    // Focus is moved away from the width box first, so that the focus check after the clear proves
    // that the clear moved it.
    control<QWidget>(u"滚动速度编辑框"_qs)->setFocus();
    click(u"清空图文滚动代码按钮"_qs);
    for (const QString& box :
         {u"滚动宽度编辑框"_qs, u"滚动高度编辑框"_qs, u"滚动速度编辑框"_qs, u"滚动代码内容编辑框"_qs})
        EXPECT_TRUE(text(box).isEmpty()) << box.toStdString();
    EXPECT_TRUE(focused(u"滚动宽度编辑框"_qs));
    EXPECT_TRUE(control<QRadioButton>(u"来回滚动单选框"_qs)->isChecked());
}

// One step moves the banner one pixel left. A banner 200 wide starts here at x = -199 with one
// pixel column visible; the first step takes it to -200, fully outside, and the next puts it at
// the window width minus 1, so that its first column shows at the right edge.
TEST_F(ImageTextScrollTest, BannerWrapsToTheRightEdgeOnceItHasLeft) {
    open();
    auto* banner = control<QLabel>(u"滚动透明标签1"_qs);
    EXPECT_GE(banner->width(), banner->sizeHint().width()); // nothing of its text is cut off
    banner->move(-banner->width() + 1, banner->y());
    window->scrollBanner();
    EXPECT_EQ(banner->x() + banner->width(), 0);
    window->scrollBanner();
    EXPECT_EQ(banner->x(), window->width() - 1);
}

} // namespace
