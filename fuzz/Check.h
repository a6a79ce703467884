#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken invariant ends the run like a crash, so that the fuzzer keeps the input that showed it.
#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: %s\n  %s\n", __FILE__, __LINE__, #condition,                                  \
                         QString(what).toUtf8().constData());                                                          \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace vorlik::fuzz {

// The fuzzer's bytes as UTF-16 code units, so that every QString can come up, lone surrogates too.
inline QString utf16(const uint8_t* data, size_t size) {
    return QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
}

// Splits the input at the first `separator` bytes; the last part takes the rest.
inline QList<QByteArray> parts(const uint8_t* data, size_t size, int count, char separator = '\0') {
    QList<QByteArray> result;
    QByteArray rest(reinterpret_cast<const char*>(data), qsizetype(size));
    while (result.size() < count - 1) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0)
            break;
        result.append(rest.left(at));
        rest = rest.mid(at + 1);
    }
    result.append(rest);
    while (result.size() < count)
        result.append(QByteArray());
    return result;
}

} // namespace vorlik::fuzz
