/*
 * Checks the links for favouriting a shop or an item and for their QR codes. The plain tests hand
 * a form and the bytes of a page straight to fill(), or a form alone to check(), so no network is
 * involved. The window tests serve the same pages from a loopback server: a click checks the form,
 * fetches the page, reads the id from it and copies the link. They must call openOnLoopback()
 * themselves, because SetUp() only prepares the routes and services.
 */
#include "generators/widgets/QrFavourites.h"
#include "common/LoopbackServer.h"
#include "common/WindowFixture.h"
#include "generators/widgets/QrFavouritesWindow.h"
#include "net/NetServices.h"

#include "framework/Gbk.h"
#include "vorlik/BuildConfig.h"

#include <QLabel>
#include <QRadioButton>

using namespace vorlik;
using vorlik::testing::LoopbackServer;
using Link = widgets::QrFavourites::Link;

namespace {

const QString kShopBox = u"收藏二维码店铺编辑框1"_qs;
const QString kItemBox = u"收藏二维码宝贝编辑框3"_qs;
const QString kSize = u"二维码大小编辑框1"_qs;

QString fav() {
    return QString::fromUtf8(config::kFavouriteService);
}
QString qr() {
    return QString::fromUtf8(config::kQrCodeService);
}

// Small marketplace pages: a shop home page and an item page with their id markers (GBK, as the
// marketplace serves them), and pages without.
const QByteArray kShopPage =
    gbk::encode(u"<html><script>var g_config={shopId=12345;userId=9;}</script>店铺首页</html>"_qs);
// The item id stands in double quotes after itemId, whereas the shop page has shopId= ended by a
// semicolon. Neither page has the other's marker, so a shop page can also serve as one without an
// item id.
const QByteArray kItemPage =
    gbk::encode(u"<html><script>TShop.Setup({itemId:\"520796358402\",\"sellerId\":\"9\"})</script></html>"_qs);
const QByteArray kNoMarkers = gbk::encode(u"<html><body>该页面不存在</body></html>"_qs);

// A FormState holds plain values with no radio group behind them, so both buttons are set here, as
// opposites.
FormState form(bool tmall, const QString& shop, const QString& item, const QString& size = u"90"_qs) {
    FormState f;
    f.setChecked(u"淘宝收藏单选框1"_qs, !tmall);
    f.setChecked(u"天猫收藏单选框1"_qs, tmall);
    f.setText(kShopBox, shop);
    f.setText(kItemBox, item);
    f.setText(kSize, size);
    return f;
}

// The favourite links are the same in both modes and only the message differs; the QR links change
// their type, cs and ci for Taobao, bs and bi for Tmall. Only the Taobao item QR also asks for its
// link to be opened.
TEST(QrFavourites, EachLinkInBothModes) {
    const struct {
        Link link;
        bool tmall;
        QString code, message;
        bool opens;
    } cases[] = {
        {Link::ShopFavourite, false, fav() + u"/popup/add_collection_2.htm?id=12345&itemtype=0&is_tmall="_qs,
         u"复制淘宝店铺收藏链接成功！"_qs, false},
        {Link::ShopFavourite, true, fav() + u"/popup/add_collection_2.htm?id=12345&itemtype=0&is_tmall="_qs,
         u"复制天猫店铺收藏链接成功！"_qs, false},
        {Link::ShopQr, false, qr() + u"/img?type=cs&shop_id=12345"_qs, u"复制淘宝店铺二维码链接成功！"_qs, false},
        {Link::ShopQr, true, qr() + u"/img?v=1&type=bs&shop_id=12345"_qs, u"复制天猫店铺二维码链接成功！"_qs, false},
        {Link::ItemFavourite, false,
         fav() + u"/popup/add_collection.htm?id=520796358402&itemtype=1&scjjc=1&_tb_token_=Kd4mWq9vNb2P"_qs,
         u"复制淘宝宝贝收藏链接成功！"_qs, false},
        {Link::ItemFavourite, true,
         fav() + u"/popup/add_collection.htm?id=520796358402&itemtype=1&scjjc=1&_tb_token_=Kd4mWq9vNb2P"_qs,
         u"复制天猫宝贝收藏链接成功！"_qs, false},
        {Link::ItemQr, false, qr() + u"/img?type=ci&item_id=520796358402&v=1&w=90&h=90"_qs,
         u"复制淘宝宝贝二维码链接成功！"_qs, true},
        {Link::ItemQr, true, qr() + u"/img?v=1&type=bi&item_id=520796358402&w=90&h=90"_qs,
         u"复制天猫宝贝二维码链接成功！"_qs, false},
    };
    for (const auto& c : cases) {
        // Shop links need the id from a shop page, item links the one from an item page.
        const bool shop = c.link == Link::ShopFavourite || c.link == Link::ShopQr;
        // The addresses only have to be non-empty here, as fill() is given the page itself.
        const Outcome o =
            widgets::QrFavourites().fill(form(c.tmall, u"s"_qs, u"i"_qs), c.link, shop ? kShopPage : kItemPage);
        ASSERT_FALSE(o.refused()) << c.message.toStdString();
        EXPECT_EQ(*o.clipboard, c.code);
        EXPECT_EQ(o.messages.first().text, c.message);
        EXPECT_EQ(o.links, c.opens ? QStringList{c.code} : QStringList{});
    }
}

// Both limits are accepted. Fractions are not rounded into range: 28.5 is too small and 300.5 too
// large. Text after the number is tolerated, so 90px passes and goes into the link as w=90px and
// h=90px, while abc and an empty box are refused.
TEST(QrFavourites, ItemQrSizeMustLieBetween29And300) {
    const struct {
        QString size;
        bool accepted;
    } cases[] = {
        {u"29"_qs, true},   {u"300"_qs, true},  {u"90px"_qs, true},  {u"28"_qs, false},    {u"301"_qs, false},
        {u"abc"_qs, false}, {QString(), false}, {u"28.5"_qs, false}, {u"300.5"_qs, false},
    };
    for (const auto& c : cases) {
        const Outcome o = widgets::QrFavourites().fill(form(false, {}, u"i"_qs, c.size), Link::ItemQr, kItemPage);
        EXPECT_EQ(o.refused(), !c.accepted) << c.size.toStdString();
        if (c.accepted) {
            // The size goes in exactly as typed, for width and height alike.
            EXPECT_TRUE(o.clipboard->endsWith(u"&w="_qs + c.size + u"&h="_qs + c.size)) << c.size.toStdString();
        } else {
            EXPECT_EQ(o.messages.first().text, u"二维码大小为29~300之间"_qs);
            EXPECT_EQ(o.focus, kSize);
        }
    }
}

// A refusal follows when the marker is missing, when nothing stands between the markers and when
// the text between them is not a number. The message quotes the address from the box concerned,
// and the focus goes to that box, so the user sees which of the two to correct.
TEST(QrFavourites, AnIdThatCannotBeReadIsRefusedNamingTheAddress) {
    const struct {
        Link link;
        QByteArray page;
    } cases[] = {
        {Link::ShopFavourite, kNoMarkers},
        {Link::ShopQr, QByteArray()},
        {Link::ShopQr, gbk::encode(u"shopId=;"_qs)},         // markers with nothing between
        {Link::ShopQr, gbk::encode(u"shopId=12a\"<b>;"_qs)}, // not a number
        {Link::ItemFavourite, kShopPage},
        {Link::ItemQr, kNoMarkers},
    };
    for (const auto& c : cases) {
        const bool shop = c.link == Link::ShopFavourite || c.link == Link::ShopQr;
        const Outcome o =
            widgets::QrFavourites().fill(form(false, u"http://s.example/"_qs, u"http://i.example/"_qs), c.link, c.page);
        ASSERT_TRUE(o.refused()) << c.page.toStdString();
        EXPECT_FALSE(o.clipboard);
        const QString& message = o.messages.first().text;
        EXPECT_TRUE(message.contains(shop ? u"http://s.example/"_qs : u"http://i.example/"_qs));
        EXPECT_TRUE(message.contains(shop ? u"店铺ID"_qs : u"宝贝ID"_qs));
        EXPECT_EQ(o.focus, shop ? kShopBox : kItemBox);
    }
}

// Size 1 is out of range as well, yet the Tmall item QR row expects the address prompt, so the
// address is checked before the size.
TEST(QrFavourites, EmptyAddressIsRefusedInTheModesWords) {
    const struct {
        Link link;
        bool tmall;
        QString message, focus;
    } cases[] = {
        {Link::ShopFavourite, false, u"请输入淘宝店铺地址"_qs, kShopBox},
        {Link::ShopQr, true, u"请输入天猫店铺地址"_qs, kShopBox},
        {Link::ItemFavourite, false, u"请输入淘宝宝贝地址"_qs, kItemBox},
        {Link::ItemQr, true, u"请输入天猫宝贝地址"_qs, kItemBox},
    };
    for (const auto& c : cases) {
        const auto refusal = widgets::QrFavourites().check(form(c.tmall, {}, {}, u"1"_qs), c.link);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->messages.first().text, c.message);
        EXPECT_EQ(refusal->focus, c.focus);
    }
}

