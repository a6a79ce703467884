/*
 * Checks how the code for a shop search form is generated, first through plain calls and then
 * through the window. The plain tests hand a FormState and the bytes of a shop page to fill, or a
 * form and FakeServices to generate, and compare the Outcome with markup built by snippet. The
 * window tests serve the same shop page from a loopback server and judge by clipboard, messages
 * and focus. Both halves share the field names, kShopPage and snippet, so a change to the
 * generated markup has to be made in snippet and holds for both.
 */
#include "generators/widgets/SearchBox.h"
#include "common/LoopbackServer.h"
#include "common/WindowFixture.h"
#include "framework/BackgroundWork.h"
#include "framework/Gbk.h"
#include "generators/widgets/SearchBoxWindow.h"
#include "net/NetServices.h"

#include "vorlik/BuildConfig.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>

using namespace vorlik;
using vorlik::testing::LoopbackServer;
using widgets::SearchBox;

namespace {

const QString kAddress = u"搜索店铺地址编辑框"_qs;
const QString kDone = u"店铺搜索代码生成并复制成功！"_qs;

QString taobao() {
    return QString::fromUtf8(config::kTaobaoDomain);
}
QString tmall() {
    return QString::fromUtf8(config::kTmallDomain);
}
// Returns the address without a closing slash. Callers add it, because snippet puts "search.htm"
// straight after the form address.
QString shopHome(const QString& id) {
    return u"http://"_qs + QString::fromUtf8(config::kShopHostPrefix) + id + u'.' +
           QString::fromUtf8(config::kShopDomain);
}

// Only the form address, shop id, font and picture vary. The sizes, colour, indent and keyword are
// literals that must agree with filled and with the window fixture's fill: 950 whole, 35 high, 800
// for the input, and 150 for the button, which is 950 - 800.
QString snippet(const QString& formAddress, const QString& shopId, const QString& font = u"宋体"_qs,
                const QString& picture = u"http://p/bar.png"_qs) {
    return u"<div style=\"width:950px;height:35px;float:left; background:url("_qs + picture +
           u")\">\r\n"
           "  <form method=\"post\" name=\"SearchForm\" action=\""_qs +
           formAddress +
           u"search.htm?v=1\" target=\"_blank\">\r\n"
           "    <input type=\"hidden\" name=\"userId\">\r\n"
           "    <input value=\""_qs +
           shopId +
           u"\" type=\"hidden\" name=\"shopId\">\r\n"
           "    <input type=\"hidden\" name=\"view_type\">\r\n"
           "    <input type=\"hidden\" name=\"order_type\">\r\n"
           "    <input value=\"y\" type=\"hidden\" name=\"search\">\r\n"
           "    <input style=\"width:800px;height:35px;background:none;text-indent:5px;line-height:35px; "
           "font-family:"_qs +
           font +
           u";font-size:13px;color:#000000;border:0;outline:none;float:left;\" value=\"毛衣\" name=\"keyword\">\r\n"
           "    <!--输入框-->\r\n"
           "    <input style=\"width:150px;height:35px;float:left;margin-left:0px;background:none;border:0;"
           "outline:none;cursor:pointer;\" type=\"submit\" value=\"\">\r\n"
           "    &nbsp;\r\n"
           "  </form>\r\n"
           "  <!--搜索按钮--> \r\n"
           "</div>\r\n"_qs;
}

// Gives a complete form whose values match the literals in snippet. No input or button height is
// set, so the 35px expected for both has to come from the whole height.
FormState filled(const QString& address) {
    FormState f;
    f.setText(u"搜索框整体宽度编辑框"_qs, u"950"_qs);
    f.setText(u"搜索框整体高度编辑框"_qs, u"35"_qs);
    f.setText(kAddress, address);
    f.setText(u"搜索框图片编辑框"_qs, u"http://p/bar.png"_qs);
    f.setText(u"输入框宽度编辑框"_qs, u"800"_qs);
    f.setText(u"预设关键词编辑框"_qs, u"毛衣"_qs);
    f.setText(u"选择字体组合框1"_qs, u"宋体"_qs);
    f.setText(u"字体颜色编辑框"_qs, u"#000000"_qs);
    f.setText(u"字体大小编辑框"_qs, u"13"_qs);
    f.setText(u"字体缩进编辑框"_qs, u"5"_qs);
    f.setText(u"按钮宽度编辑框"_qs, u"150"_qs);
    return f;
}

// The page is passed on as raw bytes in GBK. The second number, sellerId=9, is there so that a
// reader taking the wrong field would show up: the id expected is exactly 107215.
const QByteArray kShopPage = gbk::encode(u"<script>var shop={shopId=107215;sellerId=9}</script>"_qs);

TEST(SearchBox, ButtonWidthIsWholeMinusInput) {
    // Text that is not a number counts as 0, so "abc" leaves 950 - 0 = 950, and an empty whole
    // width gives 0 - 800 = -800. Digits are read up to the first other character ("950px" is
    // 950), full-width digits count as digits, fractions are dropped and a huge result is capped.
    const struct {
        QString whole, input;
        // No value is not the same as zero: an empty input width yields nothing, and the window
        // then keeps the button width it already shows.
        std::optional<QString> width;
    } cases[] = {
        {u"950"_qs, u"800"_qs, u"150"_qs},    {u"700"_qs, u"800"_qs, u"-100"_qs},
        {u"950"_qs, u"abc"_qs, u"950"_qs},    {u"950.9"_qs, u"800.2"_qs, u"150"_qs},
        {QString(), u"800"_qs, u"-800"_qs},   {u"950px"_qs, u"８００"_qs, u"150"_qs},
        {u"950"_qs, QString(), std::nullopt}, {u"1e300"_qs, u"1"_qs, u"999999999999"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchBox::buttonWidth(c.whole, c.input), c.width)
            << c.whole.toStdString() << " - " << c.input.toStdString();
}

TEST(SearchBox, TaobaoShopGetsItsIdTmallShopItsOwnAddress) {
    const QString taobaoShop = u"https://vorlik."_qs + taobao() + u'/';
    const QString tmallShop = u"https://vorlik."_qs + tmall() + u'/';
    // The page with an id is passed in each case, so the empty shopId of a plain Tmall address
    // shows that the id is not taken from the page there. A Taobao address is replaced by the
    // shop's home address built from the id, 107215.
    const struct {
        QString address;
        QString formAddress, shopId;
    } cases[] = {
        {taobaoShop, shopHome(u"107215"_qs) + u'/', u"107215"_qs},
        {tmallShop, tmallShop, QString()},
        // A Tmall shop is searched at its scheme and host and one "/", however the address was typed
        // or copied: without its closing "/", with a page and a query, without a scheme.
        {u"https://vorlik."_qs + tmall(), tmallShop, QString()},
        {tmallShop + u"shop/view_shop.htm?spm=a1z10.1-b.w5002.1"_qs, tmallShop, QString()},
        {u"http://vorlik."_qs + tmall() + u"?spm=a1"_qs, u"http://vorlik."_qs + tmall() + u'/', QString()},
        {u"vorlik."_qs + tmall(), tmallShop, QString()},
        // Both domains: the Tmall shop's root, then the id.
        {tmallShop + u"?from="_qs + taobao(), tmallShop, u"107215"_qs},
    };
    for (const auto& c : cases) {
        const Outcome o = SearchBox().fill(filled(c.address), kShopPage);
        // This has to stop the test, because the next line dereferences the clipboard, which is
        // empty after a refusal.
        ASSERT_FALSE(o.refused()) << c.address.toStdString();
        EXPECT_EQ(*o.clipboard, snippet(c.formAddress, c.shopId)) << c.address.toStdString();
        EXPECT_FALSE(o.clipboard->contains(u"店铺ID"_qs));
        EXPECT_EQ(o.messages.first().text, kDone);
    }
    FormState yahei = filled(taobaoShop);
    yahei.setText(u"选择字体组合框1"_qs, u"微软雅黑"_qs);
    EXPECT_EQ(*SearchBox().fill(yahei, kShopPage).clipboard,
              snippet(shopHome(u"107215"_qs) + u'/', u"107215"_qs, u"微软雅黑"_qs));

    // The keyword comes out as typed, the template's own words in it ("颜色", "大小", "字体") included.
    FormState keyword = filled(tmallShop);
    keyword.setText(u"预设关键词编辑框"_qs, u"多颜色大小可选 字体缩进"_qs);
    // An empty page is enough here, since a Tmall address needs no id. The replacement matches the
    // whole value attribute, so nothing else in the expected markup changes.
    EXPECT_EQ(*SearchBox().fill(keyword, QByteArray()).clipboard,
              snippet(tmallShop, QString()).replace(u"value=\"毛衣\""_qs, u"value=\"多颜色大小可选 字体缩进\""_qs));
}

TEST(SearchBox, AddressOfNeitherMarketplaceOrWithoutReadableIdIsRefused) {
    const QString other = u"https://shop.example.com/"_qs;
    // The page does hold a readable id, so the refusal can only come from the address.
    Outcome o = SearchBox().fill(filled(other), kShopPage);
    ASSERT_TRUE(o.refused());
    EXPECT_TRUE(o.messages.first().text.contains(other));
    EXPECT_EQ(o.focus, kAddress);
    EXPECT_FALSE(o.clipboard);

    const QString shop = u"https://vorlik."_qs + taobao() + u'/';
    // An empty page and a page with text but no id must end in the same refusal, which names the
    // address and puts the focus back on it.
    for (const QByteArray& page : {QByteArray(), gbk::encode(u"<html>店铺不存在</html>"_qs)}) {
        o = SearchBox().fill(filled(shop), page);
        ASSERT_TRUE(o.refused());
        EXPECT_TRUE(o.messages.first().text.startsWith(u"无法从这个地址读取店铺ID"_qs));
        EXPECT_TRUE(o.messages.first().text.contains(shop));
        EXPECT_EQ(o.focus, kAddress);
    }
}

TEST(SearchBox, ChecksInOrderBeforeAnyFetch) {
    const std::pair<QString, QString> chain[] = {
        {u"搜索框整体宽度编辑框"_qs, u"请输入整体宽度"_qs},
        {u"搜索框整体高度编辑框"_qs, u"请输入整体高度"_qs},
        {kAddress, u"请输入店铺地址"_qs},
        {u"搜索框图片编辑框"_qs, u"请输入搜索框图片"_qs},
        {u"输入框宽度编辑框"_qs, u"请输入输入框宽度"_qs},
        {u"预设关键词编辑框"_qs, u"请输入预设关键词"_qs},
    };
    FormState form = filled(u"https://x."_qs + taobao());
    // All the checked fields start empty. Each round of the loop below then fills just the one
    // asked for, so the next prompt shows which check follows.
    for (const auto& [field, prompt] : chain)
        form.setText(field, QString());
    fakes::FakeServices services;
    for (const auto& [field, prompt] : chain) {
        const Outcome o = SearchBox().generate(form, services);
        ASSERT_TRUE(o.refused());
        EXPECT_EQ(o.messages.first().text, prompt);
        EXPECT_EQ(o.focus, field);
        form.setText(field, filled(u"https://x."_qs + taobao()).text(field));
    }
    // The last field is filled only after the last call, so no call so far has seen a complete
    // form and nothing may have been fetched.
    EXPECT_TRUE(services.requested().isEmpty());
    // A field of blanks passes; colour, size, indent and button width are not checked.
    form.setText(u"预设关键词编辑框"_qs, u" "_qs);
    form.setText(u"字体颜色编辑框"_qs, QString());
    // The key is the very string the form holds as its address, without a closing slash.
    services.pages.insert(u"https://x."_qs + taobao(), kShopPage);
    EXPECT_FALSE(SearchBox().generate(form, services).refused());
}

// The window against a marketplace stand-in on loopback: a shop page, a page without the id, a
// picture, a 404.
class SearchBoxWindowTest : public vorlik::testing::WindowFixture<widgets::SearchBoxWindow> {
protected:
    void SetUp() override {
        // The server's host is a loopback address, so the Taobao domain is placed in the path.
        // That is enough for the address to count as a Taobao shop, as with the "?from=" case
        // above.
        server.route("/shop/" + taobao().toUtf8() + "/", LoopbackServer::response(200, kShopPage));
        server.route("/plain/" + taobao().toUtf8() + "/", LoopbackServer::response(200, "<html>nothing</html>"));
        QImage bar(300, 35, QImage::Format_RGB32);
        bar.fill(Qt::red);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        // The format is named because a buffer has no file suffix to tell it from.
        bar.save(&png, "PNG");
        server.route("/bar.png", LoopbackServer::response(200, png.data(), {"Content-Type: image/png"}));
        // The services come before the window, which is built on a reference to them, and the
        // routes are in place before either can ask for anything.
        net = std::make_unique<net::NetServices>(server.base());
        window = new widgets::SearchBoxWindow(*net);
        window->show();
        // The focus checks need an active window. If this fails, the test body is skipped but
        // TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // A known text goes in last, so a test can tell that a refused generation left the
        // clipboard untouched.
        QGuiApplication::clipboard()->setText(kBefore);
    }
    void TearDown() override {
        delete window;
        window = nullptr;
        // Previews still loading hold the services: they end before the services go.
        BackgroundWork::current().waitForDone();
    }
    QString at(const QString& path) const { return server.base() + path; }
    // Types the same values as filled, except that the picture comes from the loopback server.
    // Colour, size, indent and button width are left to the window, and snippet expects 13,
    // #000000, 5 and 150 for them.
    void fill(const QString& address) {
        setText(u"搜索框整体宽度编辑框"_qs, u"950"_qs);
        setText(u"搜索框整体高度编辑框"_qs, u"35"_qs);
        setText(kAddress, address);
        setText(u"搜索框图片编辑框"_qs, at(u"/bar.png"_qs));
        setText(u"输入框宽度编辑框"_qs, u"800"_qs);
        setText(u"预设关键词编辑框"_qs, u"毛衣"_qs);
    }
    // Waits until the preview box shows something other than the loading text.
    void waitForPreview() {
        // A QLabel holds either text or a picture, so setting a picture empties text() and ends
        // the wait just as the failure text does. The loading text must already be showing when
        // this is called, or the wait ends at once on the old state.
        auto* box = control<QLabel>(u"搜索条图片框1"_qs);
        EXPECT_TRUE(QTest::qWaitFor([box] { return box->text() != widgets::SearchBoxWindow::kPictureLoading; }, 15000));
    }

    // Members are destroyed in reverse order, so net goes before the server whose address it was
    // given.
    LoopbackServer server;
    std::unique_ptr<net::NetServices> net;
};

TEST_F(SearchBoxWindowTest, HeightIsMirroredAndTheButtonWidthFollowsTheWidths) {
    EXPECT_TRUE(focused(u"搜索框整体宽度编辑框"_qs));
    EXPECT_FALSE(control(u"输入框高度编辑框"_qs)->isEnabled());
    EXPECT_FALSE(control(u"按钮宽度编辑框"_qs)->isEnabled());
    setText(u"搜索框整体高度编辑框"_qs, u"40"_qs);
    EXPECT_EQ(text(u"输入框高度编辑框"_qs), u"40"_qs);
    EXPECT_EQ(text(u"按钮高度编辑框"_qs), u"40"_qs);
    setText(u"搜索框整体宽度编辑框"_qs, u"950"_qs);
    EXPECT_EQ(text(u"按钮宽度编辑框"_qs), QString()); // no input width yet
    setText(u"输入框宽度编辑框"_qs, u"800"_qs);
    EXPECT_EQ(text(u"按钮宽度编辑框"_qs), u"150"_qs);
    setText(u"输入框宽度编辑框"_qs, QString());
    EXPECT_EQ(text(u"按钮宽度编辑框"_qs), u"150"_qs); // kept as it was
    // The button width becomes 950 - 900 = 50, so the -900 expected after the reset cannot be left
    // over from an earlier step.
    setText(u"输入框宽度编辑框"_qs, u"900"_qs);

    // The reset empties the whole width first, while the input width still holds 900.
    setText(u"字体大小编辑框"_qs, u"20"_qs);
    click(u"生成搜索框按钮1"_qs);
    // An empty whole width counts as 0, giving 0 - 900 = -900. When the input width is emptied
    // after that there is no new value, so -900 stays.
    EXPECT_EQ(text(u"按钮宽度编辑框"_qs), u"-900"_qs);
    EXPECT_EQ(text(u"输入框高度编辑框"_qs), QString());
    EXPECT_EQ(text(u"按钮高度编辑框"_qs), QString());
    EXPECT_EQ(text(u"字体大小编辑框"_qs), u"13"_qs);
    EXPECT_EQ(text(u"字体颜色编辑框"_qs), u"#000000"_qs);
    EXPECT_EQ(text(u"字体缩进编辑框"_qs), u"5"_qs);
    EXPECT_TRUE(focused(u"搜索框整体宽度编辑框"_qs));
}

TEST_F(SearchBoxWindowTest, ReadsTheTaobaoShopIdOffTheUiThread) {
    fill(at(u"/shop/"_qs + taobao() + u'/'));
    control<QComboBox>(u"选择字体组合框1"_qs)->setCurrentIndex(1);
    auto* button = control<QPushButton>(u"生成搜索框按钮"_qs);
    // Connected before the click, so that the signal cannot be missed.
    QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
    click(u"生成搜索框按钮"_qs);
    // The button stays disabled while the page is read, which keeps a second generation from being
    // started with it meanwhile.
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(done.wait(15000));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(messages.texts(), QStringList{kDone});
    EXPECT_EQ(clipboard(), snippet(shopHome(u"107215"_qs) + u'/', u"107215"_qs, u"微软雅黑"_qs, at(u"/bar.png"_qs)));
}

TEST_F(SearchBoxWindowTest, AShopPageWithoutItsIdOrMissingLeavesTheClipboardAlone) {
    // The first path is served but holds no id; the second has no route. Both must give the same
    // message.
    for (const QString& path : {QString(u"/plain/"_qs + taobao() + u'/'), QString(u"/gone/"_qs + taobao() + u'/')}) {
        // The count of one below is per round, so the message of the round before has to go.
        messages.messages.clear();
        fill(at(path));
        clickAndWait(u"生成搜索框按钮"_qs);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.last().startsWith(u"无法从这个地址读取店铺ID"_qs)) << messages.last().toStdString();
        EXPECT_EQ(clipboard(), kBefore);
        EXPECT_TRUE(focused(kAddress));
    }
}

TEST_F(SearchBoxWindowTest, PreviewShowsThePictureOrSaysItFailed) {
    auto* box = control<QLabel>(u"搜索条图片框1"_qs);
    setText(u"搜索框图片编辑框"_qs, at(u"/bar.png"_qs));
    waitForPreview();
    ASSERT_FALSE(box->pixmap().isNull());
    EXPECT_LE(box->pixmap().width(), box->width()); // a wide bar is scaled to fit
    setText(u"搜索框图片编辑框"_qs, at(u"/missing.png"_qs));
    waitForPreview();
    EXPECT_EQ(box->text(), widgets::SearchBoxWindow::kPictureFailed);
    // Typing over a slow address: the newest one is what the box shows.
    setText(u"搜索框图片编辑框"_qs, at(u"/missing.png"_qs));
    // The failure of the first address may arrive after the picture of the second, and must not
    // replace it.
    setText(u"搜索框图片编辑框"_qs, at(u"/bar.png"_qs));
    waitForPreview();
    EXPECT_FALSE(box->pixmap().isNull());
    // There is no wait after this: emptying the address has to clear picture and text before
    // setText returns.
    setText(u"搜索框图片编辑框"_qs, QString());
    EXPECT_TRUE(box->pixmap().isNull());
    EXPECT_TRUE(box->text().isEmpty());
}

} // namespace
