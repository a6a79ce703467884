#include "app/UpdateWindow.h"
#include "common/LoopbackServer.h"
#include "common/TestDoubles.h"
#include "framework/Gbk.h"
#include "net/Download.h"
#include "net/NetServices.h"
#include "net/UpdateSignature.h"
#include "ui_UpdateWindow.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using vorlik::app::UpdateWindow;
using vorlik::testing::LoopbackServer;

namespace {

class UpdateWindowTest : public ::testing::Test {
public:
    UpdateWindowTest() {
        payload = QByteArray(300 * 1024, '\0');
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(i * 31 % 251);
        server.route("/ruanjian/gengxinneirong.txt",
                     LoopbackServer::response(200, vorlik::gbk::encode(u"2.1版【修复了若干问题\r\n新增两个工具】")));
        server.route("/ruanjian/xiazai_url.txt",
                     LoopbackServer::response(200, (server.base() + QStringLiteral("/files/new.exe\r\n")).toLatin1()));
        server.route("/files/new.exe", LoopbackServer::response(200, payload));
        publish(QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex());
        keys = *vorlik::net::signing::makeKeyPair();
        publishSignature(*vorlik::net::signing::sign(payload, keys.secretKey));
    }

    void publish(const QByteArray& hash) {
        server.route("/ruanjian/xiazai_sha256.txt", LoopbackServer::response(200, hash));
    }
    void publishSignature(const QByteArray& signature) {
        server.route("/ruanjian/xiazai.sig", LoopbackServer::response(200, signature + "\r\n"));
    }
    std::unique_ptr<UpdateWindow> makeWindow() {
        return std::make_unique<UpdateWindow>(services, target(), keys.publicKey);
    }
    QString target() const { return dir.filePath(UpdateWindow::targetFileName()); }

    // Runs the window until it closes itself; false when it did not within the time.
    bool runToEnd(UpdateWindow& window) {
        QSignalSpy closed(&window, &UpdateWindow::closed);
        return closed.wait(30000) || closed.count() > 0;
    }

    LoopbackServer server;
    vorlik::net::NetServices services{server.base()};
    QTemporaryDir dir;
    QByteArray payload;
    vorlik::net::signing::KeyPair keys;
    vorlik::platform::MessageRecorder messages;
    vorlik::platform::BrowserRecorder browser;
};

} // namespace

TEST_F(UpdateWindowTest, VerifiedDownloadIsAnnouncedAndOpened) {
    UpdateWindow window(services, target(), keys.publicKey);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("软件在线更新"));
    EXPECT_EQ(window.form().更新内容编辑框1->toPlainText(), QStringLiteral("修复了若干问题\n新增两个工具"));
    EXPECT_EQ(window.progressTimer()->interval(), 200);

    // Sent to the background, the download goes on and still ends with the message.
    QTest::mouseClick(window.form().后台下载按钮1, Qt::LeftButton);
    EXPECT_TRUE(window.isMinimized());

    ASSERT_TRUE(runToEnd(window));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].caption, QStringLiteral("更新完毕！"));
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("新版本已经下载完毕，请删除旧版！"));
    EXPECT_EQ(browser.opened, QStringList{target()});
    QFile file(target());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), payload);
    EXPECT_TRUE(file.permissions() & QFileDevice::ExeOwner);
    EXPECT_FALSE(QFile::exists(UpdateWindow::partialFileName(target())));
    EXPECT_EQ(window.totalSize(), double(payload.size()));
    EXPECT_EQ(window.form().软件更新进度条1->value(), 100);
    EXPECT_EQ(window.form().透明标签1->text(), QStringLiteral("正在下载新版软件，已完成100% "));
}

