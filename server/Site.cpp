#include "server/Site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <limits>

namespace vorlik::server {
namespace {

const QString kCounterPrefix = QStringLiteral("count_");
const QString kCounterSuffix = QStringLiteral(".txt");

// The stored text of a count: blanks around a decimal number of at most 19 digits. Anything else is
// not ours to overwrite.
std::optional<qint64> parseCount(const QByteArray& stored) {
    const QByteArray text = stored.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

Site::Site(const QString& root, int maxCounters)
    : m_root(QFileInfo(root).canonicalFilePath()), m_maxCounters(maxCounters) {
    if (!QFileInfo(m_root).isDir())
        m_root.clear();
}

QString Site::dataFolder() const {
    return m_root + u'/' + QLatin1String(kDataFolder);
}

Site::Lookup Site::lookup(const QByteArray& path) const {
    if (!path.startsWith('/') || path.contains('\0') || path.contains('\\'))
        return {Kind::Refused, {}};
    // The file system reads "//data", "/./data" and "/data/" alike; so must the checks.
    QList<QByteArray> segments = path.split('/');
    segments.removeAll(QByteArray());
    for (const QByteArray& segment : segments) {
        if (segment == ".." || segment == ".")
            return {Kind::Refused, {}};
    }
    if (!segments.isEmpty() && segments.first() == kDataFolder)
        return {Kind::Refused, {}};

    QString local = m_root + u'/' + QString::fromUtf8(segments.join('/'));
    if (path.endsWith('/'))
        local += QLatin1String("/index.html");
    const QFileInfo info(local);
    if (!info.exists())
        return {Kind::Missing, {}};
    // Links are followed only while they stay inside the root and out of the data folder.
    const QString canonical = info.canonicalFilePath();
    const QString data = dataFolder();
    if (canonical.isEmpty() || !canonical.startsWith(m_root + u'/') || canonical == data ||
        canonical.startsWith(data + u'/'))
        return {Kind::Refused, {}};
    if (info.isDir())
        return {Kind::Directory, {}};
    if (!info.isFile())
        return {Kind::Refused, {}};
    return {Kind::File, canonical};
}

int Site::storedCounters() const {
    return int(QDir(dataFolder())
                   .entryList({kCounterPrefix + u'*' + kCounterSuffix}, QDir::Files | QDir::Hidden | QDir::System)
                   .size());
}

Site::Count Site::countVisit(const QString& id) {
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    if (!plainWord.match(id).hasMatch())
        return {std::nullopt, CountError::BadId};
    const std::lock_guard lock(m_counterMutex);
    const QString folder = dataFolder();
    if (!QDir().mkpath(folder))
        return {std::nullopt, CountError::Unstorable};
    const QString name = folder + u'/' + kCounterPrefix + id + kCounterSuffix;
    qint64 count = 0;
    QFile current(name);
    const bool known = current.exists();
    if (known) {
        if (!current.open(QIODevice::ReadOnly))
            return {std::nullopt, CountError::Unstorable};
        const auto stored = parseCount(current.read(64));
        if (!stored || !current.atEnd())
            return {std::nullopt, CountError::Corrupt};
        count = *stored;
        current.close();
    } else {
        if (m_counters < 0)
            m_counters = storedCounters();
        if (m_counters >= m_maxCounters)
            return {std::nullopt, CountError::Full};
    }
    if (count < std::numeric_limits<qint64>::max())
        ++count;
    QSaveFile next(name);
    if (!next.open(QIODevice::WriteOnly) || next.write(QByteArray::number(count) + '\n') < 0 || !next.commit())
        return {std::nullopt, CountError::Unstorable};
    if (!known)
        ++m_counters;
    return {count, {}};
}

bool Site::counterStorable(QString* why) const {
    const QString folder = dataFolder();
    if (!QDir().mkpath(folder)) {
        *why = folder + QStringLiteral(" cannot be created");
        return false;
    }
    QTemporaryFile probe(folder + QStringLiteral("/.probe-XXXXXX"));
    if (!probe.open()) {
        *why = folder + QStringLiteral(" is not writable");
        return false;
    }
    return true;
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
