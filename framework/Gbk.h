#pragma once

#include <QByteArray>
#include <QString>

// The one place where text meets GBK bytes: HTTP bodies, INI files, templates, saved pages.
namespace vorlik::gbk {

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);

// A body as the template server's texts are taken: up to the first zero byte, then decoded.
QString decodeUpToZero(QByteArrayView bytes);

} // namespace vorlik::gbk
