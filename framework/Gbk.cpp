#include "framework/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vorlik::gbk {
namespace {

bool isLead(uchar b) {
    return b >= 0x81 && b <= 0xfe;
}

bool isTrail(uchar b) {
    return b >= 0x40 && b <= 0xfe && b != 0x7f;
}

// Whether the bytes end inside a two-byte character. The converter keeps such a byte back for the
// next chunk, and a whole text has no next chunk.
bool endsInsideCharacter(QByteArrayView bytes) {
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (!isLead(uchar(bytes[i]))) {
            ++i;
        } else if (i + 1 == bytes.size()) {
            return true;
        } else {
            // A byte that cannot follow a lead byte is read again on its own.
            i += isTrail(uchar(bytes[i + 1])) ? 2 : 1;
        }
    }
    return false;
}

// Opening a converter costs more than converting a page of text (ICU looks its name up each time):
// each thread keeps one of each kind, reset before every use. A reset leaves the error flag set (Qt
// 6.4), so a converter that met an error is opened afresh.
template <class Converter>
Converter& fresh(Converter& converter, auto&&... arguments) {
    if (converter.hasError())
        converter = Converter(arguments...);
    else
        converter.resetState();
    return converter;
}

QStringEncoder& encoderFor() {
    thread_local QStringEncoder encoder("GBK");
    return fresh(encoder, "GBK");
}

QStringDecoder& decoderFor() {
    thread_local QStringDecoder decoder("GBK");
    return fresh(decoder, "GBK");
}

QStringDecoder& strictDecoderFor() {
    thread_local QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    return fresh(decoder, "GBK", QStringDecoder::Flag::Stateless);
}

QByteArray encodeOne(QStringView character) {
    QStringEncoder& encoder = encoderFor();
    QByteArray bytes = encoder.encode(character);
    // Some characters (zero-width ones, the byte-order mark) are skipped by the converter without a
    // trace; write them like every other character it cannot hold.
    if (bytes.isEmpty() || encoder.hasError())
        return "?";
    return bytes;
}

} // namespace

QString decode(QByteArrayView bytes) {
    QStringDecoder& decoder = decoderFor();
    QString text = decoder.decode(bytes);
    if (endsInsideCharacter(bytes))
        text += QChar::ReplacementCharacter;
    return text;
}

QByteArray encode(QStringView text) {
    QStringEncoder& encoder = encoderFor();
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError() && !bytes.isEmpty() && decode(bytes).size() == text.size())
        return bytes;
    if (text.isEmpty())
        return {};
    // Something was replaced or left out: go character by character so that each one that cannot be
    // held becomes exactly one "?".
    bytes.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        bytes += encodeOne(text.mid(i, length));
        i += length;
    }
    return bytes;
}

bool canEncode(QStringView text) {
    QStringEncoder& encoder = encoderFor();
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && decode(bytes) == text;
}

QString decodeUpToZero(QByteArrayView bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    return decode(zero < 0 ? bytes : bytes.first(zero));
}

std::optional<QString> decodeStrict(QByteArrayView bytes) {
    // Stateless: a lead byte at the very end is an error, not something to wait for.
    QStringDecoder& decoder = strictDecoderFor();
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

} // namespace vorlik::gbk
