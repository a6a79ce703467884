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
#include <QThread>

#include <atomic>

namespace vorlik::history {
namespace {

// SQLite's primary result codes that decide what the seller is told.
constexpr int kBusy = 5, kLocked = 6, kCorrupt = 11, kFull = 13, kCantOpen = 14, kNotADatabase = 26;

QString g_defaultPath;

int sqliteCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

bool isDamage(int code) {
    return code == kCorrupt || code == kNotADatabase;
}

QString describe(const QSqlError& error) {
    switch (sqliteCode(error)) {
    case kBusy:
    case kLocked:
        return QStringLiteral("代码历史文件正被另一个程序占用，这次的代码没有记入历史。");
    case kFull:
        return QStringLiteral("磁盘已满，这次的代码没有记入历史。");
    case kCantOpen:
        return QStringLiteral("无法打开代码历史文件，这次的代码没有记入历史。");
    default:
        return QStringLiteral("代码历史出错（%1），这次的代码没有记入历史。").arg(error.text());
    }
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
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

bool Store::openFile() {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeout));
        if (!db.open()) {
            m_problem = QStringLiteral("无法打开代码历史文件 %1，这次的代码没有记入历史。").arg(m_path);
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            return false;
        }
    }
    return true;
}

bool Store::ensureOpen() {
    if (m_open)
        return true;
    close(); // a connection left half set up by a failed call
    if (!openFile())
        return false;
    // The connection is closed only once no handle of it is left in this scope.
    bool newer = false;
    {
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // A write-ahead log lets the window read while an entry is written, and a killed writer loses
        // only the entry it was writing.
        execute(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        execute(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
        if (m_maxPages > 0)
            execute(db, QStringLiteral("PRAGMA max_page_count=%1").arg(m_maxPages));
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
            throw Failure{q.lastError()};
        const int version = q.value(0).toInt();
        q.finish();
        if (version > kSchemaVersion) {
            newer = true;
        } else if (version < kSchemaVersion) {
            // Later versions migrate from the number kept here.
            execute(db, QStringLiteral("BEGIN IMMEDIATE"));
            execute(db, QStringLiteral("CREATE TABLE IF NOT EXISTS entries ("
                                       "id INTEGER PRIMARY KEY AUTOINCREMENT, tool TEXT NOT NULL, button TEXT NOT NULL, "
                                       "time TEXT NOT NULL, vals TEXT NOT NULL, snippet TEXT NOT NULL)"));
            execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS entries_by_tool ON entries (tool, id)"));
            execute(db, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
            execute(db, QStringLiteral("COMMIT"));
        } else {
            // An existing file: a damaged one shows here rather than half-way through a listing.
            QSqlQuery check(db);
            if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next())
                throw Failure{check.lastError()};
            if (check.value(0).toString() != u"ok")
                throw Failure{QSqlError(QStringLiteral("quick_check"), check.value(0).toString(),
                                        QSqlError::StatementError, QString::number(kCorrupt))};
        }
    }
    if (newer) {
        close();
        m_problem = QStringLiteral("代码历史文件由较新版本的程序建立，本版本不改动它，这次的代码没有记入历史。");
        return false;
    }
    m_open = true;
    return true;
}

template <class Work>
bool Store::run(Work&& work) {
    m_problem.clear();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (!ensureOpen())
                return false;
            work(QSqlDatabase::database(m_connection, false));
            // The work was done, in a new file: the seller still learns where the old one went.
            if (attempt > 0)
                m_problem = QStringLiteral("代码历史文件已损坏，已另存为 %1，并新建了代码历史。").arg(m_movedAside);
            return true;
        } catch (const Failure& failure) {
            const int code = sqliteCode(failure.error);
            if (QSqlDatabase::contains(m_connection)) {
                QSqlQuery rollback(QSqlDatabase::database(m_connection, false));
                rollback.exec(QStringLiteral("ROLLBACK"));
            }
            if (!isDamage(code) || attempt > 0) {
                m_problem = describe(failure.error);
                return false;
            }
            // Damaged: keep the file for whoever wants to look into it, and start a new one.
            close();
            const QString aside = m_path + QStringLiteral(".damaged-") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            QFile::remove(m_path + QStringLiteral("-shm"));
            if (!QFile::rename(m_path, aside)) {
                m_problem = QStringLiteral("代码历史文件已损坏，也无法移开（%1），这次的代码没有记入历史。").arg(m_path);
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
    const bool ok = run([&](const QSqlDatabase& db) {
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
    run([&](const QSqlDatabase& db) {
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
    run([&](const QSqlDatabase& db) {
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

QStringList Store::tools() {
    QStringList names;
    run([&](const QSqlDatabase& db) {
        names.clear();
        QSqlQuery q = prepare(db, QStringLiteral("SELECT DISTINCT tool FROM entries ORDER BY tool"));
        exec(q);
        while (q.next())
            names.append(q.value(0).toString());
    });
    return names;
}

bool Store::remove(qint64 id) {
    return run([&](const QSqlDatabase& db) {
        QSqlQuery q = prepare(db, QStringLiteral("DELETE FROM entries WHERE id = ?"));
        q.addBindValue(id);
        exec(q);
    });
}

bool Store::clear() {
    return run([&](const QSqlDatabase& db) {
        execute(db, QStringLiteral("DELETE FROM entries"));
    });
}

int Store::count() {
    int n = -1;
    run([&](const QSqlDatabase& db) {
        QSqlQuery q = prepare(db, QStringLiteral("SELECT count(*) FROM entries"));
        exec(q);
        n = q.next() ? q.value(0).toInt() : -1;
    });
    return n;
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
