#pragma once

// CPU of a benchmark's own process tree (the program and its web-engine processes), from /proc.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <unistd.h>

namespace vorlik::bench {

// Seconds on a processor of one process: the scheduler's own sum over its threads when the kernel keeps
// it (/proc/PID/task/TID/schedstat, in nanoseconds), else its user and system clock ticks. The ticks are
// a sample taken at each clock interrupt: work woken by a timer that fires with the interrupt is caught
// running at nearly every one, and the ticks then count several times what it costs.
inline double processCpuSeconds(int pid, const QList<QByteArray>& statFields) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    long long ns = 0;
    bool precise = !threads.isEmpty();
    for (const QString& tid : threads) {
        QFile schedstat(tasks + u'/' + tid + QStringLiteral("/schedstat"));
        if (!schedstat.open(QIODevice::ReadOnly)) {
            precise = false;
            break;
        }
        ns += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    if (precise)
        return double(ns) / 1e9;
    return double(statFields[11].toLongLong() + statFields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Seconds on a processor of this process and every process below it (a thread that ended meanwhile no
// longer counts: sample a tree whose threads live on).
inline double treeCpuSeconds() {
    QHash<int, int> parent;
    QHash<int, QList<QByteArray>> stats;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name is in parentheses and may hold blanks: fields count from after its ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        parent.insert(pid, fields[1].toInt());
        stats.insert(pid, fields);
    }
    const int self = int(getpid());
    double total = 0;
    for (auto it = stats.cbegin(); it != stats.cend(); ++it) {
        for (int p = it.key(); p > 1; p = parent.value(p)) {
            if (p == self) {
                total += processCpuSeconds(it.key(), it.value());
                break;
            }
        }
    }
    return total;
}

inline void runEvents(int seconds) {
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Percent of one core the process tree uses over `seconds`, the event loop running meanwhile.
inline double sampleCorePercent(int seconds) {
    const double before = treeCpuSeconds();
    runEvents(seconds);
    return 100.0 * (treeCpuSeconds() - before) / seconds;
}

} // namespace vorlik::bench
