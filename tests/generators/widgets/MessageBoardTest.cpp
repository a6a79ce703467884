/*
 * Checks the message board generator, which has to fetch a shop page before it can build its code.
 * serve() puts a GBK page on the loopback server, shopAddress() gives the matching address, and
 * generateAndWait() clicks and waits for the background work to report its end. The results are
 * then read from the messages, the clipboard and the code box, and expectedBoard() gives the full
 * code for a pair of ids. The server's request list shows whether and how often a page was
 * fetched.
 */
#include "common/LoopbackServer.h"
#include "common/WindowFixture.h"
#include "framework/Gbk.h"
#include "generators/widgets/MessageBoardWindow.h"
#include "net/NetServices.h"
#include "vorlik/BuildConfig.h"

#include <memory>

using namespace vorlik;
using vorlik::testing::LoopbackServer;

namespace {

// Shop pages on a loopback server; the path carries the Taobao domain so the address check passes.
class MessageBoardTest : public vorlik::testing::WindowFixture<widgets::MessageBoardWindow> {
protected:
    void SetUp() override {
        services = std::make_unique<net::NetServices>(server.base());
        open(*services);
        setText(u"留言宽度编辑框", u"750"_qs);
        setText(u"留言高度编辑框", u"400"_qs);
    }
    QString shopAddress(const QString& shop) const {
        return server.base() + u"/shop/" + QString::fromUtf8(config::kTaobaoDomain) + u'/' + shop;
    }
    void serve(const QString& shop, const QString& body) {
        // The route is a path without the server's base, so the base is cut off the address again;
        // shop "good" becomes /shop/, the domain, then /good.
        server.route(shopAddress(shop).mid(server.base().size()).toUtf8(),
                     LoopbackServer::response(200, gbk::encode(body)));
    }
    void generateAndWait() {
        // The spy has to exist before the click, or a signal sent early would be missed.
        QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
        click(u"复制留言版按钮9");
        ASSERT_TRUE(done.wait(15000));
    }
    QString address() const { return control(u"留言板店铺链接编辑框6")->text(); }
    // The box shows the code with the box's own line breaks.
    QString codeBox() const {
        return control<QPlainTextEdit>(u"留言板代码编辑框1")->toPlainText().replace(u'\n', u"\r\n"_qs);
    }

