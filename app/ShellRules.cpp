#include "app/ShellRules.h"

#include "framework/Text.h"

#include <QRegularExpression>

#include <algorithm>

namespace vorlik::app::rules {

QString dateKey(const QDate& day) {
    return QString::number(day.month()) + u'.' + QString::number(day.day());
}

bool advertDue(const QString& switchText, const QString& declinedOn, const QDate& today) {
    return !switchText.isEmpty() && declinedOn != dateKey(today);
}

QString visitCount(const QString& counterPage) {
    return text::between(counterPage, QStringLiteral("累计访问："), QStringLiteral("&#10;"));
}

QString counterAddress(const QString& base, const QString& account) {
    return base + QStringLiteral("/count2/count.asp?id=") + account + QStringLiteral("&sx=1&ys=5");
}

int progressPercent(qint64 received, double total) {
    if (total <= 0)
        return 0;
    // A server whose announced size is smaller than what it sends must not show 130 %.
    return std::clamp(int(double(received) / total * 100), 0, 100);
}

QString progressText(qint64 received, double total) {
    return QStringLiteral("正在下载新版软件，已完成") + QString::number(progressPercent(received, total)) +
           QStringLiteral("% ");
}

QString publishedSha256(const QString& text) {
    static const QRegularExpression hash(QStringLiteral("^[0-9a-fA-F]{64}$"));
    // Also takes the "hash  file name" line that sha256sum writes.
    const QString trimmed = text.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    return hash.match(trimmed).hasMatch() ? trimmed.toLower() : QString();
}

bool isWebAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

int advertRestLeft(int screenWidth, int windowWidth) {
    return screenWidth - windowWidth;
}

int advertRestTop(int screenHeight, int taskbarHeight, int windowHeight) {
    return screenHeight - (taskbarHeight - 3) - windowHeight;
}

AdvertLinks advertLinks(const QString& text) {
    return {text::between(text, QStringLiteral("~"), QStringLiteral("~")),
            text::between(text, QStringLiteral("@"), QStringLiteral("@"))};
}

} // namespace vorlik::app::rules