// The window against a marketplace stand-in on loopback.
class QrFavouritesWindowTest : public vorlik::testing::WindowFixture<widgets::QrFavouritesWindow> {
protected:
    void SetUp() override {
        server.route("/shop", LoopbackServer::response(200, kShopPage));
        server.route("/item", LoopbackServer::response(200, kItemPage));
        server.route("/plain", LoopbackServer::response(200, kNoMarkers));
        net = std::make_unique<net::NetServices>(server.base());
    }
    void openOnLoopback() {
        window = new widgets::QrFavouritesWindow(*net);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QGuiApplication::clipboard()->setText(kBefore);
    }
    QString at(const char* path) const { return server.base() + QString::fromLatin1(path); }

    // The server comes first so that it is destroyed after the services that use its address.
    LoopbackServer server;
    std::unique_ptr<net::NetServices> net;
};

TEST_F(QrFavouritesWindowTest, FetchesThePageOffTheUiThreadAndCopiesTheLink) {
    openOnLoopback();
    EXPECT_TRUE(focused(kShopBox));
    setText(kShopBox, at("/shop"));
    auto* button = control<QPushButton>(u"复制店铺二维码按钮1"_qs);
    // Set up before the click so that the signal cannot be missed; the wait below runs the event
    // loop until the fetch is finished.
    QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
    click(u"复制店铺二维码按钮1"_qs);
    EXPECT_FALSE(button->isEnabled()); // off while its page is fetched
    ASSERT_TRUE(done.wait(15000));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(messages.texts(), QStringList{u"复制淘宝店铺二维码链接成功！"_qs});
    EXPECT_EQ(clipboard(), qr() + u"/img?type=cs&shop_id=12345"_qs);
    EXPECT_EQ(LoopbackServer::targetOf(server.lastRequest()), "/shop");

    // The Taobao item QR picture opens in the browser after the copy, once its message has been shown.
    setText(kItemBox, at("/item"));
    // Starting at -1 tells a message that never came from one shown before anything was opened,
    // which gives 0.
    qsizetype openedAtMessage = -1;
    platform::setMessageHook([&](const Message&, platform::Buttons) {
        openedAtMessage = browser.opened.size();
        return platform::Answer::Ok;
    });
    clickAndWait(u"复制宝贝二维码按钮2"_qs);
    // The hook refers to local variables of this test, so it must be gone before they are.
    platform::setMessageHook({});
    const QString itemQr = qr() + u"/img?type=ci&item_id=520796358402&v=1&w=90&h=90"_qs;
    EXPECT_EQ(clipboard(), itemQr);
    EXPECT_EQ(browser.opened, QStringList{itemQr});
    EXPECT_EQ(openedAtMessage, 0);
}