TEST_F(UpdateWindowTest, UnverifiedOrFailedDownloadStartsNothing) {
    struct Case {
        const char* name;
        std::function<void(UpdateWindowTest&)> arrange;
    };
    const Case cases[] = {
        {"signature of other bytes",
         [](UpdateWindowTest& t) { t.publishSignature(*vorlik::net::signing::sign("other", t.keys.secretKey)); }},
        {"signed with another key",
         [](UpdateWindowTest& t) {
             const auto other = *vorlik::net::signing::makeKeyPair();
             t.publishSignature(*vorlik::net::signing::sign(t.payload, other.secretKey));
         }},
        {"no signature published", [](UpdateWindowTest& t) { t.publishSignature(""); }},
        {"signature page missing",
         [](UpdateWindowTest& t) { t.server.route("/ruanjian/xiazai.sig", LoopbackServer::response(404, "")); }},
        {"garbled signature", [](UpdateWindowTest& t) { t.publishSignature("!!not base64!!"); }},
        {"signed, but the published hash differs", [](UpdateWindowTest& t) { t.publish(QByteArray(64, 'a')); }},
        {"download fails",
         [](UpdateWindowTest& t) { t.server.route("/files/new.exe", LoopbackServer::response(404, "gone")); }},
        {"no key configured", [](UpdateWindowTest& t) { t.keys.publicKey.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        messages.messages.clear();
        browser.opened.clear();
        const QByteArray key = keys.publicKey;
        {
            UpdateWindow window(services, target(), keys.publicKey);
            window.show();
            ASSERT_TRUE(runToEnd(window));
        }
        EXPECT_TRUE(browser.opened.isEmpty());
        EXPECT_FALSE(QFile::exists(target()));
        EXPECT_FALSE(QFile::exists(UpdateWindow::partialFileName(target())));
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].caption, QStringLiteral("更新失败！"));
        if (key.isEmpty()) {
            EXPECT_EQ(messages.messages[0].text, UpdateWindow::kNotVerifiable);
        } else {
            EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("未运行")) ||
                        messages.messages[0].text.contains(QStringLiteral("下载失败")))
                << messages.messages[0].text.toStdString();
        }
        // Back to a good state for the next case.
        server.route("/files/new.exe", LoopbackServer::response(200, payload));
        publish(QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex());
        keys = *vorlik::net::signing::makeKeyPair();
        publishSignature(*vorlik::net::signing::sign(payload, keys.secretKey));
    }
}

TEST_F(UpdateWindowTest, ClosingWhileDownloadingStopsAndLeavesNoFile) {
    LoopbackServer silent; // takes the download's connection and never answers
    silent.setSilent(true);
    server.route("/ruanjian/xiazai_url.txt", LoopbackServer::response(200, (silent.base() + u"/new.exe").toLatin1()));
    auto window = makeWindow();
    window->show();
    // The download has started, is waiting for its answer, and the window shows its progress.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return silent.silentConnections() == 1 &&
                   window->form().透明标签1->text() == QStringLiteral("正在下载新版软件，已完成0% ");
        },
        30000));
    EXPECT_TRUE(window->download().isRunning());
    // Until the file is whole and verified nothing lies under the program's name: a program killed
    // now leaves at most the partial file behind.
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_TRUE(QFile::exists(UpdateWindow::partialFileName(target())));
    EXPECT_EQ(window->form().透明标签1->text(), QStringLiteral("正在下载新版软件，已完成0% "));
    window->close();
    window.reset(); // what the start-up does after the window closed
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(QFile::exists(UpdateWindow::partialFileName(target())));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(UpdateWindowTest, ProgressCountsTheFileNotARedirect) {
    // The address answers with a redirect whose own length is tiny next to the file's.
    server.route("/ruanjian/xiazai_url.txt", LoopbackServer::response(200, (server.base() + u"/old.exe").toLatin1()));
    server.route("/old.exe", LoopbackServer::response(302, "moved", {"Location: /files/new.exe"}));
    QList<int> shown;
    auto window = makeWindow();
    QObject::connect(window->progressTimer(), &QTimer::timeout,
                     [&] { shown.append(window->form().软件更新进度条1->value()); });
    window->progressTimer()->setInterval(1);
    window->show();
    ASSERT_TRUE(runToEnd(*window));
    EXPECT_EQ(window->totalSize(), double(payload.size()));
    EXPECT_EQ(window->form().透明标签1->text(), QStringLiteral("正在下载新版软件，已完成100% "));
    for (const int percent : shown)
        EXPECT_LE(percent, 100);
    EXPECT_EQ(browser.opened, QStringList{target()});
}