    // Declared before services: members are destroyed in reverse order, so the server outlives the
    // services built on its address.
    LoopbackServer server;
    std::unique_ptr<net::NetServices> services;
};

// The shop id is used twice, as target_key and as part of the host name in moreurl; the user id
// appears once, in rec_user_id. The code ends without a line break.
QString expectedBoard(const QString& width, const QString& height, const QString& shopId, const QString& userId) {
    const QString home = u"http://"_qs + QString::fromUtf8(config::kShopHostPrefix) + shopId + u'.' +
                         QString::fromUtf8(config::kShopDomain);
    return u"<div style=\"width:"_qs + width + u"px;height:" + height +
           u"px;overflow:auto;\">\r\n"
           "<div class=\"sns-widget\" data-comment=\"{\r\n"
           "\t'isAutoHeight':false,\r\n"
           "   'param':{\r\n"
           "    \t'target_key':'" +
           shopId +
           u"',\r\n"
           "        'type_id':'107',\r\n"
           "        'rec_user_id':'" +
           userId +
           u"',\r\n"
           "        'view':'detail_list',\r\n"
           "        'title':'店铺留言板',\r\n"
           "        'moreurl':'" +
           home +
           u"' },\r\n"
           "    'paramList':{'view':'list_trunPage'}}\">\r\n"
           "    </div>\r\n"
           "</div>";
}

// Each row spoils one input. A blank box only gets a prompt and the focus, whereas a Tmall address
// or an item link is also cleared from the address box. Of these refusals, only the Tmall one has
// the critical icon and the caption 警告！.
TEST_F(MessageBoardTest, ChecksComeBeforeAnyFetch) {
    EXPECT_EQ(window->windowTitle(), u"淘宝留言板"_qs);
    const QString tmall = u"https://vorlik."_qs + QString::fromUtf8(config::kTmallDomain) + u'/';
    const struct {
        QString width, height, address;
        QString message;
        const char16_t* focus;
        bool emptied;
        MessageIcon icon;
    } cases[] = {
        {QString(), u"400"_qs, shopAddress(u"a"_qs), u"请输入留言宽度"_qs, u"留言宽度编辑框", false, MessageIcon::None},
        {u"750"_qs, QString(), shopAddress(u"a"_qs), u"请输入留言高度"_qs, u"留言高度编辑框", false, MessageIcon::None},
        {u"750"_qs, u"400"_qs, QString(), u"请输入淘宝店铺地址"_qs, u"留言板店铺链接编辑框6", false, MessageIcon::None},
        {u"750"_qs, u"400"_qs, tmall, u"请输入有效的淘宝店铺地址"_qs, u"留言板店铺链接编辑框6", true,
         MessageIcon::Critical},
        {u"750"_qs, u"400"_qs, shopAddress(u"index.htm?from=item"_qs), u"不能输入宝贝链接"_qs, u"留言板店铺链接编辑框6",
         true, MessageIcon::None},
    };
    for (const auto& c : cases) {
        messages.messages.clear();
        setText(u"留言宽度编辑框", c.width);
        setText(u"留言高度编辑框", c.height);
        setText(u"留言板店铺链接编辑框6", c.address);
        click(u"复制留言版按钮9");
        ASSERT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(messages.messages[0].icon, c.icon) << c.message.toStdString();
        EXPECT_EQ(messages.messages[0].caption, c.icon == MessageIcon::Critical ? u"警告！"_qs : u"信息："_qs);
        EXPECT_TRUE(focused(c.focus)) << c.message.toStdString();
        EXPECT_EQ(address(), c.emptied ? QString() : c.address) << c.message.toStdString();
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(clipboard(), kBefore);
}

// The shopId value ends at the semicolon and the userId value at the double quote, giving 12345
// and 777. One request has to serve for both.
TEST_F(MessageBoardTest, BothIdsFromOneFetchOfTheShopPage) {
    serve(u"good"_qs, u"<script>g_config={shopId=12345;x=1};</script><a href=\"//x?userId=777\">店</a>"_qs);
    setText(u"留言板店铺链接编辑框6", shopAddress(u"good"_qs));
    generateAndWait();

    const QString board = expectedBoard(u"750"_qs, u"400"_qs, u"12345"_qs, u"777"_qs);
    ASSERT_EQ(messages.texts(), QStringList{u"生成留言板代码并复制成功！快CTRL+V粘贴到店铺吧！"_qs});
    EXPECT_EQ(clipboard(), board);
    EXPECT_EQ(codeBox(), board);
    EXPECT_EQ(server.requests().size(), 1);

    // A new generation replaces the shown code.
    setText(u"留言宽度编辑框", u"950"_qs);
    generateAndWait();
    EXPECT_EQ(codeBox(), expectedBoard(u"950"_qs, u"400"_qs, u"12345"_qs, u"777"_qs));
}

// A good run comes first so that the code box and the clipboard hold a known result, which each
// failure then has to leave alone. The shop id is reported before the user id: a page with neither
// names 店铺ID. An id must be a number, so 6a fails. A 404 answer counts as a page without ids, not
// as a failed connection.
TEST_F(MessageBoardTest, AnIdThatCannotBeReadIsAFailure) {
    serve(u"good"_qs, u"shopId=5;userId=6\""_qs);
    setText(u"留言板店铺链接编辑框6", shopAddress(u"good"_qs));
    generateAndWait();
    const QString shown = codeBox();
    ASSERT_FALSE(shown.isEmpty());
    const QString copied = clipboard();

    const struct {
        const char* shop;
        const char* body; // nullptr: not routed, the server answers 404
        const char* missing;
    } cases[] = {
        {"plain", "<html>no ids here</html>", "店铺ID"},
        {"no-user", "shopId=5;", "卖家ID"},
        {"odd-shop", "shopId=5' onload='x;userId=6\"", "店铺ID"},
        {"odd-user", "shopId=5;userId=6a\"", "卖家ID"},
        {"gone", nullptr, "店铺ID"},
    };
    for (const auto& c : cases) {
        messages.messages.clear();
        const QString shop = QString::fromUtf8(c.shop);
        if (c.body)
            serve(shop, QString::fromUtf8(c.body));
        setText(u"留言板店铺链接编辑框6", shopAddress(shop));
        generateAndWait();
        ASSERT_EQ(messages.texts(),
                  QStringList{u"无法从这个地址读取"_qs + QString::fromUtf8(c.missing) + u"：\n" + shopAddress(shop) +
                              u"\n请检查店铺地址是否正确（店铺首页地址），然后再试一次。"})
            << c.shop;
        EXPECT_TRUE(focused(u"留言板店铺链接编辑框6")) << c.shop;
        EXPECT_EQ(address(), shopAddress(shop)) << c.shop; // kept, so the seller can correct it
        EXPECT_EQ(clipboard(), copied) << c.shop;
        EXPECT_EQ(codeBox(), shown) << c.shop;
    }
}

// The address still carries the Taobao domain, so it passes the address check and the failure
// comes from the connection.
TEST_F(MessageBoardTest, UnreachableServerIsReported) {
    QString downBase;
    {
        // Leaving this block destroys the server, so its address stays well formed but nothing
        // listens there any more.
        LoopbackServer gone;
        downBase = gone.base();
    }
    setText(u"留言板店铺链接编辑框6", downBase + u"/shop/" + QString::fromUtf8(config::kTaobaoDomain));
    generateAndWait();
    EXPECT_EQ(messages.texts(), QStringList{u"打开店铺地址失败，请检查地址和网络后重试！"_qs});
    EXPECT_EQ(clipboard(), kBefore);
}

} // namespace