// Three different failures lead to the same message: a page without markers, a path that is not
// routed and a server that no longer exists.
TEST_F(QrFavouritesWindowTest, PagesWithoutTheIdOrMissingLeaveTheClipboardAlone) {
    openOnLoopback();
    QString down;
    {
        LoopbackServer gone;
        down = gone.base() + u"/shop"_qs;
    }
    for (const QString& address : {at("/plain"), at("/missing"), down}) {
        messages.messages.clear();
        setText(kShopBox, address);
        clickAndWait(u"复制店铺收藏按钮1"_qs);
        ASSERT_EQ(messages.messages.size(), 1) << address.toStdString();
        EXPECT_TRUE(messages.last().startsWith(u"无法从这个地址读取店铺ID"_qs)) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().contains(address));
        EXPECT_EQ(clipboard(), kBefore);
        EXPECT_TRUE(focused(kShopBox));
    }
}

// An empty address and a size out of range are both found before anything is requested, which the
// server's empty request list proves.
TEST_F(QrFavouritesWindowTest, ChecksComeBeforeAnyFetch) {
    openOnLoopback();
    click(u"复制宝贝收藏按钮2"_qs);
    EXPECT_EQ(messages.texts(), QStringList{u"请输入淘宝宝贝地址"_qs});
    EXPECT_TRUE(focused(kItemBox));
    setText(kItemBox, at("/item"));
    setText(kSize, u"301"_qs);
    messages.messages.clear();
    click(u"复制宝贝二维码按钮2"_qs);
    EXPECT_EQ(messages.texts(), QStringList{u"二维码大小为29~300之间"_qs});
    EXPECT_TRUE(focused(kSize));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(clipboard(), kBefore);
    // Corrected, the next click gives the new size with the item's id.
    setText(kSize, u"120"_qs);
    // This time the checks pass, the page is fetched and 120 appears as both w and h.
    clickAndWait(u"复制宝贝二维码按钮2"_qs);
    EXPECT_EQ(clipboard(), qr() + u"/img?type=ci&item_id=520796358402&v=1&w=120&h=120"_qs);
}

