#include "framework/Templates.h"

#include "framework/Gbk.h"
#include "vorlik/BuildConfig.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace vorlik::templates {

QString load(const QString& name) {
    // The files are built into the program and never change: each is read and decoded once (a batch
    // asks for the same one row after row), from whichever thread asks.
    static QMutex mutex;
    static QHash<QString, QString> loaded;
    {
        const QMutexLocker lock(&mutex);
        if (const auto it = loaded.constFind(name); it != loaded.cend())
            return *it;
    }
    QFile file(QStringLiteral(":/templates/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = gbk::decode(file.readAll());
    text.replace(QStringLiteral("{{CONTACT}}"), QString::fromUtf8(config::kContactNumber));
    const QMutexLocker lock(&mutex);
    loaded.insert(name, text);
    return text;
}

} // namespace vorlik::templates
