#pragma once

#include "cli/Command.h"

// What the command line reads and writes besides its two streams. Every input goes through here, so
// that none is read past its bound (a file such as /dev/zero never ends), and every file written is
// checked to its last byte.
namespace vorlik::cli {

inline const QString kStandardInput = QStringLiteral("-");

// Past this many bytes an input is refused: no snippet, value or CSV of a seller's comes near it.
constexpr qsizetype kMaxInputBytes = qsizetype(64) << 20;

// The name of an input in messages: its path, or "standard input".
QString inputName(const QString& path);

// Reads at most `limit` bytes of `path` ("-": standard input); `whole` says whether that was all of it.
// False with `error` when it cannot be opened or read.
bool readBytes(const QString& path, qsizetype limit, QByteArray* bytes, bool* whole, QString* error);

// Reads a text (UTF-8, or else GBK) up to kMaxInputBytes. On failure it has said why and returns the
// exit status: a usage error when the input cannot be read, a refusal ("输入太大") when it is larger.
// Returns kOk with `text` set otherwise.
int readText(const QString& path, const Output& o, QString* text);

// Writes `bytes` to `path` whole or not at all (nothing is left of a file that failed); returns why it
// failed, empty when every byte is on disk.
QString writeFile(const QString& path, const QByteArray& bytes);

} // namespace vorlik::cli
