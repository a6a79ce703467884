// The update flag read in a helper program while the assistant starts.
#include "app/RemoteTextProcess.h"
#include "common/LoopbackServer.h"
#include "framework/BackgroundWork.h"
#include "framework/Gbk.h"

#include <gtest/gtest.h>

#include <QProcess>

using vorlik::testing::LoopbackServer;

namespace {

constexpr char kFlag[] = "/ruanjian/banben1.txt";
const vorlik::net::Limits kLimits{.connect = std::chrono::seconds(3), .total = std::chrono::seconds(6)};

TEST(RemoteTextProcess, TheHelperReadsTheTextAndOnlyAHelperThatCannotAnswerLeavesItToThisProcess) {
    LoopbackServer server;
    server.route(kFlag, LoopbackServer::response(200, vorlik::gbk::encode(QStringLiteral("新版本 2.1"))));
    const struct {
        const char* name;
        QString helper;
        QString path;
        QString text;
        bool inProcess;
    } cases[] = {
        {"read", QStringLiteral(VORLIK_REMOTE_TEXT_HELPER), QLatin1String(kFlag), QStringLiteral("新版本 2.1"), false},
        // A failed read is the helper's answer too: reading again here would only double the wait.
        {"not found", QStringLiteral(VORLIK_REMOTE_TEXT_HELPER), QStringLiteral("/none.txt"), QString(), false},
        {"no helper", QString(), QLatin1String(kFlag), QStringLiteral("here"), true},
        {"not runnable", QStringLiteral("/nonexistent/vorlik-remote-text"), QLatin1String(kFlag),
         QStringLiteral("here"), true},
        {"ends without an answer", QStringLiteral("/bin/false"), QLatin1String(kFlag), QStringLiteral("here"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool readHere = false;
        const auto wait = vorlik::app::beginRemoteTextRead(c.helper, server.base(), c.path, kLimits, [&readHere] {
            readHere = true;
            return QStringLiteral("here");
        });
        EXPECT_EQ(wait(), c.text);
        EXPECT_EQ(readHere, c.inProcess);
    }
}

// A server that never answers: the helper gives up at its own bound, and that is the answer.
TEST(RemoteTextProcess, AReadThatRanOutOfTimeIsNotReadAgain) {
    LoopbackServer server;
    server.setSilent(true);
    bool readHere = false;
    const auto wait = vorlik::app::beginRemoteTextRead(
        QStringLiteral(VORLIK_REMOTE_TEXT_HELPER), server.base(), QLatin1String(kFlag),
        {.connect = std::chrono::milliseconds(300), .total = std::chrono::milliseconds(300)}, [&readHere] {
            readHere = true;
            return QStringLiteral("here");
        });
    EXPECT_EQ(wait(), QString());
    EXPECT_FALSE(readHere);
}

// A start that ends (a second copy) does not sit out the helper's bounds on a server that never answers.
TEST(RemoteTextProcess, AStoppedWaitEndsTheHelper) {
    LoopbackServer server;
    server.setSilent(true);
    std::stop_source stop;
    vorlik::StopTokenScope scope(stop.get_token());
    const auto wait =
        vorlik::app::beginRemoteTextRead(QStringLiteral(VORLIK_REMOTE_TEXT_HELPER), server.base(), QLatin1String(kFlag),
                                         kLimits, [] { return QStringLiteral("here"); });
    stop.request_stop();
    EXPECT_EQ(wait(), QString());
}

TEST(RemoteTextProcess, TheHelperRefusesWrongArguments) {
    QProcess helper;
    helper.start(QStringLiteral(VORLIK_REMOTE_TEXT_HELPER), {QStringLiteral("http://127.0.0.1:9"), QLatin1String(kFlag),
                                                             QStringLiteral("0"), QStringLiteral("x")});
    ASSERT_TRUE(helper.waitForFinished(30000));
    EXPECT_EQ(helper.exitCode(), 2);
    EXPECT_TRUE(helper.readAllStandardOutput().isEmpty());
}

} // namespace
