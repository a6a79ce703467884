#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QThread;

namespace vorlik::history {

// One control of a tool window as the seller left it: what `ToolWindow::enter` takes back.
struct Value {
    QString name;
    QString kind; // "text", "check", "radio", "combo" or "label"
    QString value;
    friend bool operator==(const Value&, const Value&) = default;
};

struct Entry {
    qint64 id = 0;
    QString tool;   // the tool's caption, as on its tile and the command line
    QString button; // objectName of the action button that made the snippet
    QDateTime time; // UTC
    QList<Value> values;
    QString snippet;
};

// A row of a listing: the snippet cut to its first characters.
struct Row {
    qint64 id = 0;
    QString tool;
    QDateTime time;
    QString head;
};

// The snippet history: one SQLite file in write-ahead-log mode, newest entries kept up to a limit.
// Every call opens the file when it is not open yet; a call that fails leaves `problem()` set to a
// sentence the seller can read, and the snippet that was being kept is simply not kept. A damaged
// file is moved aside under a dated name of its own and a new one started, so that nothing already
// kept is deleted by the program. Reading works where writing does not (a full disk, a read-only
// folder or mount); a file of a later version, or one reached through a symbolic link, is left alone.
//
// One object is one connection and belongs to the thread that made it (Qt SQL's rule).
class Store {
public:
    static constexpr int kDefaultLimit = 5000;
    static constexpr int kSchemaVersion = 1;
    // What a call does to the file (reading works on a disk that takes no writes: full, read-only): it
    // keeps a new entry, changes those kept, or only reads.
    enum class Access { Read, Write, Change };

    explicit Store(QString path, int limit = kDefaultLimit);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The file in the per-user data folder, or what setDefaultPath gave (tests, benchmarks).
    static QString defaultPath();
    static void setDefaultPath(const QString& path);

    const QString& path() const { return m_path; }
    // What went wrong in the last call, in Chinese; empty after a call that succeeded.
    const QString& problem() const { return m_problem; }
    // Where the last damaged file was moved to (empty when none was).
    const QString& movedAside() const { return m_movedAside; }

    // Adds an entry (its id and, when unset, its time are filled in) and trims the oldest beyond the
    // limit. Returns the new id, 0 when it could not be kept.
    qint64 add(Entry entry);
    // Newest first; `tool` empty means every tool; `text` is looked for in the snippet and the values
    // (letter case folded for A–Z); limit < 0 means all.
    QList<Row> list(const QString& tool = {}, const QString& text = {}, int limit = -1);
    std::optional<Entry> get(qint64 id);
    // The values of a tool's newest entries, newest first.
    QList<QList<Value>> recentValues(const QString& tool, int limit);
    QStringList tools();
    bool remove(qint64 id);
    bool clear();
    int count();

    // For tests: the file may grow to this many pages only (a full disk).
    void setMaxPages(int pages) { m_maxPages = pages; }
    // How long a call waits for another program's lock on the file before it gives up.
    void setBusyTimeout(int ms) { m_busyTimeout = ms; }

private:
    bool ensureOpen(Access access);
    bool openWritable(Access access);
    bool refuseNewer(Access access);
    void close();
    template <class Work>
    bool run(Access access, Work&& work);

    QString m_path;
    int m_limit;
    int m_maxPages = 0;
    int m_busyTimeout = 2000;
    QString m_connection;
    bool m_open = false;
    bool m_readOnly = false; // opened where it may only be read
    QString m_problem;
    QString m_movedAside;
};

// Keeps entries from a worker thread, so that a slow disk or a file locked by another copy never holds
// the window back. Problems come back as a signal on the thread that made the recorder.
class Recorder : public QObject {
    Q_OBJECT
public:
    explicit Recorder(QString path = Store::defaultPath(), QObject* parent = nullptr);
    ~Recorder() override; // waits for the entries already handed over

    void record(Entry entry);
    const QString& path() const { return m_path; }

signals:
    void recorded(qint64 id);
    // A sentence for the seller; `movedAside` is set when a damaged file was moved there.
    void problem(const QString& text);

private:
    class Worker;
    QString m_path;
    QThread* m_thread = nullptr;
    Worker* m_worker = nullptr;
};

// The values as kept in the file (JSON), and back.
QString encodeValues(const QList<Value>& values);
QList<Value> decodeValues(const QString& json);

} // namespace vorlik::history
