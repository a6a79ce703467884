#include "common/FakeServices.h"
#include "generators/widgets/AddToCartWindow.h"
#include "video/VideoToolsFixture.h"
#include "vorlik/BuildConfig.h"

#include <QLabel>

using namespace vorlik;

namespace {

class AddToCartTest : public vorlik::testing::WindowFixture<widgets::AddToCartWindow> {
protected:
    void SetUp() override { open(services); }
    QString batchBox() const { return control<QPlainTextEdit>(u"批量添加购物车编辑框1")->toPlainText(); }
    fakes::FakeServices services;
};

TEST_F(AddToCartTest, SingleButtonChecksThenCopies) {
    EXPECT_EQ(window->windowTitle(), u"天猫淘宝添加购物车"_qs);
    EXPECT_TRUE(focused(u"购物车宝贝编辑框1"));

    click(u"购物车代码生成按钮1");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入宝贝链接"_qs});
    EXPECT_TRUE(focused(u"购物车宝贝编辑框1"));
    setText(u"购物车宝贝编辑框1", u"https://item.taobao.com/item.htm?id=42"_qs);
    click(u"购物车代码生成按钮1");
    EXPECT_EQ(messages.last(), u"请输购物车图片"_qs);
    EXPECT_TRUE(focused(u"购物车图片编辑框2"));
    EXPECT_EQ(clipboard(), kBefore);

    setText(u"购物车图片编辑框2", u"https://img.example/cart.png"_qs);
    click(u"购物车代码生成按钮1");
    EXPECT_EQ(messages.last(), u"生成购物车代码并复制成功"_qs); // no exclamation mark here
    EXPECT_EQ(clipboard(), u"<a class=\"J_CartPluginTrigger\" href=\"https://item.taobao.com/item.htm?id=42\" "
                           "target=\"_blank\">\r\n  <img src=\"https://img.example/cart.png\" />\r\n</a>"_qs);

    click(u"清除购物车代码生成按钮2");
    EXPECT_EQ(control(u"购物车宝贝编辑框1")->text(), QString());
    EXPECT_EQ(control(u"购物车图片编辑框2")->text(), QString());
    EXPECT_TRUE(focused(u"购物车宝贝编辑框1"));
}

TEST_F(AddToCartTest, BatchRewritesEveryLinkStart) {
    click(u"购物车代码生成按钮2");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入添加购物车的内容"_qs});
    EXPECT_TRUE(focused(u"批量添加购物车编辑框1"));

    const QString trigger = widgets::AddToCart::kTriggerStart;
    const struct {
        QString typed;
        QString once;
    } cases[] = {
        {u"<a href=\"1\">x</a><p><a href=\"2\">y</a></p>"_qs,
         trigger + u" href=\"1\">x</a><p>" + trigger + u" href=\"2\">y</a></p>"},
        {u"<p>no links</p>"_qs, u"<p>no links</p>"_qs},
        {u"<A href=\"1\"><area shape=\"rect\">"_qs, u"<A href=\"1\">" + trigger + u"rea shape=\"rect\">"},
    };
    for (const auto& c : cases) {
        messages.messages.clear();
        setText(u"批量添加购物车编辑框1", c.typed);
        click(u"购物车代码生成按钮2");
        EXPECT_EQ(messages.texts(), QStringList{u"批量添加购物车成功并复制！"_qs});
        EXPECT_EQ(clipboard(), c.once) << c.typed.toStdString();
        EXPECT_EQ(batchBox(), c.once);
    }

    // The result stays in the box, so a second click adds the class again.
    setText(u"批量添加购物车编辑框1", u"<a href=\"1\">"_qs);
    click(u"购物车代码生成按钮2");
    click(u"购物车代码生成按钮2");
    EXPECT_EQ(clipboard(), trigger + u" class=\"J_CartPluginTrigger\"  href=\"1\">");

    click(u"清除购物车代码生成按钮1");
    EXPECT_EQ(batchBox(), QString());
    EXPECT_TRUE(focused(u"批量添加购物车编辑框1"));
}

TEST_F(AddToCartTest, HelpLinkOpensTheConfiguredPicture) {
    platform::BrowserRecorder browser;
    QTest::mouseClick(control<QLabel>(u"批量购物车链接框"), Qt::LeftButton);
    EXPECT_EQ(browser.opened, QStringList{QString::fromUtf8(config::kCartHelpPicture)});
}

} // namespace
