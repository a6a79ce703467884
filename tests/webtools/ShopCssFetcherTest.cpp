// The shop style-sheet fetcher against shop home pages and style sheets written for these tests,
// served on loopback (which also stands in for the marketplace's picture server).
#include "common/LoopbackServer.h"
#include "common/WindowFixture.h"
#include "framework/Gbk.h"
#include "net/NetServices.h"
#include "net/Printing.h"
#include "webtools/ShopCssFetcherWindow.h"

#include <QLabel>
#include <QSignalSpy>

using namespace vorlik;
using vorlik::testing::LoopbackServer;
using webtools::ShopCssFetcher;

namespace {

class ShopCssTest : public ::testing::Test {
protected:
    QString host() const { return u"127.0.0.1:"_qs + QString::number(server.port()); }
    QString badge(const char* which) const {
        return u"<img src=\"//"_qs + host() +
               (which == std::string("pro") ? u"/tps/i4/TB1sa.tGFXXXXc.XFXXW7_A_FXX-113-21.png\">"_qs
                                            : u"/tps/i2/TB15UWFGVXXXXcwXFXXW7_A_FXX-113-21.png\">"_qs);
    }
    QString link(const QString& sheet) const {
        return u"<link rel=\"stylesheet\" href=\"//"_qs + host() + u"/bao/uploaded"_qs + sheet + u".css\">"_qs;
    }
    void shop(const QString& html, int status = 200) {
        server.route("/shop", LoopbackServer::response(status, gbk::encode(html)));
    }
    void sheet(const QString& path, const QString& css, int status = 200) {
        server.route(("/bao/uploaded" + path + ".css").toUtf8(), LoopbackServer::response(status, gbk::encode(css)));
    }
    Outcome fetch(const QString& address) {
        FormState form;
        form.setText(ShopCssFetcher::kAddress, address);
        return tool.fetch(form, services);
    }
    static QString edit(const Outcome& o, const QString& control) {
        for (const auto& [name, text] : o.edits)
            if (name == control)
                return text;
        return u"(untouched)"_qs;
    }

