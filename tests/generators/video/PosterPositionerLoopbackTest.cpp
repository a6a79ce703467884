// The positioner against a real template server on loopback, through the network layer.
#include "generators/video/PosterVideoPositioner.h"
#include "generators/video/PosterVideoPositionerWindow.h"

#include "common/LoopbackServer.h"
#include "common/TestDoubles.h"
#include "framework/BackgroundWork.h"
#include "net/NetServices.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace vorlik;
using video::PosterVideoPositioner;
using vorlik::testing::LoopbackServer;

namespace {

// The bundled template exactly as the template server hands it out.
QByteArray bundledTemplate() {
    // The source tree's content folder, named by the build: __FILE__ may be a relative path (a compiler
    // cache rewrites it), which would tie the test to the folder it is started from.
    QFile file(QString::fromUtf8(VORLIK_SOURCE_DIR) + QStringLiteral("/server/content/ruanjian/1.9/haibao_shipin.txt"));
    // Opened without text mode, so the line ends reach the server unchanged. A file that can't be
    // opened gives an empty array, which the caller must rule out before serving it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The network services, kept to loopback: the window's sample poster lives on the marketplace,
// which a test must not reach.
class LoopbackOnly : public Services {
public:
    // The base is the loopback server's own address, which is why remoteText() can pass its paths
    // on unfiltered while the two methods taking full addresses check them first.
    explicit LoopbackOnly(const QString& base) : m_net(base) {}
    QString remoteText(const QString& path) override { return m_net.remoteText(path); }
    QByteArray httpGet(const QString& address) override {
        // A foreign address gets an empty answer without touching the network.
        return local(address) ? m_net.httpGet(address) : QByteArray();
    }
    QByteArray comHttpGet(const QString& address) override {
        return local(address) ? m_net.comHttpGet(address) : QByteArray();
    }

private:
    // The colon is part of the prefix, so a longer host name that merely begins with these digits
    // doesn't match. An address written with localhost or https is turned away too.
    static bool local(const QString& address) { return address.startsWith(u"http://127.0.0.1:"); }
    net::NetServices m_net;
};

class PosterLoopbackTest : public ::testing::Test {
protected:
    // Called by each test once its server is up, not from SetUp, because the base is known only
    // then. The services are made first, as the window is built on them.
    void open(const QString& base) {
        services = std::make_unique<LoopbackOnly>(base);
        window = new video::PosterVideoPositionerWindow(*services);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // A known marker, so a test can tell an untouched clipboard from a written one.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override {
        // The window goes first, then its remaining tasks are waited for. The services are a
        // fixture member and outlive this method, so a task still running can use them until it
        // ends.
        delete window;
        BackgroundWork::current().waitForDone();
    }
    QLineEdit* field(const char16_t* name) const { return window->findChild<QLineEdit*>(QString::fromUtf16(name)); }
    // True once the background work has reported its end, whether or not the template arrived;
    // false after 30 seconds without a signal. Success has to be read from the messages.
    bool generate() {
        QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("点击生成定位视频海报按钮")), Qt::LeftButton);
        return done.wait(30000);
    }

    platform::MessageRecorder messages;
    std::unique_ptr<Services> services;
    video::PosterVideoPositionerWindow* window = nullptr;
};

TEST_F(PosterLoopbackTest, FillsTheServedTemplate) {
    const QByteArray served = bundledTemplate();
    ASSERT_FALSE(served.isEmpty());
    LoopbackServer server;
    server.route("/ruanjian/1.9/haibao_shipin.txt", LoopbackServer::response(200, served));
    open(server.base());
    // An odd width makes the half fractional: 975 / 2 = 487.5, expected below as a left offset of
    // -487.5px. A cut to whole pixels would show.
    field(u"定位海报宽度编辑框")->setText(QStringLiteral("975"));
    field(u"视频距离海报左边编辑框")->setText(QStringLiteral("300"));
    // Read from the window, so the expectations follow whatever sample addresses it opens with.
    const QString poster = field(u"海报地址编辑框")->text();
    const QString video = field(u"视频地址编辑框")->text();

    ASSERT_TRUE(generate());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("生成并复制成功！")});
    // The template request is the last one the server saw, because the sample poster's fetch is
    // stopped in LoopbackOnly.
    EXPECT_TRUE(server.lastRequest().startsWith("GET /ruanjian/1.9/haibao_shipin.txt HTTP/1.0\r\n"));

    const QString code = QGuiApplication::clipboard()->text();
    for (const char16_t* word : {u"视频海报宽度", u"视频海报高度", u"视频宽度", u"视频高度", u"视频海报地址",
                                 u"视频地址", u"视频左边距", u"视频上边距", u"偏移值"})
        EXPECT_FALSE(code.contains(QString::fromUtf16(word))) << QString::fromUtf16(word).toStdString();
    EXPECT_TRUE(code.contains(u"width:975px;height:500px;")) << code.toStdString();
    EXPECT_TRUE(code.contains(u"left:-487.5px;"));
    EXPECT_TRUE(code.contains(u"url(" + poster + u")"));
    // The video size and the top distance of 50 were not typed here; they are the window's opening
    // values.
    EXPECT_TRUE(code.contains(u"width:450px;height:400px;"));
    EXPECT_TRUE(code.contains(u"left:300px;top:50px;"));
    EXPECT_TRUE(code.contains(u"src=\"" + video + u"\" width=\"450\" height=\"400\""));
    EXPECT_TRUE(code.contains(u"\r\n")); // the template's line ends come through
}

TEST_F(PosterLoopbackTest, SaysSoWhenTheServerIsDown) {
    QString deadBase;
    {
        LoopbackServer gone;
        // The address is copied out before the block ends and the server is destroyed, which
        // leaves a well-formed base with nobody answering.
        deadBase = gone.base();
    }
    open(deadBase);
    ASSERT_TRUE(generate());
    EXPECT_EQ(messages.texts(), QStringList{Outcome::kTemplateUnavailable});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(PosterLoopbackTest, ShowsTheFetchedPosterAtRealSize) {
    // Smaller than the 1920 by 500 frame in both directions, so stretching the picture to fit
    // would change the size checked below.
    QImage image(QSize(640, 200), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    LoopbackServer server;
    // The route must stand before the address is typed, since the change of text is what starts
    // the fetch.
    server.route("/img/haibao.png", LoopbackServer::response(200, png, {"Content-Type: image/png"}));
    open(server.base());

    field(u"海报地址编辑框")->setText(server.base() + u"/img/haibao.png");
    auto* poster = window->findChild<QLabel*>(QStringLiteral("海报图片框_里面"));
    // The picture is fetched in the background, so this keeps handling events until the label has
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !poster->pixmap().isNull(); }, 30000));
    EXPECT_EQ(poster->pixmap().size(), QSize(640, 200));
    EXPECT_EQ(poster->size(), QSize(1920, 500)); // shown unscaled in its frame
}

} // namespace
