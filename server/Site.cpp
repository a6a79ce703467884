#include "server/Site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace vorlik::server {

Site::Site(const QString& root) : m_root(QFileInfo(root).canonicalFilePath()) {
    if (!QFileInfo(m_root).isDir())
        m_root.clear();
}

Site::Lookup Site::lookup(const QByteArray& path) const {
    if (!path.startsWith('/') || path.contains('\0') || path.contains('\\'))
        return {Kind::Refused, {}};
    const QList<QByteArray> segments = path.split('/');
    for (const QByteArray& segment : segments) {
        if (segment == ".." || segment == ".")
            return {Kind::Refused, {}};
    }
    if (segments.size() > 1 && segments.at(1) == kDataFolder)
        return {Kind::Refused, {}};

    QString local = m_root + QString::fromUtf8(path);
    if (path.endsWith('/'))
        local += QLatin1String("index.html");
    const QFileInfo info(local);
    if (!info.exists())
        return {Kind::Missing, {}};
    // Links are followed only while they stay inside the root.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(m_root + u'/'))
        return {Kind::Refused, {}};
    if (info.isDir())
        return {Kind::Directory, {}};
    if (!info.isFile())
        return {Kind::Refused, {}};
    return {Kind::File, canonical};
}

std::optional<qint64> Site::countVisit(const QString& id) {
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    if (!plainWord.match(id).hasMatch())
        return std::nullopt;
    const std::lock_guard lock(m_counterMutex);
    const QString folder = m_root + u'/' + QLatin1String(kDataFolder);
    if (!QDir().mkpath(folder))
        return std::nullopt;
    const QString name = folder + QStringLiteral("/count_") + id + QStringLiteral(".txt");
    qint64 count = 0;
    QFile current(name);
    if (current.open(QIODevice::ReadOnly))
        count = current.readAll().trimmed().toLongLong();
    current.close();
    ++count;
    QSaveFile next(name);
    if (!next.open(QIODevice::WriteOnly) || next.write(QByteArray::number(count) + '\n') < 0 || !next.commit())
        return std::nullopt;
    return count;
}

QByteArray Site::contentTypeOf(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Our texts and pages are GBK; saying so lets browsers show them without guessing.
    if (suffix == QLatin1String("txt"))
        return "text/plain; charset=gbk";
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return "text/html; charset=gbk";
    if (suffix == QLatin1String("css"))
        return "text/css; charset=gbk";
    if (suffix == QLatin1String("js"))
        return "application/javascript; charset=gbk";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    if (suffix == QLatin1String("svg"))
        return "image/svg+xml";
    return "application/octet-stream";
}

} // namespace vorlik::server
