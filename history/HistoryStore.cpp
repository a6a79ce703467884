#include "history/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <optional>

namespace vorlik::history {
using Access = Store::Access;

namespace {

// SQLite's primary result codes that decide what the seller is told.
constexpr int kPerm = 3, kBusy = 5, kLocked = 6, kReadOnly = 8, kIoError = 10, kCorrupt = 11, kFull = 13,
              kCantOpen = 14, kNotADatabase = 26;

QString g_defaultPath;

int sqliteCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

bool isDamage(int code) {
    return code == kCorrupt || code == kNotADatabase;
}

// Less room than this on the file's disk: a write that failed there failed for want of room. SQLite says
// "disk I/O error" when the shared-memory file beside the history cannot grow, not "database or disk is full".
constexpr qint64 kFullBelow = 1 << 20;

bool diskFull(const QString& path) {
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    return disk.isValid() && disk.isReady() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < kFullBelow;
}

// What became of the call, said after the reason.
QString consequence(Access access) {
    switch (access) {
    case Access::Write:
        return QStringLiteral("这次的代码没有记入历史。");
    case Access::Change:
        return QStringLiteral("代码历史没有改动。");
    case Access::Read:
        break;
    }
    return QStringLiteral("无法读取代码历史。");
}

QString describe(const QSqlError& error, const QString& path, Access access) {
    const int code = sqliteCode(error);
    QString reason;
    if (code == kBusy || code == kLocked)
        reason = QStringLiteral("代码历史文件正被另一个程序占用");
    else if (code == kFull || ((code == kIoError || code == kCantOpen) && diskFull(path)))
        reason = QStringLiteral("磁盘已满");
    else if (code == kCantOpen)
        reason = QStringLiteral("无法打开代码历史文件 %1").arg(path);
    else if (code == kReadOnly || code == kPerm)
        reason = QStringLiteral("代码历史文件 %1 只能读、不能写").arg(path);
    else if (code == kIoError)
        reason = QStringLiteral("读写代码历史文件 %1 时磁盘出错（%2）").arg(path, error.text());
    else
        reason = QStringLiteral("代码历史出错（%1）").arg(error.text());
    return reason + QStringLiteral("，") + consequence(access);
}

// A free name for a damaged file moved aside: the time, and a number when that name is taken already.
QString asideName(const QString& path, int n) {
    const QString stamp = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return n == 0 ? stamp : stamp + QStringLiteral("-%1").arg(n);
}

// The statement failed: keep its error for the caller.
struct Failure {
    QSqlError error;
};

void exec(QSqlQuery& q) {
    if (!q.exec())
        throw Failure{q.lastError()};
}

QSqlQuery prepare(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw Failure{q.lastError()};
    return q;
}

void execute(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw Failure{q.lastError()};
}

QString timeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime timeFrom(const QString& text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

QString encodeValues(const QList<Value>& values) {
    QJsonArray array;
    for (const Value& v : values)
        array.append(QJsonObject{{u"name"_qs, v.name}, {u"kind"_qs, v.kind}, {u"value"_qs, v.value}});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<Value> decodeValues(const QString& json) {
    QList<Value> values;
    const QJsonArray array = QJsonDocument::fromJson(json.toUtf8()).array();
    for (const QJsonValue& item : array) {
        const QJsonObject o = item.toObject();
        values.append({o.value(u"name"_qs).toString(), o.value(u"kind"_qs).toString(), o.value(u"value"_qs).toString()});
    }
    return values;
}

Store::Store(QString path, int limit) : m_path(std::move(path)), m_limit(limit) {
    static std::atomic<int> counter = 0;
    m_connection = QStringLiteral("vorlik-history-%1").arg(++counter);
}

Store::~Store() {
    close();
}

QString Store::defaultPath() {
    if (!g_defaultPath.isEmpty())
        return g_defaultPath;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history.sqlite");
}

void Store::setDefaultPath(const QString& path) {
    g_defaultPath = path;
}

void Store::close() {
    m_open = false;
    m_readOnly = false;
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

namespace {

// How a connection may touch the file: a read-only one never writes to it, an immutable one not even to
// the shared-memory file beside it (a full disk, a read-only folder or mount).
enum class Mode { Writable, ReadOnly, Immutable };

// Opens the connection `name`; nothing when it opened, otherwise SQLite's reason.
std::optional<QSqlError> openConnection(const QString& name, const QString& path, int busyTimeout, Mode mode) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout);
    if (mode == Mode::Immutable) {
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?immutable=1"));
        options += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
    } else {
        db.setDatabaseName(path);
        if (mode == Mode::ReadOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    }
    db.setConnectOptions(options);
    if (db.open())
        return std::nullopt;
    const QSqlError error = db.lastError();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    return error;
}

int userVersion(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        throw Failure{q.lastError()};
    return q.value(0).toInt();
}

// A damaged file shows here rather than half-way through a listing.
void quickCheck(const QSqlDatabase& db) {
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next())
        throw Failure{check.lastError()};
    if (check.value(0).toString() != u"ok")
        throw Failure{QSqlError(QStringLiteral("quick_check"), check.value(0).toString(), QSqlError::StatementError,
                                QString::number(kCorrupt))};
}

// The file's version as a read-only connection sees it, or -1 when it cannot be read that way.
int versionReadOnly(const QString& path, const QString& name, int busyTimeout) {
    int version = -1;
    if (!openConnection(name, path, busyTimeout, Mode::ReadOnly)) {
        try {
            version = userVersion(QSqlDatabase::database(name, false));
        } catch (const Failure&) {
        }
        QSqlDatabase::database(name, false).close();
    }
    QSqlDatabase::removeDatabase(name);
    return version;
}

} // namespace

bool Store::ensureOpen(Access access) {
    if (m_open && (access == Access::Read || !m_readOnly))
        return true;
    close(); // a connection left half set up by a failed call, or one that may only read
    // Another file reached through a link is not this program's to change.
    for (const QString& file : QStringList{m_path, m_path + QStringLiteral("-wal"), m_path + QStringLiteral("-shm")})
        if (QFileInfo(file).isSymLink()) {
            m_problem = QStringLiteral("代码历史文件 %1 是一个符号链接，本程序不经由链接读写，").arg(file) +
                        consequence(access);
            return false;
        }
    const bool existed = QFileInfo::exists(m_path);
    // A file of a later version is looked at before anything may change it, its journal mode included.
    if (existed && versionReadOnly(m_path, m_connection + QStringLiteral("-version"), m_busyTimeout) > kSchemaVersion)
        return refuseNewer(access);
    try {
        if (openWritable(access))
            return true;
    } catch (const Failure& failure) {
        close();
        // Reading needs no write: on a full disk or a folder that takes no writes, the file is read as it stands.
        if (access != Access::Read || !existed || isDamage(sqliteCode(failure.error)))
            throw;
        for (Mode mode : {Mode::ReadOnly, Mode::Immutable}) {
            if (openConnection(m_connection, m_path, m_busyTimeout, mode))
                continue;
            try {
                const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
                const int version = userVersion(db);
                if (version > kSchemaVersion) {
                    close();
                    return refuseNewer(access);
                }
                quickCheck(db);
                m_open = true;
                m_readOnly = true;
                return true;
            } catch (const Failure& again) {
                close();
                if (isDamage(sqliteCode(again.error)))
                    throw again;
            }
        }
        throw;
    }
    return false;
}

bool Store::refuseNewer(Access access) {
    m_problem = access == Access::Read ? QStringLiteral("代码历史文件由较新版本的程序建立，本版本不读取它。")
                                       : QStringLiteral("代码历史文件由较新版本的程序建立，本版本不改动它，") +
                                             consequence(access);
    return false;
}

bool Store::openWritable(Access access) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (const std::optional<QSqlError> error = openConnection(m_connection, m_path, m_busyTimeout, Mode::Writable))
        throw Failure{*error};
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The version first: a later version's file is not changed in any way, not even switched to a log.
    const int version = userVersion(db);
    if (version > kSchemaVersion) {
        close();
        return refuseNewer(access);
    }
    // A write-ahead log lets the window read while an entry is written, and a killed writer loses only the
    // entry it was writing.
    execute(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    execute(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
    if (m_maxPages > 0)
        execute(db, QStringLiteral("PRAGMA max_page_count=%1").arg(m_maxPages));
    if (version < kSchemaVersion) {
        // Later versions migrate from the number kept here.
        execute(db, QStringLiteral("BEGIN IMMEDIATE"));
        execute(db, QStringLiteral("CREATE TABLE IF NOT EXISTS entries ("
                                   "id INTEGER PRIMARY KEY AUTOINCREMENT, tool TEXT NOT NULL, button TEXT NOT NULL, "
                                   "time TEXT NOT NULL, vals TEXT NOT NULL, snippet TEXT NOT NULL)"));
        execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS entries_by_tool ON entries (tool, id)"));
        execute(db, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
        execute(db, QStringLiteral("COMMIT"));
    } else {
        quickCheck(db);
    }
    m_open = true;
    return true;
}

template <class Work>
bool Store::run(Access access, Work&& work) {
    m_problem.clear();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (access == Access::Read && !QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink() && !m_open)
                return true; // nothing kept yet: nothing to read, and no file needs making for that
            if (!ensureOpen(access))
                return false;
            work(QSqlDatabase::database(m_connection, false));
            // The work was done, in a new file: the seller still learns where the old one went.
            if (attempt > 0)
                m_problem = QStringLiteral("代码历史文件已损坏，已另存为 %1，并新建了代码历史。").arg(m_movedAside);
            return true;
        } catch (const Failure& failure) {
            const int code = sqliteCode(failure.error);
            if (QSqlDatabase::contains(m_connection) && m_open && !m_readOnly) {
                QSqlQuery rollback(QSqlDatabase::database(m_connection, false));
                rollback.exec(QStringLiteral("ROLLBACK"));
            }
            if (!isDamage(code) || attempt > 0) {
                close();
                m_problem = describe(failure.error, m_path, access);
                return false;
            }
            // Damaged: keep the file for whoever wants to look into it, and start a new one.
            close();
            QFile::remove(m_path + QStringLiteral("-shm"));
            // The rename never replaces a file: a name already taken (two damaged files in one second) moves on.
            QString aside;
            for (int n = 0; n < 1000; ++n) {
                const QString name = asideName(m_path, n);
                if (QFileInfo::exists(name))
                    continue;
                if (QFile::rename(m_path, name))
                    aside = name;
                if (!aside.isEmpty() || !QFileInfo::exists(name))
                    break; // moved, or the rename failed for another reason than the name
            }
            if (aside.isEmpty()) {
                m_problem = QStringLiteral("代码历史文件已损坏，也无法移开（%1），").arg(m_path) + consequence(access);
                return false;
            }
            QFile::rename(m_path + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
            m_movedAside = aside;
        }
    }
    return false;
}

qint64 Store::add(Entry entry) {
    if (!entry.time.isValid())
        entry.time = QDateTime::currentDateTimeUtc();
    qint64 id = 0;
    const bool ok = run(Access::Write, [&](const QSqlDatabase& db) {
        execute(db, QStringLiteral("BEGIN IMMEDIATE"));
        QSqlQuery insert = prepare(db, QStringLiteral("INSERT INTO entries (tool, button, time, vals, snippet) "
                                                      "VALUES (?, ?, ?, ?, ?)"));
        insert.addBindValue(entry.tool);
        insert.addBindValue(entry.button);
        insert.addBindValue(timeText(entry.time));
        insert.addBindValue(encodeValues(entry.values));
        insert.addBindValue(entry.snippet);
        exec(insert);
        id = insert.lastInsertId().toLongLong();
        QSqlQuery trim = prepare(db, QStringLiteral("DELETE FROM entries WHERE id <= "
                                                    "(SELECT id FROM entries ORDER BY id DESC LIMIT 1 OFFSET ?)"));
        trim.addBindValue(m_limit);
        exec(trim);
        execute(db, QStringLiteral("COMMIT"));
    });
    return ok ? id : 0;
}

QList<Row> Store::list(const QString& tool, const QString& text, int limit) {
    QList<Row> rows;
    run(Access::Read, [&](const QSqlDatabase& db) {
        rows.clear();
        QSqlQuery q = prepare(db, QStringLiteral("SELECT id, tool, time, substr(snippet, 1, 120) FROM entries "
                                                 "WHERE (? = '' OR tool = ?) "
                                                 "AND (? = '' OR instr(lower(snippet), lower(?)) > 0 "
                                                 "OR instr(lower(vals), lower(?)) > 0) "
                                                 "ORDER BY id DESC LIMIT ?"));
        const QString t = tool.isNull() ? u""_qs : tool, x = text.isNull() ? u""_qs : text;
        for (const QString& v : {t, t, x, x, x})
            q.addBindValue(v);
        q.addBindValue(limit);
        q.setForwardOnly(true);
        exec(q);
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toString(), timeFrom(q.value(2).toString()),
                         q.value(3).toString()});
    });
    return rows;
}

std::optional<Entry> Store::get(qint64 id) {
    std::optional<Entry> entry;
    run(Access::Read, [&](const QSqlDatabase& db) {
        QSqlQuery q = prepare(db, QStringLiteral("SELECT id, tool, button, time, vals, snippet FROM entries WHERE id = ?"));
        q.addBindValue(id);
        exec(q);
        if (q.next())
            entry = Entry{q.value(0).toLongLong(),  q.value(1).toString(),
                          q.value(2).toString(),    timeFrom(q.value(3).toString()),
                          decodeValues(q.value(4).toString()), q.value(5).toString()};
    });
    return entry;
}

QList<QList<Value>> Store::recentValues(const QString& tool, int limit) {
    QList<QList<Value>> values;
    run(Access::Read, [&](const QSqlDatabase& db) {
        values.clear();
        QSqlQuery q = prepare(db, QStringLiteral("SELECT vals FROM entries WHERE tool = ? ORDER BY id DESC LIMIT ?"));
        q.addBindValue(tool);
        q.addBindValue(limit);
        q.setForwardOnly(true);
        exec(q);
        while (q.next())
            values.append(decodeValues(q.value(0).toString()));
    });
    return values;
}

QStringList Store::tools() {
    QStringList names;
    run(Access::Read, [&](const QSqlDatabase& db) {
        names.clear();
        QSqlQuery q = prepare(db, QStringLiteral("SELECT DISTINCT tool FROM entries ORDER BY tool"));
        exec(q);
        while (q.next())
            names.append(q.value(0).toString());
    });
    return names;
}

bool Store::remove(qint64 id) {
    return run(Access::Change, [&](const QSqlDatabase& db) {
        QSqlQuery q = prepare(db, QStringLiteral("DELETE FROM entries WHERE id = ?"));
        q.addBindValue(id);
        exec(q);
    });
}

bool Store::clear() {
    return run(Access::Change, [&](const QSqlDatabase& db) {
        execute(db, QStringLiteral("DELETE FROM entries"));
    });
}

int Store::count() {
    int n = 0;
    const bool ok = run(Access::Read, [&](const QSqlDatabase& db) {
        QSqlQuery q = prepare(db, QStringLiteral("SELECT count(*) FROM entries"));
        exec(q);
        n = q.next() ? q.value(0).toInt() : -1;
    });
    return ok ? n : -1;
}

// ---- Recorder ---------------------------------------------------------------------------------------

class Recorder::Worker : public QObject {
public:
    explicit Worker(QString path) : m_path(std::move(path)) {}
    ~Worker() override = default;
    void write(Recorder* recorder, const Entry& entry) {
        if (!m_store)
            m_store = std::make_unique<Store>(m_path);
        const qint64 id = m_store->add(entry);
        const QString problem = m_store->problem();
        QMetaObject::invokeMethod(recorder, [recorder, id, problem] {
            if (!problem.isEmpty())
                emit recorder->problem(problem);
            if (id > 0)
                emit recorder->recorded(id);
        });
    }
    void finish() { m_store.reset(); } // the connection closes on its own thread

private:
    QString m_path;
    std::unique_ptr<Store> m_store;
};

Recorder::Recorder(QString path, QObject* parent) : QObject(parent), m_path(std::move(path)) {
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("history writer"));
    m_worker = new Worker(m_path);
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

Recorder::~Recorder() {
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->finish(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

void Recorder::record(Entry entry) {
    if (!entry.time.isValid())
        entry.time = QDateTime::currentDateTimeUtc();
    QMetaObject::invokeMethod(m_worker, [w = m_worker, self = this, entry = std::move(entry)] { w->write(self, entry); });
}

} // namespace vorlik::history
