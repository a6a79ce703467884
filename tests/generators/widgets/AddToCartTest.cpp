#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "generators/widgets/AddToCartWindow.h"
#include "vorlik/BuildConfig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

using namespace vorlik;

namespace {

class AddToCartTest : public vorlik::testing::WindowFixture<widgets::AddToCartWindow> {
protected:
    void SetUp() override { open(services); }
    QString batchBox() const { return control<QPlainTextEdit>(u"批量添加购物车编辑框1")->toPlainText(); }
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
    const QString nothing = u"没有找到需要添加购物车的链接（<a 标签），内容未改动，没有复制。"_qs;
    const struct {
        QString typed;
        QString once; // empty: nothing to change
    } cases[] = {
        {u"<a href=\"1\">x</a><p><a href=\"2\">y</a></p>"_qs,
         trigger + u" href=\"1\">x</a><p>" + trigger + u" href=\"2\">y</a></p>"},
        // Link tags in any letter case, ended by a blank, a tab or ">"; other tags that start with "a"
        // (image-map hot spots, abbreviations …) stay as they are.
        {u"<A HREF=\"1\"><area shape=\"rect\" href=\"2\"><abbr>x</abbr><a\thref=\"3\"><a>"_qs,
         u"<A class=\"J_CartPluginTrigger\"  HREF=\"1\"><area shape=\"rect\" href=\"2\"><abbr>x</abbr>"
         "<a class=\"J_CartPluginTrigger\" \thref=\"3\">"_qs +
             trigger + u">"},
        // A link with a class gets the trigger added to it: one class attribute, as browsers read only one.
        {u"<a href=\"1\" class=\"btn big\">x</a><a class='c' title=\"a>b\"><a CLASS=plain href=2>"_qs,
         u"<a href=\"1\" class=\"btn big J_CartPluginTrigger\">x</a><a class='c J_CartPluginTrigger' "
         "title=\"a>b\"><a CLASS=\"plain J_CartPluginTrigger\" href=2>"_qs},
        // Nothing to change: no link at all, or every link a cart button already.
        {u"<p>no links</p><area shape=\"rect\"><address>x</address><article><aside><audio>"_qs, QString()},
        {u"<a class=\"J_CartPluginTrigger x\" href=\"1\">"_qs, QString()},
    };
    for (const auto& c : cases) {
        messages.messages.clear();
        QGuiApplication::clipboard()->setText(u"before"_qs);
        setText(u"批量添加购物车编辑框1", c.typed);
        click(u"购物车代码生成按钮2");
        if (c.once.isEmpty()) {
            EXPECT_EQ(messages.texts(), QStringList{nothing}) << c.typed.toStdString();
            EXPECT_EQ(clipboard(), u"before"_qs);
            EXPECT_EQ(batchBox(), c.typed);
            continue;
        }
        EXPECT_EQ(messages.texts(), QStringList{u"批量添加购物车成功并复制！"_qs});
        EXPECT_EQ(clipboard(), c.once) << c.typed.toStdString();
        EXPECT_EQ(batchBox(), c.once);
    }

    // The result stays in the box; a second click finds every link a cart button already.
    setText(u"批量添加购物车编辑框1", u"<a href=\"1\">"_qs);
    click(u"购物车代码生成按钮2");
    messages.messages.clear();
    click(u"购物车代码生成按钮2");
    EXPECT_EQ(clipboard(), trigger + u" href=\"1\">");
    EXPECT_EQ(messages.texts(), QStringList{nothing});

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
