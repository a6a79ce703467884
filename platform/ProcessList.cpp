#include "platform/ProcessList.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <iterator>

#ifdef Q_OS_WIN
#include <QDir>
#include <tlhelp32.h>
#include <windows.h>
#else
#include <QDir>
#include <QFile>
#endif

namespace vorlik::platform {

#ifdef Q_OS_WIN

QString ownExecutablePath() {
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    if (length == 0 || length >= std::size(path))
        return QCoreApplication::applicationFilePath();
    return QDir::fromNativeSeparators(QString::fromWCharArray(path, int(length)));
}

QString ownExecutableName() {
    return QFileInfo(ownExecutablePath()).fileName();
}

int countProcessesNamed(const QString& fileName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 1;
    int count = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (QString::fromWCharArray(entry.szExeFile) == fileName)
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

#else

namespace {

// The executable of one process: the target of /proc/<pid>/exe; empty where that link may not be read
// (another user's process).
QString executableOf(const QString& processDir) {
    QString target = QFile::symLinkTarget(processDir + QStringLiteral("/exe"));
    // A program replaced on disk while running still is that program.
    const QLatin1String deleted(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target;
}

// The executable's file name of one process, or, where its executable cannot be read, the first word
// of its command line.
QString executableNameOf(const QString& processDir) {
    if (const QString target = executableOf(processDir); !target.isEmpty())
        return QFileInfo(target).fileName();
    QFile cmdline(processDir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray first = cmdline.readAll().split('\0').value(0);
    return QFileInfo(QFile::decodeName(first)).fileName();
}

} // namespace

QString ownExecutablePath() {
    return executableOf(QStringLiteral("/proc/self"));
}

QString ownExecutableName() {
    return executableNameOf(QStringLiteral("/proc/self"));
}

int countProcessesNamed(const QString& fileName) {
    int count = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (numeric && executableNameOf(QStringLiteral("/proc/") + entry) == fileName)
            ++count;
    }
    return count;
}

#endif

} // namespace vorlik::platform
