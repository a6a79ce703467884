// The snippet check: every finding points inside the input, at the line and column its offset has,
// and a snippet that GBK can hold gets the same findings after a round trip through GBK bytes.
#include "check/Check.h"
#include "framework/Gbk.h"
#include "fuzz/Check.h"

using namespace vorlik;

namespace {

QString describe(const check::Finding& f) {
    return QStringLiteral("%1:%2 (%3+%4) %5 %6").arg(f.line).arg(f.column).arg(f.offset).arg(f.length).arg(f.rule, f.message);
}

void checkPositions(const QString& text, const QList<check::Finding>& findings) {
    for (const check::Finding& f : findings) {
        FUZZ_CHECK(f.offset >= 0 && f.length >= 0 && f.offset + f.length <= text.size(), describe(f));
        FUZZ_CHECK(!f.message.isEmpty(), describe(f));
        // Line and column counted afresh: characters, with \r\n, \r and \n each ending a line.
        int line = 1, column = 1;
        for (qsizetype i = 0; i < f.offset; ++i) {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            if (text[i] == u'\n' || text[i] == u'\r') {
                ++line;
                column = 1;
            } else if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())) {
                ++column;
            }
        }
        FUZZ_CHECK(f.line == line && f.column == column,
                   describe(f) + QStringLiteral(" should be %1:%2").arg(line).arg(column));
    }
}

void checkText(const QString& text) {
    const QList<check::Finding> findings = check::run(text, 950);
    checkPositions(text, findings);
    if (!gbk::canEncode(text))
        return;
    const QByteArray bytes = gbk::encode(text);
    FUZZ_CHECK(check::run(gbk::decode(bytes), 950) == findings, text);
    // Read from a file: GBK bytes are taken for GBK unless they happen to be valid UTF-8 as well.
    const check::Snippet read = check::read(bytes);
    if (read.gbk)
        FUZZ_CHECK(check::run(read.text, 950) == findings, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkText(check::read(bytes).text);
    checkText(fuzz::utf16(data, size));
    return 0;
}