// The switch rewords labels and buttons, puts the focus in the shop box and selects the bi
// template for the item QR; switching back restores the Taobao wording.
TEST_F(QrFavouritesWindowTest, TmallSwitchChangesWordingAndTemplates) {
    openOnLoopback();
    // As with a user's click, click() also emits clicked(), whereas setChecked() would emit only
    // toggled().
    control<QRadioButton>(u"天猫收藏单选框1"_qs)->click();
    EXPECT_EQ(control<QLabel>(u"收藏二维码店铺链接"_qs)->text(), u"天猫店铺链接"_qs);
    EXPECT_EQ(control<QLabel>(u"收藏二维码宝贝链接"_qs)->text(), u"天猫宝贝链接"_qs);
    EXPECT_EQ(control<QPushButton>(u"复制店铺收藏按钮1"_qs)->text(), u"复制天猫店铺收藏链接"_qs);
    EXPECT_EQ(control<QPushButton>(u"复制宝贝二维码按钮2"_qs)->text(), u"复制天猫宝贝二维码链接"_qs);
    EXPECT_TRUE(focused(kShopBox));
    setText(kItemBox, at("/item"));
    clickAndWait(u"复制宝贝二维码按钮2"_qs);
    EXPECT_EQ(clipboard(), qr() + u"/img?v=1&type=bi&item_id=520796358402&w=90&h=90"_qs);
    EXPECT_TRUE(browser.opened.isEmpty()); // only the Taobao item QR opens
    control<QRadioButton>(u"淘宝收藏单选框1"_qs)->click();
    EXPECT_EQ(control<QPushButton>(u"复制宝贝收藏按钮2"_qs)->text(), u"复制淘宝宝贝收藏链接"_qs);
}

// The lists are compared in order, so actionButtons() must return the buttons in the sequence shop
// favourite, shop QR, item favourite, item QR, with none added. buttonOf() ties each Link to the
// object name of its button.
TEST_F(QrFavouritesWindowTest, EveryCopyButtonIsAnActionTheCommandLineCanPress) {
    openOnLoopback();
    QStringList actions;
    for (const QAbstractButton* b : window->actionButtons())
        actions.append(b->objectName());
    QStringList buttons;
    for (const Link link : {Link::ShopFavourite, Link::ShopQr, Link::ItemFavourite, Link::ItemQr})
        buttons.append(widgets::QrFavourites::buttonOf(link));
    EXPECT_EQ(actions, buttons);
}

} // namespace
