/*
 * Checks the conversion of desktop coupon links to mobile ones. A test types into the single box,
 * clicks and compares box, clipboard and message; the expected text is put together from
 * desktopPrefix() and mobilePrefix(), so the addresses themselves are not repeated here. When
 * nothing in the box can be converted, the text stays as typed, the clipboard is not touched and
 * kNothing is shown.
 */
#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "generators/widgets/MobileCouponLinkWindow.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace vorlik;
using widgets::MobileCouponLink;

namespace {

// Built during static initialization, so desktopPrefix() has to work before main() runs.
const QString kNothing =
    u"没有找到电脑端优惠劵地址（"_qs + MobileCouponLink::desktopPrefix() + u"），内容未改动，没有复制。"_qs;

class MobileCouponLinkTest : public vorlik::testing::WindowFixture<widgets::MobileCouponLinkWindow> {
protected:
    // Opening here means that the tests start with the window up and kBefore on the clipboard.
    void SetUp() override { open(services); }
    QString box() const { return control(u"PC端优惠劵链接编辑框1")->text(); }
};

TEST_F(MobileCouponLinkTest, EmptyBoxIsAskedFor) {
    EXPECT_EQ(window->windowTitle(), u"生成无线端优惠劵链接"_qs);
    EXPECT_TRUE(focused(u"PC端优惠劵链接编辑框1"));
    click(u"生成无线端优惠劵按钮1");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入优惠劵链接"_qs});
    EXPECT_TRUE(focused(u"PC端优惠劵链接编辑框1"));
    EXPECT_EQ(clipboard(), kBefore);
}

TEST_F(MobileCouponLinkTest, PrefixSwappedQueryKept) {
    setText(u"PC端优惠劵链接编辑框1", MobileCouponLink::desktopPrefix() + u"sellerId=1&activityId=2");
    click(u"生成无线端优惠劵按钮1");
    const QString mobile = MobileCouponLink::mobilePrefix() + u"sellerId=1&activityId=2";
    EXPECT_EQ(messages.texts(), QStringList{u"转换并复制成功！快CTRL+V到手机店铺吧！"_qs});
    EXPECT_EQ(clipboard(), mobile);
    EXPECT_EQ(box(), mobile);

    // Converting again changes nothing (the desktop prefix is gone): nothing is copied, and it says so.
    QGuiApplication::clipboard()->setText(u"before"_qs);
    click(u"生成无线端优惠劵按钮1");
    EXPECT_EQ(clipboard(), u"before"_qs);
    EXPECT_EQ(messages.last(), kNothing);
    EXPECT_EQ(box(), mobile);
}

// Replacement covers the whole text and not just the first match: the second row has an http and
// an https desktop address, which both change, and a mobile one that stays. The match is case
// sensitive.
TEST_F(MobileCouponLinkTest, DesktopPrefixWithEitherSchemeIsSwapped) {
    const QString desktop = MobileCouponLink::desktopPrefix(), mobile = MobileCouponLink::mobilePrefix();
    // Cuts off the scheme by skipping the three characters of the separator; in a text that starts
    // with https, indexOf gives 5 and the rest begins at 8.
    const QString path = desktop.mid(desktop.indexOf(u"://"_qs) + 3);
    const struct {
        QString typed;
        QString copied; // empty: nothing to change
    } cases[] = {
        {u"https://"_qs + path + u"sellerId=1", mobile + u"sellerId=1"},
        {u"http://"_qs + path + u"a=1 https://"_qs + path + u"a=2 " + mobile + u"a=3",
         mobile + u"a=1 " + mobile + u"a=2 " + mobile + u"a=3"},
        {desktop.toUpper() + u"sellerId=1", QString()}, // letter case differs
        {u"ftp://elsewhere/coupon?x=1"_qs, QString()},
        {mobile + u"sellerId=1", QString()},
    };
    for (const auto& c : cases) {
        messages.messages.clear();
        QGuiApplication::clipboard()->setText(u"before"_qs);
        setText(u"PC端优惠劵链接编辑框1", c.typed);
        click(u"生成无线端优惠劵按钮1");
        EXPECT_EQ(clipboard(), c.copied.isEmpty() ? u"before"_qs : c.copied) << c.typed.toStdString();
        EXPECT_EQ(messages.texts(),
                  QStringList{c.copied.isEmpty() ? kNothing : u"转换并复制成功！快CTRL+V到手机店铺吧！"_qs});
        EXPECT_EQ(box(), c.copied.isEmpty() ? c.typed : c.copied);
    }
}

TEST_F(MobileCouponLinkTest, ClearEmptiesAndFocusesTheBox) {
    setText(u"PC端优惠劵链接编辑框1", u"x"_qs);
    click(u"生成无线端优惠劵按钮2");
    EXPECT_EQ(box(), QString());
    EXPECT_TRUE(focused(u"PC端优惠劵链接编辑框1"));
}

} // namespace
