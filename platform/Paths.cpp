#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorlik::platform {

QString programDir() {
    static const QString dir = [] {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
            return exeDir;
        QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        return data;
    }();
    return dir;
}

QString desktopDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir().mkpath(dir);
    return dir;
}

} // namespace vorlik::platform
