#include "history/HistoryStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace vorlik::history;

namespace {

Entry entry(const QString& tool, const QString& snippet, QList<Value> values = {}) {
    return Entry{0, tool, u"生成代码按钮"_qs, {}, std::move(values), snippet};
}

// A second, plain connection to the file, as another program would have.
class RawFile {
public:
    explicit RawFile(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"raw"_qs);
        db.setDatabaseName(path);
        db.open();
    }
    ~RawFile() {
        QSqlDatabase::database(u"raw"_qs, false).close();
        QSqlDatabase::removeDatabase(u"raw"_qs);
    }
    QString value(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(u"raw"_qs, false));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
    }
    bool exec(const QString& sql) { return QSqlQuery(QSqlDatabase::database(u"raw"_qs, false)).exec(sql); }
};

TEST(HistoryStore, KeepsEntriesNewestFirstAndFindsThemByToolAndText) {
    QTemporaryDir dir;
    Store store(dir.filePath(u"sub/history.sqlite"_qs));
    const qint64 a = store.add(entry(u"通用全屏代码"_qs, u"<div>全屏 A</div>"_qs, {{u"宽度编辑框1"_qs, u"text"_qs, u"1920"_qs}}));
    const qint64 b = store.add(entry(u"添加倒计时"_qs, u"<div>倒计时</div>"_qs));
    // Quotes and SQL syntax in the values are data.
    const qint64 c = store.add(entry(u"通用全屏代码"_qs, u"x'); DROP TABLE entries; --"_qs,
                                     {{u"内容编辑框"_qs, u"text"_qs, u"Robert'); --"_qs}}));
    ASSERT_GT(a, 0) << store.problem().toStdString();
    EXPECT_TRUE(store.problem().isEmpty());

    auto ids = [](const QList<Row>& rows) {
        QList<qint64> r;
        for (const Row& row : rows)
            r.append(row.id);
        return r;
    };
    EXPECT_EQ(ids(store.list()), (QList<qint64>{c, b, a}));
    EXPECT_EQ(ids(store.list(u"通用全屏代码"_qs)), (QList<qint64>{c, a}));
    EXPECT_EQ(ids(store.list({}, u"全屏 a"_qs)), (QList<qint64>{a})); // A–Z folded
    EXPECT_EQ(ids(store.list({}, u"1920"_qs)), (QList<qint64>{a}));   // found in the values
    EXPECT_EQ(ids(store.list(u"添加倒计时"_qs, u"全屏"_qs)), QList<qint64>{});
    EXPECT_EQ(ids(store.list({}, u"%"_qs)), QList<qint64>{}); // no wildcards
    EXPECT_EQ(store.tools(), (QStringList{u"添加倒计时"_qs, u"通用全屏代码"_qs}));

    const std::optional<Entry> got = store.get(c);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->snippet, u"x'); DROP TABLE entries; --"_qs);
    ASSERT_EQ(got->values.size(), 1);
    EXPECT_EQ(got->values[0].value, u"Robert'); --"_qs);
    EXPECT_EQ(got->button, u"生成代码按钮"_qs);
    EXPECT_TRUE(got->time.isValid());

    EXPECT_TRUE(store.remove(b));
    EXPECT_EQ(store.count(), 2);
    EXPECT_TRUE(store.clear());
    EXPECT_EQ(store.count(), 0);

    RawFile raw(store.path());
    EXPECT_EQ(raw.value(u"PRAGMA journal_mode"_qs), u"wal"_qs);
    EXPECT_EQ(raw.value(u"PRAGMA user_version"_qs), QString::number(Store::kSchemaVersion));
}

TEST(HistoryStore, KeepsOnlyTheNewestUpToItsLimit) {
    QTemporaryDir dir;
    Store store(dir.filePath(u"h.sqlite"_qs), 5);
    qint64 last = 0;
    for (int i = 0; i < 8; ++i)
        last = store.add(entry(u"t"_qs, QString::number(i)));
    const QList<Row> rows = store.list();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.first().id, last);
    EXPECT_EQ(rows.last().head, u"3"_qs);
}

