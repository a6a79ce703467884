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

#include <atomic>
#include <cerrno>
#include <limits>
#include <vector>

namespace vorlik::server {
namespace {

const QString kCounterPrefix = QStringLiteral("count_");
const QString kCounterSuffix = QStringLiteral(".txt");
// Count files kept open at most; beyond, all are closed and opened again as visits come.
constexpr std::size_t kMostOpenCounts = 64;
// Groups being synced at once. The disk takes several syncs at a time (two side by side take about 1.4
// times as long as one alone, not twice as long), so a visit that arrives while one group is being
// synced is written and synced at once rather than after it; beyond this many, visits gather in the
// group that starts next.
constexpr int kSyncsAtOnce = 2;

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

Site::~Site() = default;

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

struct Site::CountFile {
    CountFile(int descriptor, const struct stat& opened)
        : fd(descriptor), device(static_cast<unsigned long long>(opened.st_dev)),
          inode(static_cast<unsigned long long>(opened.st_ino)) {}
    CountFile(const CountFile&) = delete;
    CountFile& operator=(const CountFile&) = delete;
    ~CountFile() { ::close(fd); }

    const int fd;
    const unsigned long long device, inode;
};

// Visits stored together, and what storing them came to.
struct Site::Group {
    std::map<QString, qint64> visits; // per id
    bool led = false;                 // its first visit stores it
    // Set before `done`:
    std::map<QString, Stored> stored;
    std::atomic<int> done{0};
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
    if (!group->led) {
        // The group's first visit stores it, itself, as soon as fewer than kSyncsAtOnce groups are being
        // synced: at once when the counter is quiet. The visits that arrive until then join the group.
        group->led = true;
        m_slotFree.wait(lock, [this] { return m_syncing < kSyncsAtOnce; });
        m_open.reset();
        ++m_syncing;
        store(*group, lock);
        lock.lock();
        --m_syncing;
        lock.unlock();
        m_slotFree.notify_one(); // the one group that may wait, if any
        group->done.store(1, std::memory_order_release);
        group->done.notify_all();
    } else {
        lock.unlock();
        group->done.wait(0, std::memory_order_acquire);
    }
    const Stored& stored = group->stored.at(id);
    if (!stored.before)
        return {std::nullopt, stored.error};
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    return {*stored.before > largest - ordinal ? largest : *stored.before + ordinal, {}};
}

void Site::store(Group& group, std::unique_lock<std::mutex>& counterLock) {
    // Groups are written one after another, in the order they closed (so each reads what the one
    // before wrote), and synced side by side.
    std::vector<Written> written;
    {
        const std::lock_guard writing(m_writeMutex);
        counterLock.unlock();
        for (const auto& [id, visits] : group.visits)
            written.push_back(write(id, visits));
    }
    // Each sync puts on disk what was written before it began: this group's counts, or the larger ones
    // a later group wrote over them in the meantime.
    for (Written& count : written) {
        if (count.file && ::fdatasync(count.file->fd) != 0)
            count.stored = {std::nullopt, CountError::Unstorable};
        group.stored.emplace(count.id, count.stored);
    }
}

std::shared_ptr<Site::CountFile> Site::openCount(const QString& name) {
    const QByteArray path = QFile::encodeName(name);
    struct stat now {};
    if (::lstat(path.constData(), &now) != 0 || !S_ISREG(now.st_mode))
        return nullptr;
    auto found = m_openCounts.find(name);
    if (found != m_openCounts.end() && found->second->device == static_cast<unsigned long long>(now.st_dev) &&
        found->second->inode == static_cast<unsigned long long>(now.st_ino))
        return found->second;
    // Replaced (or never opened): open what is there now. A file still being synced stays open until
    // its sync is done.
    if (found != m_openCounts.end())
        m_openCounts.erase(found);
    if (m_openCounts.size() >= kMostOpenCounts)
        m_openCounts.clear();
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    auto file = std::make_shared<CountFile>(fd, opened);
    m_openCounts[name] = file;
    return file;
}

Site::Written Site::write(const QString& id, qint64 visits) {
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    const auto failed = [&id](CountError error) { return Written{id, {std::nullopt, error}, nullptr}; };
    const QString folder = dataFolder();
    const QString name = folder + u'/' + kCounterPrefix + id + kCounterSuffix;
    qint64 count = 0;
    bool known = false;
    if (const std::shared_ptr<CountFile> file = openCount(name)) {
        char text[65];
        const ssize_t got = ::pread(file->fd, text, sizeof text, 0);
        if (got < 0)
            return failed(CountError::Unstorable);
        const auto stored = parseCount(QByteArray(text, int(got)));
        if (!stored || got == sizeof text)
            return failed(CountError::Corrupt);
        count = *stored;
        const QByteArray next = QByteArray::number(count > largest - visits ? largest : count + visits) + '\n';
        // A known account's count is rewritten in place, where its new text is as long as the old: one
        // write and one sync of the file's data, where replacing the file would also sync the folder.
        // The write then changes nothing but bytes of the file's first sector (the text is at most 20
        // bytes, at offset 0), which the disk writes whole or not at all; neither the file's length nor
        // anything else of it changes, so a kill or a power cut at any moment leaves the old number or
        // the new one, never a mix of them, a shorter number or a length that does not match. A count
        // that gains a digit (or a file that holds more than the number and a line end) is replaced
        // whole instead, below.
        if (next.size() == got) {
            if (::pwrite(file->fd, next.constData(), size_t(next.size()), 0) != next.size())
                return failed(CountError::Unstorable);
            return {id, {count, {}}, file};
        }
        known = true;
    } else {
        // A new account, or a count file that is not a plain file.
        if (!QDir().mkpath(folder))
            return failed(CountError::Unstorable);
        QFile current(name);
        known = current.exists();
        if (known) {
            if (!current.open(QIODevice::ReadOnly))
                return failed(CountError::Unstorable);
            const auto stored = parseCount(current.read(64));
            if (!stored || !current.atEnd())
                return failed(CountError::Corrupt);
            count = *stored;
        } else {
            if (m_counters < 0)
                m_counters = storedCounters();
            if (m_counters >= m_maxCounters)
                return failed(CountError::Full);
        }
    }

    // The whole file is written anew, then renamed into place; the folder's sync puts the rename on disk.
    const qint64 after = count > largest - visits ? largest : count + visits;
    QSaveFile next(name);
    if (!next.open(QIODevice::WriteOnly) || next.write(QByteArray::number(after) + '\n') < 0 || !next.commit())
        return failed(CountError::Unstorable);
    if (!known)
        ++m_counters;
    const int directory = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = directory >= 0 && ::fsync(directory) == 0;
    if (directory >= 0)
        ::close(directory);
    if (!synced)
        return failed(CountError::Unstorable);
    return {id, {count, {}}, nullptr};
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
