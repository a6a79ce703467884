// GBK at the edges: whatever text goes out comes back with every character in its place, and
// whatever bytes come in are read without losing any.
#include "framework/Gbk.h"
#include "fuzz/Check.h"

using namespace vorlik;

namespace {

qsizetype codePoints(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return count;
}

void checkText(const QString& text) {
    const QByteArray bytes = gbk::encode(text);
    const QString back = gbk::decode(bytes);
    // One character for each character: held ones as themselves, the others as "?".
    FUZZ_CHECK(back.size() == codePoints(text), text.toHtmlEscaped() + u" -> " + back);
    FUZZ_CHECK(gbk::encode(back) == bytes, back);
    FUZZ_CHECK(!gbk::canEncode(text) || back == text, text);
    for (qsizetype i = 0, j = 0; i < text.size(); ++i, ++j) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        FUZZ_CHECK(back[j] == text[i] || back[j] == u'?' || !gbk::canEncode(QStringView(text).mid(i, pair ? 2 : 1)),
                   text + u" at " + QString::number(i));
        if (pair)
            ++i;
    }
}

void checkBytes(const QByteArray& bytes) {
    const QString text = gbk::decode(bytes);
    FUZZ_CHECK(bytes.isEmpty() == text.isEmpty(), bytes.toHex());
    FUZZ_CHECK(text.size() <= bytes.size(), bytes.toHex());
    // Bytes that decode cleanly are written back as they came.
    if (!text.contains(QChar::ReplacementCharacter))
        FUZZ_CHECK(gbk::encode(text) == bytes, bytes.toHex() + u" -> " + gbk::encode(text).toHex());
    const qsizetype zero = bytes.indexOf('\0');
    FUZZ_CHECK(gbk::decodeUpToZero(bytes) == gbk::decode(zero < 0 ? bytes : bytes.left(zero)), bytes.toHex());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkBytes(bytes);
    checkText(fuzz::utf16(data, size));
    checkText(QString::fromUtf8(bytes));
    return 0;
}
