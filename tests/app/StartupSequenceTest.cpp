#include "app/StartupSequence.h"
#include "app/AdvertWindow.h"
#include "app/MainWindow.h"
#include "app/ShellRules.h"
#include "app/UpdateWindow.h"
#include "common/LoopbackServer.h"
#include "common/TestDoubles.h"
#include "framework/BackgroundWork.h"
#include "framework/Gbk.h"
#include "ui/WebEngine.h"
#include "net/NetServices.h"
#include "net/UpdateSignature.h"
#include "platform/IniFile.h"
#include "ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using vorlik::app::StartupSequence;
using vorlik::testing::LoopbackServer;

namespace {

QByteArray gbk(const char* utf8) {
    return vorlik::gbk::encode(QString::fromUtf8(utf8));
}

// A start against a template server on loopback, on a machine whose answers the test chooses.
class StartupTest : public ::testing::Test {
protected:
    StartupTest() {
        vorlik::web::setEngineEnabled(false);
        server.route("/ruanjian/banben1.txt", LoopbackServer::response(200, ""));
        server.route("/ruanjian/rightdown.txt", LoopbackServer::response(200, ""));
        server.route("/count2/count.asp?id=1024&sx=1&ys=5",
                     LoopbackServer::response(200, gbk("document.write('今日访问：7&#10;累计访问：4321&#10;');")));
        server.route("/ruanjian/shoujiao_url.txt",
                     LoopbackServer::response(200, gbk("首焦地址【http://127.0.0.1:9/lunbo/】")));
        server.route("/ruanjian/1.9/lunbo_shoujiao/", LoopbackServer::response(200, "~x~@https://shop.example/@"));

        env.isOffline = [this] {
            checks.append(QStringLiteral("offline"));
            return offline;
        };
        env.countRunning = [this](const QString& name) {
            checks.append(QStringLiteral("count ") + name);
            return running;
        };
        env.executableName = QStringLiteral("vorlik");
        env.programDir = dir.path();
        env.counterAddress = server.base() + QStringLiteral("/count2/count.asp?id=1024&sx=1&ys=5");
    }

    StartupSequence::Result run() {
        sequence = std::make_unique<StartupSequence>(services, window, env);
        return sequence->run();
    }
    // Runs the start, shows the window as the program does, and waits for the feeds that fill it in.
    StartupSequence::Result runToTheEnd() {
        sequence = std::make_unique<StartupSequence>(services, window, env);
        QSignalSpy done(sequence.get(), &StartupSequence::feedsDone);
        const bool shownBefore = window.isVisible();
        const StartupSequence::Result result = sequence->run();
        if (result == StartupSequence::Result::ShowMainWindow) {
            if (!shownBefore) {
                // Showing the window is the caller's last step, and nothing is fetched before its first frame.
                EXPECT_FALSE(window.isVisible());
                EXPECT_EQ(window.form().公告文本滚动_超文本浏览框->reloadCount(), 0);
                EXPECT_EQ(window.form().轮播首焦_超文本浏览框->reloadCount(), 0);
                window.show();
            }
            EXPECT_TRUE(done.wait(60000));
        }
        return result;
    }
    QString settings() const { return dir.filePath(QStringLiteral("配置.ini")); }
    QStringList requestedTargets() const {
        QStringList targets;
        for (const QByteArray& r : server.requests())
            targets.append(QString::fromLatin1(LoopbackServer::targetOf(r)));
        return targets;
    }

    LoopbackServer server;
    vorlik::net::NetServices services{server.base()};
    vorlik::BackgroundWork work; // goes before the services it calls
    QTemporaryDir dir;
    vorlik::app::StartupEnvironment env;
    bool offline = false;
    int running = 1;
    QStringList checks;
    vorlik::platform::MessageRecorder messages;
    vorlik::app::MainWindow window{services};
    std::unique_ptr<StartupSequence> sequence;
};

} // namespace

