#include "common/FakeServices.h"
#include "generators/widgets/MobileCouponLinkWindow.h"
#include "video/VideoToolsFixture.h"

using namespace vorlik;
using widgets::MobileCouponLink;

namespace {

class MobileCouponLinkTest : public vorlik::testing::WindowFixture<widgets::MobileCouponLinkWindow> {
protected:
    void SetUp() override { open(services); }
    QString box() const { return control(u"PC端优惠劵链接编辑框1")->text(); }
    fakes::FakeServices services;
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

    // Converting again changes nothing: the desktop prefix is gone.
    click(u"生成无线端优惠劵按钮1");
    EXPECT_EQ(clipboard(), mobile);
    EXPECT_EQ(messages.messages.size(), 2);
}

TEST_F(MobileCouponLinkTest, OnlyTheExactPrefixIsSwapped) {
    const QString desktop = MobileCouponLink::desktopPrefix(), mobile = MobileCouponLink::mobilePrefix();
    const struct {
        QString typed;
        QString copied;
    } cases[] = {
        {desktop.toUpper() + u"sellerId=1", desktop.toUpper() + u"sellerId=1"}, // letter case differs
        {u"ftp://elsewhere/coupon?x=1"_qs, u"ftp://elsewhere/coupon?x=1"_qs},
        {desktop + u"a=1 " + desktop + u"a=2", mobile + u"a=1 " + mobile + u"a=2"},
    };
    for (const auto& c : cases) {
        setText(u"PC端优惠劵链接编辑框1", c.typed);
        click(u"生成无线端优惠劵按钮1");
        EXPECT_EQ(clipboard(), c.copied) << c.typed.toStdString();
    }
    EXPECT_EQ(messages.messages.size(), 3); // each with the success message
}

TEST_F(MobileCouponLinkTest, ClearEmptiesAndFocusesTheBox) {
    setText(u"PC端优惠劵链接编辑框1", u"x"_qs);
    click(u"生成无线端优惠劵按钮2");
    EXPECT_EQ(box(), QString());
    EXPECT_TRUE(focused(u"PC端优惠劵链接编辑框1"));
}

} // namespace
