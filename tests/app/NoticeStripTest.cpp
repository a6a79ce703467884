/*
 * Checks the scrolling announcement line with a fetch that hands out a prepared GBK page, so no
 * server is needed. Setting an address or reloading starts a read in the background, and its
 * result reaches the strip through the event queue. The tests therefore wait for the text, or wait
 * for the work and then deliver the posted events, before they look. Once text is there, the strip
 * moves only while its window can be seen.
 */
#include "app/NoticeStrip.h"
#include "framework/BackgroundWork.h"
#include "framework/Gbk.h"

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>

using vorlik::app::NoticeStrip;

namespace {

// The announcement page as the template server serves it: GBK, styled, the text inside nested blocks.
const QString kPage = QStringLiteral(
    "<html><head><meta charset=\"gbk\"><title>公告</title><style>.line b { color: #ff5a36; }</style></head>"
    "<body><div class=\"strip\"><div class=\"line\"><b>【公告】</b>欢迎使用 "
    "Vorlik装修助手！</div></div></body></html>");

// The window owns the strip and deletes it. The counter is atomic because the fetch runs as
// background work while the test reads the count.
struct Shown {
    QWidget window;
    NoticeStrip* strip = new NoticeStrip(&window);
    std::atomic<int> fetches = 0;
    QByteArray answer = vorlik::gbk::encode(kPage);

    Shown() {
        strip->setGeometry(0, 0, 350, 18);
        strip->setFetch([this](const QString&) {
            ++fetches;
            return answer;
        });
        window.resize(400, 40);
        window.show();
    }
};

TEST(NoticeStrip, ShowsThePagesTextAndMovesItOnlyWhileItCanBeSeen) {
    Shown shown;
    shown.strip->setAddress(QUrl(QStringLiteral("http://127.0.0.1:9/ruanjian/1.9/gonggao.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.strip->text().isEmpty(); }, 30000));
    // Only the body's text is left: the title, the style rules and the tags are gone, and the
    // nested blocks join into one line.
    EXPECT_EQ(shown.strip->text(), QStringLiteral("【公告】欢迎使用 Vorlik装修助手！"));
    EXPECT_TRUE(shown.strip->scrolling());
    const QImage first = shown.strip->frame();
    // The text enters from the right edge.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.strip->frame() != first; }, 30000)) << "the text moves";

    shown.window.showMinimized();
    EXPECT_FALSE(shown.strip->scrolling()) << "minimised";
    shown.window.showNormal();
    EXPECT_TRUE(shown.strip->scrolling());
    shown.window.hide();
    EXPECT_FALSE(shown.strip->scrolling()) << "hidden to the tray";
    shown.window.show();
    EXPECT_TRUE(shown.strip->scrolling());
}

TEST(NoticeStrip, AFailedReloadKeepsTheTextItShows) {
    Shown shown;
    shown.strip->setAddress(QUrl(QStringLiteral("http://127.0.0.1:9/gonggao.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.strip->text().isEmpty(); }, 30000));
    // An empty answer stands for a failed read. It is set only after the first text has arrived,
    // because the fetch reads the same array.
    shown.answer.clear();
    shown.strip->reload();
    // The failed read has ended and whatever it sent back has been handled.
    vorlik::BackgroundWork::current().waitForDone();
    QCoreApplication::sendPostedEvents();
    // Two fetches are the first load and the reload; reloadCount() counts the reload alone.
    EXPECT_EQ(shown.fetches, 2);
    EXPECT_EQ(shown.strip->reloadCount(), 1);
    EXPECT_EQ(shown.strip->text(), QStringLiteral("【公告】欢迎使用 Vorlik装修助手！"));
    EXPECT_TRUE(shown.strip->scrolling());
}

// The line is laid out on the strip's first step; a page with nothing to read stops the strip there.
TEST(NoticeStrip, APageWithoutTextStopsTheStrip) {
    Shown shown;
    // The block holds a single blank, which counts as no text.
    shown.answer = vorlik::gbk::encode(QStringLiteral("<html><body><div class=\"line\"> </div></body></html>"));
    shown.strip->setAddress(QUrl(QStringLiteral("http://127.0.0.1:9/gonggao.html")));
    vorlik::BackgroundWork::current().waitForDone();
    QCoreApplication::sendPostedEvents(); // the page has arrived
    ASSERT_EQ(shown.fetches, 1);
    EXPECT_TRUE(shown.strip->scrolling()) << "until its first step";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.strip->scrolling(); }, 30000));
    EXPECT_TRUE(shown.strip->text().isEmpty());
}

TEST(NoticeStrip, WithoutAFetchLoadsNothing) {
    QWidget window;
    auto* strip = new NoticeStrip(&window);
    strip->setAddress(QUrl(QStringLiteral("http://127.0.0.1:9/gonggao.html")));
    strip->reload();
    window.show();
    // Without a fetch the address is still kept, but neither setAddress() nor reload() brings any
    // text.
    EXPECT_EQ(strip->address(), QUrl(QStringLiteral("http://127.0.0.1:9/gonggao.html")));
    EXPECT_TRUE(strip->text().isEmpty());
    EXPECT_FALSE(strip->scrolling());
}

} // namespace
