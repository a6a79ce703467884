#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorlik::platform {
namespace {

QString& programOverride() {
    static QString dir;
    return dir;
}

QString& desktopOverride() {
    static QString dir;
    return dir;
}

} // namespace

void overrideProgramDir(const QString& dir) {
    programOverride() = dir;
}

void overrideDesktopDir(const QString& dir) {
    desktopOverride() = dir;
}

bool isInstalledCopy(const QString& exeDir) {
    // Written by the install step; a prefix that root (or a packager) can write to is still no place
    // for a user's files.
    return QFileInfo::exists(exeDir + QStringLiteral("/../share/vorlik/installed"));
}

QString programDir() {
    if (!programOverride().isEmpty())
        return programOverride();
    static const QString dir = [] {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (!exeDir.isEmpty() && !isInstalledCopy(exeDir) && QFileInfo(exeDir).isWritable())
            return exeDir;
        QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        return data;
    }();
    return dir;
}

QStringList privateFileCandidates(const QString& exeDir, const QString& fileName) {
    return {exeDir + u'/' + fileName,
            QDir::cleanPath(exeDir + QStringLiteral("/" VORLIK_PRIVATE_DIR_FROM_BINDIR "/") + fileName)};
}

QString desktopDir() {
    QString dir = desktopOverride().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                                              : desktopOverride();
    QDir().mkpath(dir);
    return dir;
}

} // namespace vorlik::platform
