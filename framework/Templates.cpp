#include "framework/Templates.h"

#include "framework/Gbk.h"
#include "vorlik/BuildConfig.h"

#include <QFile>

namespace vorlik::templates {

QString load(const QString& name) {
    QFile file(QStringLiteral(":/templates/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = gbk::decode(file.readAll());
    text.replace(QStringLiteral("{{CONTACT}}"), QString::fromUtf8(config::kContactNumber));
    return text;
}

} // namespace vorlik::templates
