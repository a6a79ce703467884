#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one place where text meets GBK bytes: HTTP bodies, INI files, templates, saved pages.
namespace vorlik::gbk {

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);

// A body as the template server's texts are taken: up to the first zero byte, then decoded.
QString decodeUpToZero(QByteArrayView bytes);

// The text of bytes that are wholly valid GBK; nothing when any byte sequence is not (a body sent
// as UTF-8, garbage, a character cut off at the end).
std::optional<QString> decodeStrict(QByteArrayView bytes);

} // namespace vorlik::gbk
