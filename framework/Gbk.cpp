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

} // namespace vorlik::gbk
