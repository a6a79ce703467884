#pragma once

#include <QDate>
#include <QString>

// The small decisions of the start-up, the update and the advertisement, kept apart from their
// windows so that each can be checked on its own.
namespace vorlik::app::rules {

// The day as 配置.ini stores it: month "." day, no leading zeros ("3.7" for 7 March).
QString dateKey(const QDate& day);

// The corner advertisement shows when the server switches it on and the seller has not declined it
// on this month and day (the year is not stored, so a date declined a year ago still counts).
bool advertDue(const QString& switchText, const QString& declinedOn, const QDate& today);

// The visit count shown in the bottom bar, cut out of the counter page.
QString visitCount(const QString& counterPage);

// The counter page's address at the counter service.
QString counterAddress(const QString& base, const QString& account);

// The update's progress in whole percent, 0 while the size is unknown.
int progressPercent(qint64 received, double total);
// "正在下载新版软件，已完成25% "
QString progressText(qint64 received, double total);

// The published SHA-256 in lower case, or empty when the text holds no well-formed hash.
QString publishedSha256(const QString& text);

// Only web pages are opened or loaded from what the server sends.
bool isWebAddress(const QString& address);

// Where the advertisement rests: right on the screen's edge, overlapping a bottom taskbar by 3 pixels.
int advertRestLeft(int screenWidth, int windowWidth);
int advertRestTop(int screenHeight, int taskbarHeight, int windowHeight);

// The advertisement text: the picture address between the first two "~", the page between the first two "@".
struct AdvertLinks {
    QString picture;
    QString page;
};
AdvertLinks advertLinks(const QString& text);

} // namespace vorlik::app::rules
