/*
 * Checks the main program's small decision and text rules as plain functions: values go in and a
 * result comes back, with no window, network or clock. The current day is passed in as an
 * argument, so the advertisement cases give the same result whenever they run.
 */
#include "app/ShellRules.h"

#include <gtest/gtest.h>

namespace rules = vorlik::app::rules;

// A blank switch text still turns the advertisement on, while an empty one turns it off whatever
// the date.
TEST(ShellRules, AdvertShowsUnlessDeclinedOnTheSameMonthAndDay) {
    struct Case {
        const char* switchText;
        const char* declinedOn;
        QDate today;
        bool shown;
    };
    const Case cases[] = {
        {"1", "3.7", {2024, 3, 7}, false},
        {"1", "3.7", {2024, 3, 8}, true},
        {"1", "3.7", {2025, 3, 7}, false}, // the year is not stored
        {"1", "", {2024, 3, 7}, true},
        {" ", "12.25", {2024, 12, 24}, true},
        {"", "", {2024, 3, 7}, false},
        {"1", "03.07", {2024, 3, 7}, true}, // stored without leading zeros, compared as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.declinedOn) + " / " + c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(rules::advertDue(QString::fromUtf8(c.switchText), QString::fromUtf8(c.declinedOn), c.today), c.shown);
    }
    EXPECT_EQ(rules::dateKey({2024, 3, 7}), QStringLiteral("3.7"));
    EXPECT_EQ(rules::dateKey({2024, 12, 25}), QStringLiteral("12.25"));
}

// The count is what stands between "累计访问：" and the "&#10;" after it, so the first page gives 4321
// and not the 12 of today. If either marker is missing, the result is empty.
TEST(ShellRules, VisitCountIsCutFromTheCounterPage) {
    const std::pair<const char*, const char*> cases[] = {
        {"document.write('今日访问：12&#10;累计访问：4321&#10;在线：3');", "4321"},
        {"document.write('今日访问：12&#10;在线：3');", ""}, // no "累计访问："
        {"累计访问：4321", ""},                              // no end marker
        {"", ""},
    };
    for (const auto& [page, count] : cases)
        EXPECT_EQ(rules::visitCount(QString::fromUtf8(page)), QString::fromUtf8(count)) << page;
    EXPECT_EQ(rules::counterAddress(QStringLiteral("http://c.example"), QStringLiteral("1024")),
              QStringLiteral("http://c.example/count2/count.asp?id=1024&sx=1&ys=5"));
}

TEST(ShellRules, UpdateProgressInWholePercent) {
    EXPECT_EQ(rules::progressText(500000, 2000000), QStringLiteral("正在下载新版软件，已完成25% "));
    EXPECT_EQ(rules::progressPercent(500000, 2000000), 25);
    // The percentage is cut, not rounded: 99.99995 gives 99, so 100 does not appear before the
    // download is complete.
    EXPECT_EQ(rules::progressPercent(1999999, 2000000), 99);
    // Until the size is known nothing has progressed.
    EXPECT_EQ(rules::progressText(4096, 0), QStringLiteral("正在下载新版软件，已完成0% "));
}

TEST(ShellRules, PublishedHashMustBeWellFormed) {
    // 64 hexadecimal digits, returned in lower case. Blanks around them and a file name after them
    // are dropped, but 63 digits or a "g" give an empty result.
    const QString hash = QStringLiteral("9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08");
    EXPECT_EQ(rules::publishedSha256(hash), hash.toLower());
    EXPECT_EQ(rules::publishedSha256(u"  " + hash + u"\r\n"), hash.toLower());
    EXPECT_EQ(rules::publishedSha256(hash + u"  Vorlik装修助手2.1.exe\n"), hash.toLower());
    EXPECT_EQ(rules::publishedSha256(hash.left(63)), QString());
    EXPECT_EQ(rules::publishedSha256(hash.left(63) + u'g'), QString());
    EXPECT_EQ(rules::publishedSha256(QString()), QString());
}

TEST(ShellRules, AdvertRestsInTheBottomRightCorner) {
    // 1080 - 40 - 240 is 800, and the rule adds 3. The left edge is 1920 - 380 with nothing added.
    EXPECT_EQ(rules::advertRestTop(1080, 40, 240), 803);
    EXPECT_EQ(rules::advertRestLeft(1920, 380), 1540);
    // A taskbar on a side edge is as high as the screen: the advertisement then rests above the screen.
    EXPECT_EQ(rules::advertRestTop(1080, 1080, 240), -237);
}

TEST(ShellRules, AdvertTextNamesPictureAndPage) {
    // The picture's address stands between two "~" and the page's between two "@"; the other text
    // is ignored.
    const auto links = rules::advertLinks(QStringLiteral("<p>~http://img/ad.png~ 活动 @https://shop/a@</p>"));
    EXPECT_EQ(links.picture, QStringLiteral("http://img/ad.png"));
    EXPECT_EQ(links.page, QStringLiteral("https://shop/a"));
    EXPECT_EQ(rules::advertLinks(QStringLiteral("no markers")).page, QString());
    // The scheme is compared without regard to letter case, and the script and file schemes are
    // refused.
    EXPECT_TRUE(rules::isWebAddress(QStringLiteral("HTTPS://a")));
    EXPECT_FALSE(rules::isWebAddress(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(rules::isWebAddress(QStringLiteral("file:///etc/passwd")));
}
