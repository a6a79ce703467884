// The snippet check: every finding (and every change of its fix) points inside the input, at the line
// and column its offset has, and a snippet that GBK can hold gets the same findings after a round
// trip through GBK bytes.
#include "check/Check.h"
#include "framework/Gbk.h"
#include "fuzz/Check.h"

#include <algorithm>

using namespace vorlik;

namespace {

QString describe(const check::Finding& f) {
    return QStringLiteral("%1:%2 (%3+%4) %5 %6").arg(f.line).arg(f.column).arg(f.offset).arg(f.length).arg(f.rule, f.message);
}

void checkPositions(const QString& text, const QList<check::Finding>& findings) {
    // Line and column counted afresh, in one pass in the order of the offsets: characters, with
    // \r\n, \r and \n each ending a line.
    QList<const check::Finding*> order;
    order.reserve(findings.size());
    for (const check::Finding& f : findings) {
        FUZZ_CHECK(f.offset >= 0 && f.length >= 0 && f.offset + f.length <= text.size(), describe(f));
        FUZZ_CHECK(!f.message.isEmpty(), describe(f));
        for (const check::Edit& e : f.edits)
            FUZZ_CHECK(e.offset >= 0 && e.length >= 0 && e.offset + e.length <= text.size(), describe(f));
        order.append(&f);
    }
    auto byOffset = [](const check::Finding* a, const check::Finding* b) { return a->offset < b->offset; };
    if (!std::is_sorted(order.begin(), order.end(), byOffset))
        std::stable_sort(order.begin(), order.end(), byOffset);
    int line = 1, column = 1;
    qsizetype i = 0;
    for (const check::Finding* f : std::as_const(order)) {
        for (; i < f->offset; ++i) {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            if (text[i] == u'\n' || text[i] == u'\r') {
                ++line;
                column = 1;
            } else if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())) {
                ++column;
            }
        }
        FUZZ_CHECK(f->line == line && f->column == column,
                   describe(*f) + QStringLiteral(" should be %1:%2").arg(line).arg(column));
    }
}

void checkText(const QString& text) {
    const QList<check::Finding> findings = check::run(text, 950);
    checkPositions(text, findings);
    if (!gbk::canEncode(text))
        return;
    // The check is a function of the text: the same text needs no second run.
    auto sameFindings = [&](const QString& other) { return other == text || check::run(other, 950) == findings; };
    const QByteArray bytes = gbk::encode(text);
    FUZZ_CHECK(sameFindings(gbk::decode(bytes)), text);
    // Read from a file: GBK bytes are taken for GBK unless they happen to be valid UTF-8 as well.
    const check::Snippet read = check::read(bytes);
    if (read.gbk)
        FUZZ_CHECK(sameFindings(read.text), text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkText(check::read(bytes).text);
    checkText(fuzz::utf16(data, size));
    return 0;
}