TEST(HistoryStore, ADamagedFileIsMovedAsideAndANewOneStarted) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"h.sqlite"_qs);
    for (const QByteArray& junk : {QByteArray("this is not a database at all, just text").repeated(200),
                                   QByteArray()}) {
        SCOPED_TRACE(junk.size());
        QString moved;
        {
            Store store(path);
            ASSERT_GT(store.add(entry(u"t"_qs, u"kept"_qs)), 0);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (junk.isEmpty()) {
            // The header kept, a page in the middle overwritten: SQLite only finds it when it reads it.
            file.seek(4096);
            file.write(QByteArray(4096, '\xA5'));
        } else {
            file.write(junk);
        }
        file.close();

        Store store(path);
        EXPECT_GT(store.add(entry(u"t"_qs, u"new"_qs)), 0);
        EXPECT_TRUE(store.problem().contains(u"已损坏"_qs)) << store.problem().toStdString();
        EXPECT_FALSE(store.movedAside().isEmpty());
        EXPECT_TRUE(QFile::exists(store.movedAside()));
        EXPECT_EQ(store.count(), 1);
        EXPECT_TRUE(store.problem().isEmpty()); // said once
        QFile::remove(store.movedAside());
    }
}

TEST(HistoryStore, FaultsLeaveAProblemForTheSellerAndNoEntry) {
    QTemporaryDir dir;
    {
        // Cannot be opened: the path is a folder.
        QDir().mkpath(dir.filePath(u"folder.sqlite"_qs));
        Store store(dir.filePath(u"folder.sqlite"_qs));
        EXPECT_EQ(store.add(entry(u"t"_qs, u"x"_qs)), 0);
        EXPECT_TRUE(store.problem().contains(u"无法打开"_qs)) << store.problem().toStdString();
    }
    {
        // A full disk: the file may not grow.
        Store store(dir.filePath(u"full.sqlite"_qs));
        ASSERT_GT(store.add(entry(u"t"_qs, u"small"_qs)), 0);
        Store full(dir.filePath(u"full.sqlite"_qs));
        full.setMaxPages(3);
        EXPECT_EQ(full.add(entry(u"t"_qs, QString(u'x').repeated(100000))), 0);
        EXPECT_TRUE(full.problem().contains(u"磁盘已满"_qs)) << full.problem().toStdString();
        EXPECT_EQ(store.count(), 1);
    }
    {
        // Locked by another program that holds a write transaction.
        const QString path = dir.filePath(u"locked.sqlite"_qs);
        Store store(path);
        ASSERT_GT(store.add(entry(u"t"_qs, u"first"_qs)), 0);
        RawFile other(path);
        ASSERT_TRUE(other.exec(u"BEGIN IMMEDIATE"_qs));
        store.setBusyTimeout(50);
        Store second(path);
        second.setBusyTimeout(50);
        EXPECT_EQ(second.add(entry(u"t"_qs, u"second"_qs)), 0);
        EXPECT_TRUE(second.problem().contains(u"占用"_qs)) << second.problem().toStdString();
        EXPECT_EQ(store.list().size(), 1); // reading still works beside the writer
        ASSERT_TRUE(other.exec(u"ROLLBACK"_qs));
        EXPECT_GT(second.add(entry(u"t"_qs, u"second"_qs)), 0);
    }
    {
        // Made by a later version, in the journal mode that version chose: left alone, byte for byte.
        const QString path = dir.filePath(u"newer.sqlite"_qs);
        {
            RawFile raw(path);
            ASSERT_TRUE(raw.exec(u"CREATE TABLE later (x)"_qs));
            ASSERT_TRUE(raw.exec(u"PRAGMA user_version=99"_qs));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        Store store(path);
        EXPECT_EQ(store.add(entry(u"t"_qs, u"x"_qs)), 0);
        EXPECT_TRUE(store.problem().contains(u"较新版本"_qs));
        EXPECT_TRUE(store.list().isEmpty());
        EXPECT_TRUE(store.problem().contains(u"较新版本"_qs));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        EXPECT_FALSE(QFile::exists(path + u"-wal"_qs));
        RawFile raw(path);
        EXPECT_EQ(raw.value(u"PRAGMA journal_mode"_qs), u"delete"_qs);
    }
    {
        // A link in the history's place: the file it leads to is not written through it.
        const QString target = dir.filePath(u"elsewhere.sqlite"_qs), path = dir.filePath(u"linked.sqlite"_qs);
        {
            Store other(target);
            ASSERT_GT(other.add(entry(u"t"_qs, u"elsewhere"_qs)), 0);
        }
        ASSERT_TRUE(QFile::link(target, path));
        Store store(path);
        EXPECT_EQ(store.add(entry(u"t"_qs, u"through the link"_qs)), 0);
        EXPECT_TRUE(store.problem().contains(u"符号链接"_qs)) << store.problem().toStdString();
        EXPECT_FALSE(store.clear());
        EXPECT_EQ(Store(target).count(), 1);
    }
}

// The time-stamped name of a damaged file is taken already (a file damaged twice in one second): the
// second one is moved aside under a name of its own and the entry is kept.
TEST(HistoryStore, ADamagedFileFindsAFreeNameToBeMovedTo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"h.sqlite"_qs);
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 3; ++s) {
        QFile taken(path + u".damaged-"_qs + now.addSecs(s).toString(u"yyyyMMdd-HHmmss"_qs));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("an earlier damaged file");
    }
    QStringList moved;
    for (int round = 0; round < 2; ++round) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("not a database").repeated(300));
        file.close();
        Store store(path);
        EXPECT_GT(store.add(entry(u"t"_qs, u"kept"_qs)), 0) << store.problem().toStdString();
        EXPECT_TRUE(store.problem().contains(u"已损坏"_qs)) << store.problem().toStdString();
        moved.append(store.movedAside());
    }
    ASSERT_EQ(moved.size(), 2);
    EXPECT_NE(moved[0], moved[1]);
    for (const QString& m : moved) {
        QFile aside(m);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << m.toStdString();
        EXPECT_TRUE(aside.readAll().startsWith("not a database"));
    }
    QStringList asides = QDir(dir.path()).entryList({u"h.sqlite.damaged-*"_qs}, QDir::Files);
    asides.removeIf([](const QString& name) { return name.endsWith(u"-wal"_qs); });
    EXPECT_EQ(asides.size(), 5);
}

