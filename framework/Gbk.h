#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one place where text meets GBK bytes: HTTP bodies, INI files, templates, saved pages.
namespace vorlik::gbk {

// Bytes that are no GBK character (a stray trail byte, a lead byte cut off at the end) come out as
// U+FFFD, one per lost character; nothing is dropped.
QString decode(QByteArrayView bytes);

// Every character that GBK cannot hold (emoji, Korean, a zero-width space, a byte-order mark, a
// lone surrogate) is written as "?", so that the loss shows.
QByteArray encode(QStringView text);

// Whether `encode` would write every character of `text` as itself.
bool canEncode(QStringView text);

// A body as the template server's texts are taken: up to the first zero byte, then decoded.
QString decodeUpToZero(QByteArrayView bytes);

// The text of bytes that are wholly valid GBK; nothing when any byte sequence is not (a body sent
// as UTF-8, garbage, a character cut off at the end).
std::optional<QString> decodeStrict(QByteArrayView bytes);

} // namespace vorlik::gbk
