#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

// What the template server serves, apart from the HTTP plumbing: files under one root folder, and
// the visit counter whose numbers live in the root's data folder.
namespace vorlik::server {

// The folder under the root that holds the server's own state; never served.
inline constexpr char kDataFolder[] = "data";

// How many accounts the counter keeps by default. Every new id creates a file, so without a bound
// anyone could fill the disk by counting made-up ids.
inline constexpr int kDefaultMaxCounters = 1000;

class Site {
public:
    explicit Site(const QString& root, int maxCounters = kDefaultMaxCounters);
    ~Site();
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    bool valid() const { return !m_root.isEmpty(); }
    const QString& root() const { return m_root; }

    enum class Kind { File, Directory, Refused, Missing };
    struct Lookup {
        Kind kind = Kind::Missing;
        QString file; // canonical path when kind == File
    };
    // `path` is the request path after percent-decoding. Anything that would leave the root (a ".."
    // segment, a backslash, a symbolic link pointing outside) or reach the data folder, however the
    // path is spelled, is refused; a folder path ending in "/" means its index.html.
    Lookup lookup(const QByteArray& path) const;

    enum class CountError { BadId, Full, Corrupt, Unstorable };
    struct Count {
        std::optional<qint64> value;
        CountError error = CountError::BadId;
    };
    // Counts one visit for the account `id` and gives the new total. No total for an id that is not a
    // plain word (it becomes a file name), for a new id once the counter keeps its maximum of
    // accounts, for a stored count that is not a number (it is left as found, for someone to look
    // at), or when the count cannot be stored. A count at the largest number stays there.
    // The total is given once it is stored. Visits are stored in groups: those that arrive while a
    // group is being stored are stored together by the next one, so that one file write serves many.
    Count countVisit(const QString& id);

    // Whether visit counts can be stored; `why` says what is in the way when not.
    bool counterStorable(QString* why) const;

    static QByteArray contentTypeOf(const QString& file);

private:
    struct Group;
    struct CountFile;
    struct Stored {
        std::optional<qint64> before; // the count before the group's visits, once stored
        CountError error = CountError::Unstorable;
    };
    // A group's visits of one account, written and waiting for its sync.
    struct Written {
        QString id;
        Stored stored;
        std::shared_ptr<CountFile> file; // to sync; none when already on disk or failed
    };
    QString dataFolder() const;
    int storedCounters() const;
    // Stores a group's visits: writes every account's new count, then syncs them. Called with
    // `counterLock` held; returns with it released.
    void store(Group& group, std::unique_lock<std::mutex>& counterLock);
    // Writes the count of `id` with `visits` more; under m_writeMutex.
    Written write(const QString& id, qint64 visits);
    // The count file of an account, opened for writing it in place; none where it cannot be.
    std::shared_ptr<CountFile> openCount(const QString& name);

    QString m_root; // canonical
    int m_maxCounters;
    std::mutex m_counterMutex;
    std::condition_variable m_slotFree;  // a group's sync has ended: the waiting group may start
    std::shared_ptr<Group> m_open;       // the group visits join
    int m_syncing = 0;                   // groups written and being synced
    // Writing the counts, one group at a time (taken while holding m_counterMutex):
    std::mutex m_writeMutex;
    int m_counters = -1; // files in the data folder, counted at the first visit
    std::map<QString, std::shared_ptr<CountFile>> m_openCounts; // count files kept open, by name
};

} // namespace vorlik::server
