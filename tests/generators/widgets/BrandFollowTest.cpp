#include "common/LoopbackServer.h"
#include "common/WindowFixture.h"
#include "framework/Gbk.h"
#include "generators/widgets/BrandFollowWindow.h"
#include "net/NetServices.h"
#include "vorlik/BuildConfig.h"

#include <QLabel>
#include <QToolTip>

#include <memory>

using namespace vorlik;
using vorlik::testing::LoopbackServer;

namespace {

// Item pages on a loopback server; the path carries the Tmall item host so the address check passes.
class BrandFollowTest : public vorlik::testing::WindowFixture<widgets::BrandFollowWindow> {
protected:
    void SetUp() override {
        services = std::make_unique<net::NetServices>(server.base());
        open(*services);
    }
    QString itemAddress(const QString& page) const {
        return server.base() + u'/' + QString::fromUtf8(config::kItemHostTmall) + u"/item.htm?id=" + page;
    }
    void serve(const QString& page, int status, const QString& body) {
        const QString address = itemAddress(page);
        server.route(address.mid(server.base().size()).toUtf8(), LoopbackServer::response(status, gbk::encode(body)));
    }
    void generateAndWait() {
        QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
        click(u"生成关注代码按钮3");
        ASSERT_TRUE(done.wait(15000));
    }
    QString address() const { return control(u"关注天猫店铺链接1")->text(); }

    LoopbackServer server;
    std::unique_ptr<net::NetServices> services;
};

const QString kPicture = u"https://img.example/follow.png"_qs;

TEST_F(BrandFollowTest, ChecksComeBeforeAnyFetch) {
    EXPECT_EQ(window->windowTitle(), u"天猫品牌关注"_qs);
    const struct {
        QString address;
        QString picture;
        QString message;
        QString caption;
        const char16_t* focus;
        bool addressEmptied;
    } cases[] = {
        {QString(), kPicture, u"请输入天猫店铺"_qs, u"信息："_qs, u"关注天猫店铺链接1", false},
        // A Taobao item is refused before the picture box is looked at.
        {u"https://item.taobao.com/item.htm?id=1"_qs, QString(), u"请输入正确天猫宝贝链接"_qs, u"警告！"_qs,
         u"关注天猫店铺链接1", true},
        {u"https://DETAIL.TMALL.COM/item.htm?id=1"_qs, kPicture, u"请输入正确天猫宝贝链接"_qs, u"警告！"_qs,
         u"关注天猫店铺链接1", true},
        {itemAddress(u"1"_qs), QString(), u"请输入关注按钮图片"_qs, u"信息："_qs, u"关注按钮图片链接2", false},
    };
    for (const auto& c : cases) {
        messages.messages.clear();
        setText(u"关注天猫店铺链接1", c.address);
        setText(u"关注按钮图片链接2", c.picture);
        click(u"生成关注代码按钮3"); // refusals come at once
        ASSERT_EQ(messages.texts(), QStringList{c.message}) << c.address.toStdString();
        EXPECT_EQ(messages.messages[0].caption, c.caption);
        EXPECT_EQ(messages.messages[0].icon, c.caption == u"警告！" ? MessageIcon::Critical : MessageIcon::None);
        EXPECT_TRUE(focused(c.focus)) << c.address.toStdString();
        EXPECT_EQ(address(), c.addressEmptied ? QString() : c.address);
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(clipboard(), kBefore);
}

TEST_F(BrandFollowTest, BrandIdReadFromTheItemPage) {
    serve(u"7"_qs, 200,
          u"<html><script>var d={\"itemId\":\"7\",\"brandId\":\"12345\",\"brandSiteId\":\"0\"};</script>"_qs);
    setText(u"关注天猫店铺链接1", itemAddress(u"7"_qs));
    setText(u"关注按钮图片链接2", kPicture);
    generateAndWait();

    ASSERT_EQ(messages.texts(), QStringList{u"快CTRL+V粘贴到店铺吧！"_qs});
    EXPECT_EQ(messages.messages[0].caption, u"生成天猫关注并复制成功！"_qs);
    EXPECT_EQ(clipboard(),
              u"<a target=\"_blank\" href=\""_qs + QString::fromUtf8(config::kBrandService) +
                  u"/brandInfo.htm?spm=J&brandId=12345\"><img src=\"https://img.example/follow.png\" /></a>");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(LoopbackServer::targetOf(server.lastRequest()), itemAddress(u"7"_qs).mid(server.base().size()).toUtf8());
    EXPECT_TRUE(control<QPushButton>(u"生成关注代码按钮3")->isEnabled());

    // Pressing into the address box starts from an empty box.
    QTest::mouseClick(control(u"关注天猫店铺链接1"), Qt::LeftButton);
    EXPECT_EQ(address(), QString());
    EXPECT_TRUE(focused(u"关注天猫店铺链接1"));
}

TEST_F(BrandFollowTest, PagesWithoutAUsableIdFail) {
    const struct {
        const char* name;
        int status;
        QString body;
    } pages[] = {
        {"no-marker", 200, u"<html>旗舰店</html>"_qs},
        {"not-digits", 200, u"\"brandId\":\"12\\\" onclick=\\\"x\",\"brandSiteId\""_qs},
        {"empty-id", 200, u"\"brandId\":\"\",\"brandSiteId\""_qs},
        {"missing", 404, u"\"brandId\":\"1\",\"brandSiteId\""_qs}, // unrouted below: the server's own 404
    };
    for (const auto& p : pages) {
        messages.messages.clear();
        const QString name = QString::fromUtf8(p.name);
        if (p.status == 200)
            serve(name, p.status, p.body);
        setText(u"关注天猫店铺链接1", itemAddress(name));
        setText(u"关注按钮图片链接2", kPicture);
        generateAndWait();
        ASSERT_EQ(messages.texts(), QStringList{u"获取失败！请重新试试！"_qs}) << p.name;
        EXPECT_EQ(messages.messages[0].caption, u"提示！"_qs);
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(address(), QString()) << p.name;
        EXPECT_TRUE(focused(u"关注天猫店铺链接1"));
        EXPECT_EQ(clipboard(), kBefore) << p.name;
    }
}

TEST_F(BrandFollowTest, SupportLinkShowsWhichShopsWork) {
    QTest::mouseClick(control<QLabel>(u"标签16"), Qt::LeftButton);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), u"天猫旗舰店、专营店和专卖店通用"_qs);
}

TEST_F(BrandFollowTest, ClearEmptiesBothBoxes) {
    setText(u"关注天猫店铺链接1", u"a"_qs);
    setText(u"关注按钮图片链接2", u"b"_qs);
    click(u"清空关注代码按钮1");
    EXPECT_EQ(address(), QString());
    EXPECT_EQ(control(u"关注按钮图片链接2")->text(), QString());
    EXPECT_TRUE(focused(u"关注天猫店铺链接1"));
}

} // namespace