    LoopbackServer server;
    net::NetServices services{server.base()};
    ShopCssFetcher tool{{server.base(), u"Tmall.com"_qs}};
    const QString templateSection =
        u"<span>店铺设计：<a href=\"#\" target=\"_blank\">简约黑白模板</a></span><i class=\"J_TShowForSeller\"></i>"_qs;
};

TEST_F(ShopCssTest, EditionTemplateAndSheet) {
    struct Case {
        QString page;
        QString css;
        QString edition, caption, templateName, result, note;
    };
    const Case cases[] = {
        // More scoped rules than navigation classes: a custom style sheet. Both marked parts go and the
        // blanks before them stay.
        {badge("pro") + templateSection,
         u"#page #content .banner{height:500px}\r\n#page #content .tshop-pbsm-shop-nav-ch .menu{color:#fff}"_qs,
         u"专业版"_qs, u"有CSS权限"_qs, QString(), u" .banner{height:500px}\r\n  .menu{color:#fff}"_qs,
         u"有CSS权限"_qs},
        // The Tmall marker wins over the professional badge before it; navigation only: template "无".
        {badge("pro") + u"<a href=\"//www.Tmall.com\">"_qs + templateSection,
         u"#page #content .tshop-pbsm-shop-nav-ch a{color:red}"_qs, u"天猫版"_qs, u"店铺设计："_qs, u"无"_qs,
         u"  a{color:red}"_qs, u"店铺设计：无"_qs},
        // "店铺设计" without the colon is no template section; a sheet without the scope is kept whole.
        {badge("basic") + u"<p>店铺设计</p>"_qs, u".nav{margin:0}"_qs, u"基础版"_qs, u"店铺设计："_qs, u"无"_qs,
         u".nav{margin:0}"_qs, u"店铺设计：无"_qs},
        // No badge at all: the edition stays empty; the template name is read.
        {templateSection, u".x{}"_qs, QString(), u"店铺设计："_qs, u"简约黑白模板"_qs, u".x{}"_qs,
         u"店铺设计：简约黑白模板"_qs},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const QString path = u"/i%1/s"_qs.arg(++n);
        shop(c.page + link(path));
        sheet(path, c.css);
        const Outcome o = fetch(server.base() + u"/shop"_qs);
        ASSERT_FALSE(o.refused()) << o.messages.value(0).text.toStdString();
        EXPECT_EQ(o.clipboard, c.result);
        EXPECT_EQ(o.messages.value(0).text, u"复制CSS代码成功"_qs);
        EXPECT_EQ(edit(o, ShopCssFetcher::kResult), c.result);
        EXPECT_EQ(edit(o, ShopCssFetcher::kEdition), c.edition);
        EXPECT_EQ(edit(o, ShopCssFetcher::kTemplateCaption), c.caption);
        EXPECT_EQ(edit(o, ShopCssFetcher::kTemplate), c.templateName);
        EXPECT_EQ(o.notes, (QStringList{u"旺铺版本："_qs + c.edition, c.note}));
        // The sheet is fetched from the picture server with its configured scheme.
        EXPECT_EQ(LoopbackServer::targetOf(server.lastRequest()), ("/bao/uploaded" + path + ".css").toUtf8());
    }
}

TEST_F(ShopCssTest, NoSheetIsSaidAndTheClipboardKept) {
    struct Case {
        QString page;
        int sheetStatus;
        QString message;
    };
    const Case cases[] = {
        {badge("basic") + templateSection, 200, u"没有在店铺首页找到店铺的CSS样式表，剪贴板未改变。"_qs},
        {badge("basic") + templateSection + link(u"/gone"_qs), 404, u"无法获取店铺的CSS样式表，剪贴板未改变。"_qs},
        {badge("basic") + templateSection + link(u"/empty"_qs), 200, u"无法获取店铺的CSS样式表，剪贴板未改变。"_qs},
    };
    sheet(u"/gone"_qs, u".a{}"_qs, 404);
    sheet(u"/empty"_qs, QString());
    for (const Case& c : cases) {
        shop(c.page);
        const Outcome o = fetch(server.base() + u"/shop"_qs);
        EXPECT_TRUE(o.refused());
        EXPECT_FALSE(o.clipboard.has_value());
        EXPECT_EQ(o.messages.value(0).text, c.message);
        // What the page showed is still shown.
        EXPECT_EQ(edit(o, ShopCssFetcher::kEdition), u"基础版"_qs);
        EXPECT_EQ(edit(o, ShopCssFetcher::kTemplate), u"简约黑白模板"_qs);
        EXPECT_EQ(edit(o, ShopCssFetcher::kResult), QString());
    }

    // A shop page that does not come: checked again by the seller, nothing else touched.
    shop(u"<html>Not Found</html>"_qs, 404);
    for (const QString& address : QStringList{server.base() + u"/shop"_qs, server.base() + u"/nothing"_qs}) {
        const Outcome o = fetch(address);
        EXPECT_TRUE(o.refused());
        EXPECT_EQ(o.messages.value(0).text, u"请检查是否输入正确"_qs);
        EXPECT_TRUE(o.edits.isEmpty());
    }
}

class ShopCssWindowTest : public vorlik::testing::WindowFixture<webtools::ShopCssFetcherWindow> {
protected:
    void SetUp() override { open(services); }
    LoopbackServer server;
    net::NetServices services{server.base()};
};

TEST_F(ShopCssWindowTest, FetchesInTheBackgroundAndShowsWhatThePageSaid) {
    EXPECT_EQ(window->windowTitle(), u"天猫淘宝获取店铺CSS代码"_qs);
    EXPECT_EQ(window->size(), QSize(440, 325)); // inside fitted to the controls
    EXPECT_TRUE(focused(u"获取CSS店铺地址1"));

    click(u"获取店铺CSS按钮1");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入店铺地址"_qs});

    messages.messages.clear();
    server.route("/shop",
                 LoopbackServer::response(
                     200, gbk::encode(u"<a href=\"//www.Tmall.com\">店铺设计：<a>极简</a>J_TShowForSeller"_qs)));
    setText(u"获取CSS店铺地址1", server.base() + u"/shop"_qs);
    QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
    click(u"获取店铺CSS按钮1");
    EXPECT_FALSE(control<QPushButton>(u"获取店铺CSS按钮1")->isEnabled());
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(messages.texts(), QStringList{u"没有在店铺首页找到店铺的CSS样式表，剪贴板未改变。"_qs});
    EXPECT_EQ(control<QLabel>(u"旺铺版本标签")->text(), u"天猫版"_qs);
    EXPECT_EQ(control<QLabel>(u"店铺设计标签")->text(), u"极简"_qs);
    EXPECT_EQ(clipboard(), kBefore);
}

} // namespace