TEST_F(StartupTest, EmptyUpdateFlagLeadsToTheHomePage) {
    ASSERT_EQ(runToTheEnd(), StartupSequence::Result::ShowMainWindow);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(checks, (QStringList{QStringLiteral("offline"), QStringLiteral("count vorlik")}));
    Ui::MainWindow& ui = window.form();
    EXPECT_EQ(ui.使用次数值标签->text(), QStringLiteral("4321"));
    EXPECT_EQ(window.counterTimer()->interval(), 5000);
    EXPECT_TRUE(window.counterTimer()->isActive());
    EXPECT_EQ(ui.轮播首焦_超文本浏览框->address(), QUrl(QStringLiteral("http://127.0.0.1:9/lunbo/")));
    EXPECT_EQ(ui.轮播首焦_超文本浏览框->reloadCount(), 1);
    EXPECT_EQ(ui.公告文本滚动_超文本浏览框->reloadCount(), 1);
    EXPECT_EQ(ui.高级选择夹1->currentIndex(), 0);
    EXPECT_FALSE(ui.分割线图片框->isVisibleTo(&window));
    EXPECT_EQ(sequence->advert(), nullptr);
    EXPECT_FALSE(QFile::exists(settings()));

    // The counter is read once; the timer only puts the same count back.
    ui.使用次数值标签->clear();
    window.counterTimer()->start(1); // no need to sit out the 5 s here
    QTRY_COMPARE_WITH_TIMEOUT(ui.使用次数值标签->text(), QStringLiteral("4321"), 30000);
    EXPECT_EQ(requestedTargets().count(QStringLiteral("/count2/count.asp?id=1024&sx=1&ys=5")), 1);
}

TEST_F(StartupTest, MissingFlagFileIsNoUpdate) {
    server.route("/ruanjian/banben1.txt", LoopbackServer::response(404, "<html>Not Found</html>"));
    EXPECT_EQ(runToTheEnd(), StartupSequence::Result::ShowMainWindow);
}

TEST_F(StartupTest, OnlyTheUpdateFlagHoldsTheWindowBack) {
    // The flag answers; the counter, the carousel address and the advertisement never do.
    server.route("/ruanjian/rightdown.txt", LoopbackServer::response(200, "1"));
    for (const QByteArray target :
         {"/ruanjian/rightdown.txt", "/count2/count.asp?id=1024&sx=1&ys=5", "/ruanjian/shoujiao_url.txt"})
        server.hold(target);
    sequence = std::make_unique<StartupSequence>(services, window, env);
    QSignalSpy done(sequence.get(), &StartupSequence::feedsDone);
    ASSERT_EQ(sequence->run(), StartupSequence::Result::ShowMainWindow);
    window.show();
    // The held feeds can only end at their time bounds, long after this.
    EXPECT_TRUE(done.isEmpty());

    // They fill in, failed, once their bounds run out; the window took input meanwhile.
    ASSERT_TRUE(done.wait(60000));
    EXPECT_EQ(sequence->advert(), nullptr);
    EXPECT_EQ(window.form().使用次数值标签->text(), vorlik::app::rules::visitCount(QString()));
    EXPECT_EQ(window.form().轮播首焦_超文本浏览框->address(), QUrl());
    window.hide();
}

TEST_F(StartupTest, BlankUpdateFlagOpensTheModalUpdateWindowAndEnds) {
    server.route("/ruanjian/banben1.txt", LoopbackServer::response(200, " "));
    env.updatePublicKey = vorlik::net::signing::makeKeyPair()->publicKey;
    LoopbackServer silent; // the download never gets an answer, so the window stays until closed
    silent.setSilent(true);
    server.route("/ruanjian/xiazai_url.txt", LoopbackServer::response(200, (silent.base() + u"/new.exe").toLatin1()));

    QString seenTitle;
    bool seenModal = false, mainShown = true;
    QTimer seller;
    QObject::connect(&seller, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* update = qobject_cast<vorlik::app::UpdateWindow*>(w); update && update->isVisible()) {
                seenTitle = update->windowTitle();
                seenModal = update->isModal();
                mainShown = window.isVisible();
                update->close();
            }
        }
    });
    seller.start(50);

    EXPECT_EQ(run(), StartupSequence::Result::Quit);
    EXPECT_EQ(seenTitle, QStringLiteral("软件在线更新"));
    EXPECT_TRUE(seenModal);
    EXPECT_FALSE(mainShown);
    EXPECT_FALSE(window.isVisible());
    // Nothing after the update flag ran.
    EXPECT_FALSE(requestedTargets().contains(QStringLiteral("/ruanjian/rightdown.txt")));
    EXPECT_EQ(window.form().使用次数值标签->text(), QString());
}

