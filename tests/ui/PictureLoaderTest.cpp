// Background work and the picture loader against a loopback server, through the real network layer.
#include "ui/PictureLoader.h"
#include "framework/BackgroundWork.h"

#include "common/LoopbackServer.h"
#include "net/NetServices.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vorlik;
using vorlik::testing::LoopbackServer;

namespace {

QByteArray png(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Bounds that a stalled fetch here never runs out before the test has given up waiting for it: such a
// fetch ends early only when it is cancelled.
net::Limits stalledLimits() {
    net::Limits limits;
    limits.total = std::chrono::minutes(2);
    limits.lowSpeedTime = std::chrono::minutes(2);
    return limits;
}

TEST(PictureLoader, ReportsLoadingThenThePictureOrAFailure) {
    LoopbackServer server;
    server.route("/p.png", LoopbackServer::response(200, png(QSize(12, 7))));
    server.route("/page.html", LoopbackServer::response(200, "<html>no picture</html>"));
    net::NetServices services(server.base());
    BackgroundWork work;
    PictureLoader loader(services);
    using State = PictureLoader::State;

    const struct {
        QString address;
        State end;
    } cases[] = {
        {server.base() + u"/p.png", State::Loaded},
        {server.base() + u"/page.html", State::Failed}, // a body that is no picture
        {server.base() + u"/missing.png", State::Failed},
        {u"not an address"_qs, State::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        QSignalSpy changes(&loader, &PictureLoader::stateChanged);
        loader.load(c.address);
        EXPECT_EQ(loader.state(), State::Loading);
        ASSERT_TRUE(QTest::qWaitFor([&] { return loader.state() != State::Loading; }, 30000));
        EXPECT_EQ(loader.state(), c.end);
        EXPECT_EQ(loader.picture().isNull(), c.end != State::Loaded);
        EXPECT_EQ(changes.size(), 2);
    }
    loader.load(server.base() + u"/p.png");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.state() == State::Loaded; }, 30000));
    EXPECT_EQ(loader.picture().size(), QSize(12, 7));

    loader.load(u"  "_qs); // nothing to load: the picture goes at once
    EXPECT_EQ(loader.state(), State::Empty);
    EXPECT_TRUE(loader.picture().isNull());
}

TEST(PictureLoader, SupersededLoadStopsAtOnceAndFreesItsThread) {
    LoopbackServer server;
    server.setSilent(true); // accepts and never answers: each fetch would hold its thread to its bound
    net::NetServices services(server.base(), stalledLimits());
    BackgroundWork work;
    PictureLoader loader(services);

    loader.load(server.base() + u"/first.png");
    // The first fetch is waiting for its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.silentConnections() == 1; }, 30000));
    loader.load(server.base() + u"/second.png");
    // Only the cancel can have ended the first one this soon.
    ASSERT_TRUE(QTest::qWaitFor([&] { return work.pending() == 1; }, 30000));
    EXPECT_EQ(loader.state(), PictureLoader::State::Loading);
}

TEST(BackgroundWork, ActionsNeverWaitBehindPreviews) {
    LoopbackServer server;
    server.setSilent(true);
    net::NetServices services(server.base(), stalledLimits());
    BackgroundWork work;
    // More stalled previews than the preview lane has threads, none superseding another.
    std::vector<std::unique_ptr<PictureLoader>> loaders;
    for (int i = 0; i < 4; ++i) {
        loaders.push_back(std::make_unique<PictureLoader>(services));
        loaders.back()->load(server.base() + u"/stalled" + QString::number(i));
    }
    std::atomic<bool> ran{false};
    work.start(BackgroundWork::Lane::Action, [&ran] { ran = true; });
    // Behind the stalled previews it would wait for their bounds, longer than this wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.load(); }, 30000));
}

TEST(BackgroundWork, EndingCancelsRunningWorkAndSkipsQueuedWork) {
    LoopbackServer server;
    server.setSilent(true);
    net::NetServices services(server.base(), stalledLimits());
    std::atomic<int> started{0};
    std::atomic<int> fetched{0};
    {
        auto work = std::make_unique<BackgroundWork>();
        for (int i = 0; i < 10; ++i)
            work->start(BackgroundWork::Lane::Action, [&] {
                ++started;
                services.remoteText(u"/ruanjian/1.9/x.txt"_qs); // waits for its bound unless cancelled
                ++fetched;
            });
        ASSERT_TRUE(QTest::qWaitFor([&] { return started == 4; }, 30000));
        // The program's end, off this thread so that a fetch that is not cancelled shows as a failure
        // here instead of a test that sits out the fetch's bound.
        std::atomic<bool> ended{false};
        std::thread ending([&] {
            work.reset();
            ended = true;
        });
        const bool endedBeforeTheBounds = QTest::qWaitFor([&] { return ended.load(); }, 30000);
        ending.join();
        EXPECT_TRUE(endedBeforeTheBounds) << "the running fetches were not cancelled";
    } // nothing may run past this line
    EXPECT_EQ(started.load(), 4);
    EXPECT_EQ(fetched.load(), 4);

    // Work handed to an owner that has ended never runs.
    BackgroundWork ended;
    ended.shutdown();
    bool ran = false;
    EXPECT_TRUE(ended.start(BackgroundWork::Lane::Action, [&ran] { ran = true; }).stop_requested());
    ended.waitForDone();
    EXPECT_FALSE(ran);
}

} // namespace