// On a disk that fills up and then takes no writes at all, the real programs in a mount namespace of
// their own (as root can make one; skipped where the system does not let it): the history is listed
// as it stands, and a snippet that cannot be kept says why in words the seller reads.
TEST(HistoryStore, AFullOrReadOnlyDiskStillListsAndSaysWhyNothingIsKept) {
    QTemporaryDir dir;
    const QString script = uR"(
        mount -t tmpfs -o size=640k tmpfs "$1" || exit 77
        export XDG_DATA_HOME="$1/data" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
        mkdir -p "$1/data/Vorlik装修助手"
        cli="$2"
        generate() { "$cli" generate 通用全屏代码 宽度编辑框1=1920 高度编辑框2=600 全屏代码内容编辑框="<p>x</p>" --remember; }
        generate >/dev/null 2>&1; generate >/dev/null 2>&1
        dd if=/dev/zero of="$1/filler" bs=4k >/dev/null 2>&1
        echo "== full generate"; generate 2>&1 >/dev/null; echo "rc=$?"
        echo "== full history"; "$2" history 2>&1; echo "rc=$?"
        rm -f "$1/filler"
        mount -o remount,ro "$1" || exit 77
        echo "== read-only generate"; generate 2>&1 >/dev/null; echo "rc=$?"
        echo "== read-only history"; "$2" history 2>&1; echo "rc=$?"
    )"_qs;
    QProcess shell;
    shell.start(u"unshare"_qs, {u"-m"_qs, u"--propagation"_qs, u"private"_qs, u"sh"_qs, u"-c"_qs, script, u"sh"_qs,
                                dir.path(), QString::fromUtf8(VORLIK_CLI)});
    ASSERT_TRUE(shell.waitForFinished(120000));
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() == 77 || shell.error() == QProcess::FailedToStart)
        GTEST_SKIP() << "no mount namespace here: " << shell.readAllStandardError().toStdString();
    QHash<QString, QString> said;
    QString step;
    for (const QString& line : QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"== "_qs))
            step = line.mid(3);
        else
            said[step] += line + u'\n';
    }
    const auto report = [&] {
        QString all;
        for (auto it = said.cbegin(); it != said.cend(); ++it)
            all += u'[' + it.key() + u"]\n"_qs + it.value();
        return all.toStdString();
    };
    // The snippet is printed whatever happens to the history; the seller learns why it was not kept.
    EXPECT_TRUE(said[u"full generate"_qs].contains(u"磁盘已满，这次的代码没有记入历史"_qs)) << report();
    EXPECT_FALSE(said[u"full generate"_qs].contains(u"disk I/O error"_qs)) << report();
    EXPECT_TRUE(said[u"full generate"_qs].contains(u"rc=0"_qs)) << report();
    EXPECT_TRUE(said[u"read-only generate"_qs].contains(u"只能读"_qs)) << report();
    for (const QString& listing : {u"full history"_qs, u"read-only history"_qs}) {
        EXPECT_TRUE(said[listing].contains(u"\t通用全屏代码\t"_qs)) << report();
        EXPECT_TRUE(said[listing].contains(u"rc=0\n"_qs)) << report();
        EXPECT_FALSE(said[listing].contains(u"没有记入历史"_qs)) << report();
    }
}

