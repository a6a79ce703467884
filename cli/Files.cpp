#include "cli/Files.h"

#include "framework/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>

namespace vorlik::cli {

QString inputName(const QString& path) {
    return path == kStandardInput ? u"standard input"_qs : path;
}

bool readBytes(const QString& path, qsizetype limit, QByteArray* bytes, bool* whole, QString* error) {
    QFile file;
    const bool opened = path == kStandardInput ? file.open(stdin, QIODevice::ReadOnly)
                                               : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    auto failed = [&] {
        *error = u"cannot read "_qs + inputName(path) + u": "_qs + file.errorString();
        return false;
    };
    if (!opened)
        return failed();
    // In pieces: a pipe or a device has no size to go by, and the bound is never allocated for nothing.
    constexpr qsizetype kPiece = 1 << 16;
    bytes->clear();
    *whole = true;
    for (;;) {
        const qsizetype wanted = std::min(kPiece, limit + 1 - bytes->size());
        const QByteArray piece = file.read(wanted);
        if (file.error() != QFileDevice::NoError)
            return failed();
        if (piece.isEmpty())
            break;
        bytes->append(piece);
        if (bytes->size() > limit) {
            bytes->truncate(limit);
            *whole = false;
            break;
        }
    }
    return true;
}

int readText(const QString& path, const Output& o, QString* text) {
    QByteArray bytes;
    bool whole = true;
    QString error;
    if (!readBytes(path, kMaxInputBytes, &bytes, &whole, &error))
        return o.usage(error);
    if (!whole)
        return o.refuse(u"输入太大："_qs + inputName(path) + QStringLiteral("（最多 %1 MB）").arg(kMaxInputBytes >> 20));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    *text = utf8.hasError() ? gbk::decode(bytes) : decoded;
    return kOk;
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    // A write only fills a buffer: what fails on a full disk is the flush, which is checked too.
    if (const QFileInfo info(path); info.exists() && !info.isFile()) {
        // A device or a pipe is written in place: a saved file would be moved over it and replace it.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()) {
            file.close();
            if (file.error() == QFileDevice::NoError)
                return {};
        }
        return u"cannot write "_qs + path + u": "_qs + file.errorString();
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return {};
    return u"cannot write "_qs + path + u": "_qs + file.errorString();
}

} // namespace vorlik::cli