TEST_F(StartupTest, OfflineOrSecondCopyEndsBeforeAnyFetch) {
    struct Case {
        bool offline;
        int running;
        bool runningCopyAnswers;
        QString caption;
        QString text;
    };
    const QString twice = QStringLiteral("该程序已经运行,请勿重复运行!");
    // A running copy that answers on its socket (under this file name or another) comes to the front and
    // says it there: this start ends at once, with no box of its own to wait on. One that does not answer
    // (it is still starting) is named here.
    const Case cases[] = {
        {true, 1, false, QStringLiteral("网络未连接！请检查..."), QStringLiteral("请联网再使用本软件！\r\n谢谢合作！")},
        {false, 2, false, QStringLiteral("警告！"), twice},
        {false, 1, true, {}, {}},
        {false, 2, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        offline = c.offline;
        running = c.running;
        env.wakeRunningCopy = [answers = c.runningCopyAnswers] { return answers; };
        messages.messages.clear();
        EXPECT_EQ(run(), StartupSequence::Result::Quit);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(messages.messages.isEmpty());
        } else {
            ASSERT_EQ(messages.messages.size(), 1);
            EXPECT_EQ(messages.messages[0].caption, c.caption);
            EXPECT_EQ(messages.messages[0].text, c.text);
            if (c.text == twice) {
                EXPECT_EQ(messages.messages[0].icon, vorlik::MessageIcon::None);
            }
        }
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(StartupTest, AdvertisementUnlessDeclinedToday) {
    server.route("/ruanjian/rightdown.txt", LoopbackServer::response(200, "1"));
    const QString today = vorlik::app::rules::dateKey(QDate::currentDate());
    vorlik::platform::ini::write(settings(), QStringLiteral("软件配置"), QStringLiteral("不再显示广告"), today);
    ASSERT_EQ(runToTheEnd(), StartupSequence::Result::ShowMainWindow);
    EXPECT_EQ(sequence->advert(), nullptr);

    vorlik::platform::ini::write(settings(), QStringLiteral("软件配置"), QStringLiteral("不再显示广告"),
                                 QStringLiteral("0.0"));
    ASSERT_EQ(runToTheEnd(), StartupSequence::Result::ShowMainWindow);
    QPointer<vorlik::app::AdvertWindow> advert = sequence->advert();
    ASSERT_NE(advert, nullptr);
    EXPECT_TRUE(advert->isVisible());
    EXPECT_EQ(advert->pos(), advert->restPosition());
    EXPECT_EQ(advert->parentWidget(), &window);
    EXPECT_EQ(advert->pageAddress(), QStringLiteral("https://shop.example/"));
    delete advert;
}

TEST_F(StartupTest, CarouselLoadsOnlyWebAddresses) {
    const std::pair<const char*, QUrl> cases[] = {
        {"【javascript:alert(1)】", QUrl()},
        {"没有地址", QUrl()},
        {"【https://127.0.0.1:9/a】", QUrl(QStringLiteral("https://127.0.0.1:9/a"))},
    };
    for (const auto& [text, address] : cases) {
        SCOPED_TRACE(text);
        server.route("/ruanjian/shoujiao_url.txt", LoopbackServer::response(200, gbk(text)));
        ASSERT_EQ(runToTheEnd(), StartupSequence::Result::ShowMainWindow);
        EXPECT_EQ(window.form().轮播首焦_超文本浏览框->address(), address);
    }
}
