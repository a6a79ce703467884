#pragma once

// CPU of a benchmark's own process tree (the program and its web-engine processes), from /proc.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <unistd.h>

namespace vorlik::bench {

// User and system clock ticks of this process and every process below it.
inline long long treeTicks() {
    QHash<int, int> parent;
    QHash<int, long long> ticks;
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
        ticks.insert(pid, fields[11].toLongLong() + fields[12].toLongLong());
    }
    const int self = int(getpid());
    long long total = 0;
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it) {
        for (int p = it.key(); p > 1; p = parent.value(p)) {
            if (p == self) {
                total += it.value();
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

} // namespace vorlik::bench
