#include "framework/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vorlik::gbk {

QString decode(QByteArrayView bytes) {
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QByteArray encode(QStringView text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString decodeUpToZero(QByteArrayView bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    return decode(zero < 0 ? bytes : bytes.first(zero));
}

std::optional<QString> decodeStrict(QByteArrayView bytes) {
    // Stateless: a lead byte at the very end is an error, not something to wait for.
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

} // namespace vorlik::gbk