TEST(HistoryStore, RestoreOnEmptyInputSaysSo) {
    QTemporaryDir dir;
    QFile empty(dir.filePath(u"empty.html"_qs));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    for (const QString& source : {u"-"_qs, empty.fileName()}) {
        QProcess cli;
        cli.setStandardInputFile(QProcess::nullDevice());
        cli.start(QString::fromUtf8(VORLIK_CLI), {u"restore"_qs, source});
        ASSERT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 2);
        const QString said = QString::fromUtf8(cli.readAllStandardError());
        EXPECT_TRUE(said.contains(source == u"-" ? u"standard input was empty"_qs : empty.fileName() + u" was empty"_qs))
            << said.toStdString();
    }
}

// A writer killed in the middle of its writes leaves a sound file holding every entry it had committed.
TEST(HistoryStore, AWriterKilledMidWriteLosesNothingCommitted) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"h.sqlite"_qs);
    QProcess writer;
    writer.start(QString::fromUtf8(VORLIK_HISTORY_WRITER), {path});
    ASSERT_TRUE(writer.waitForStarted(30000));
    int committed = 0;
    QByteArray pending;
    while (committed < 300) {
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().toStdString();
        pending += writer.readAllStandardOutput();
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            continue;
        const QList<QByteArray> lines = pending.left(end).split('\n');
        committed = lines.last().toInt();
        pending = pending.mid(end + 1);
    }
    writer.kill(); // SIGKILL: no clean-up of any kind
    ASSERT_TRUE(writer.waitForFinished(30000));

    RawFile raw(path);
    EXPECT_EQ(raw.value(u"PRAGMA integrity_check"_qs), u"ok"_qs);
    const int count = raw.value(u"SELECT count(*) FROM entries"_qs).toInt();
    EXPECT_GE(count, committed);
    EXPECT_LE(count, committed + 1); // the one being written when it was killed, at most
    // Every entry it had said was committed, each with its own text.
    EXPECT_EQ(raw.value(u"SELECT count(*) FROM entries WHERE id <= %1 AND snippet LIKE '<div>' || id || '</div>%'"_qs.arg(committed)),
              QString::number(committed));
    Store store(path);
    EXPECT_GE(store.count(), committed);
    EXPECT_TRUE(store.problem().isEmpty());
}

} // namespace
