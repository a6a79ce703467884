#include "server/Site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace vorlik::server {
namespace {

const QString kCounterPrefix = QStringLiteral("count_");
const QString kCounterSuffix = QStringLiteral(".txt");
// Count files kept open at most; beyond, all are closed and opened again as visits come.
constexpr std::size_t kMostOpenCounts = 64;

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

Site::~Site() {
    for (const auto& [name, open] : m_openCounts)
        ::close(open.fd);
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

// Visits waiting to be stored together, and what storing them came to.
struct Site::Group {
    std::map<QString, qint64> visits; // per id
    std::map<QString, Stored> stored;
    bool done = false;
};

Site::Count Site::countVisit(const QString& id) {
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    if (!plainWord.match(id).hasMatch())
        return {std::nullopt, CountError::BadId};
    std::unique_lock lock(m_counterMutex);
    if (!m_open)
        m_open = std::make_shared<Group>();
    const std::shared_ptr<Group> group = m_open;
    const qint64 ordinal = ++group->visits[id]; // this visit's place among the group's visits of `id`
    while (!group->done) {
        if (!m_storing) {
            // Every group before this one is stored: this visit stores its group.
            m_storing = true;
            m_open.reset();
            lock.unlock();
            for (const auto& [account, visits] : group->visits)
                group->stored[account] = store(account, visits);
            lock.lock();
            group->done = true;
            m_storing = false;
            m_stored.notify_all();
            break;
        }
        m_stored.wait(lock);
    }
    const Stored& stored = group->stored[id];
    if (!stored.before)
        return {std::nullopt, stored.error};
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    return {*stored.before > largest - ordinal ? largest : *stored.before + ordinal, {}};
}

int Site::openCount(const QString& name) {
    const QByteArray path = QFile::encodeName(name);
    struct stat now {};
    if (::lstat(path.constData(), &now) != 0 || !S_ISREG(now.st_mode))
        return -1;
    auto found = m_openCounts.find(name);
    if (found != m_openCounts.end() && found->second.device == now.st_dev && found->second.inode == now.st_ino)
        return found->second.fd;
    // Replaced (or never opened): open what is there now.
    if (found != m_openCounts.end()) {
        ::close(found->second.fd);
        m_openCounts.erase(found);
    }
    if (m_openCounts.size() >= kMostOpenCounts) {
        for (const auto& [other, open] : m_openCounts)
            ::close(open.fd);
        m_openCounts.clear();
    }
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    m_openCounts[name] = {fd, static_cast<unsigned long long>(opened.st_dev), static_cast<unsigned long long>(opened.st_ino)};
    return fd;
}

Site::Stored Site::store(const QString& id, qint64 visits) {
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    const QString folder = dataFolder();
    const QString name = folder + u'/' + kCounterPrefix + id + kCounterSuffix;
    // A known account's count is rewritten in place: one write and one sync of the file's data, where
    // replacing the file would also sync the folder's journal. The number only grows, so a write that
    // did not happen leaves the previous number and one that did leaves the new one whole.
    if (const int fd = openCount(name); fd >= 0) {
        char text[65];
        const ssize_t got = ::pread(fd, text, sizeof text, 0);
        if (got < 0)
            return {std::nullopt, CountError::Unstorable};
        const auto stored = parseCount(QByteArray(text, int(got)));
        if (!stored || got == sizeof text)
            return {std::nullopt, CountError::Corrupt};
        const qint64 count = *stored;
        const QByteArray next = QByteArray::number(count > largest - visits ? largest : count + visits) + '\n';
        if (::pwrite(fd, next.constData(), size_t(next.size()), 0) != next.size() ||
            (got > next.size() && ::ftruncate(fd, next.size()) != 0) || ::fdatasync(fd) != 0)
            return {std::nullopt, CountError::Unstorable};
        return {count, {}};
    }

    // A new account (or a count file that is not a plain file): the whole file is written anew.
    if (!QDir().mkpath(folder))
        return {std::nullopt, CountError::Unstorable};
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
    const qint64 after = count > largest - visits ? largest : count + visits;
    QSaveFile next(name);
    if (!next.open(QIODevice::WriteOnly) || next.write(QByteArray::number(after) + '\n') < 0 || !next.commit())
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
