// The tag rewriters for sliced HTML: gap removal, links around the pictures, and the address repair.
// Each inserts (or drops) fixed pieces at fixed tokens; taking those pieces out again must give back
// the seller's code byte for byte, and every token the tool promises to handle must be handled.
#include "fuzz/Delivery.h"
#include "webtools/ImageAddressFixer.h"
#include "webtools/SliceGapRemover.h"
#include "webtools/SliceLinks.h"

#include <QRegularExpression>

using namespace vorlik;
using namespace vorlik::webtools;

namespace {

const QString kPicture = QStringLiteral("<img");
const QString kCell = QStringLiteral("<td");

void checkGapRemover(const QString& code) {
    const QString out = fuzz::runRewrite<SliceGapRemover>(
        SliceGapRemover::kBox, code, QStringLiteral("成功消除切片空隙并复制！快CTRL+V粘贴到店铺吧！"), true);
    if (code.isEmpty())
        return;
    // Every picture is a block and every cell aligns to the top, the attribute right after the tag's name.
    FUZZ_CHECK(out.count(kPicture) == code.count(kPicture) && out.count(kCell) == code.count(kCell), code);
    FUZZ_CHECK(out.count(SliceGapRemover::kBlockPicture) == code.count(kPicture), code);
    FUZZ_CHECK(out.count(SliceGapRemover::kTopCell) == code.count(kCell), code);
    QString back = out;
    back.replace(SliceGapRemover::kBlockPicture, kPicture).replace(SliceGapRemover::kTopCell, kCell);
    FUZZ_CHECK(back == code, code + u" -> " + out);
}

// Code whose picture tags plainly end: no quotes anywhere, and a ">" after each "<img" before the next.
bool plainlyEnded(const QString& code) {
    if (code.contains(u'"') || code.contains(u'\''))
        return false;
    for (qsizetype at = code.indexOf(kPicture); at >= 0;) {
        const qsizetype next = code.indexOf(kPicture, at + kPicture.size());
        const qsizetype end = code.indexOf(u'>', at);
        if (end < 0 || (next >= 0 && next < end))
            return false;
        at = next;
    }
    return true;
}

void checkLinks(const QString& code) {
    FormState form;
    form.setText(SliceLinks::kBox, code);
    const Outcome first = SliceLinks().generate(form);
    if (!code.isEmpty() && first.refused()) {
        // A refusal names where a picture tag starts that does not end, and changes nothing.
        static const QRegularExpression place(QStringLiteral("^第 (\\d+) 行第 (\\d+) 个字符起的图片标签没有结束"));
        const QString text = first.messages.isEmpty() ? QString() : first.messages.front().text;
        const QRegularExpressionMatch m = place.match(text);
        FUZZ_CHECK(m.hasMatch() && !first.clipboard && first.edits.isEmpty() && first.focus == SliceLinks::kBox,
                   code + u" -> " + text);
        FUZZ_CHECK(!plainlyEnded(code), code + u" -> " + text);
        const QStringList lines = code.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        const qsizetype line = m.captured(1).toLongLong() - 1, column = m.captured(2).toLongLong() - 1;
        FUZZ_CHECK(line < lines.size() && QStringView(lines[line]).mid(column).startsWith(kPicture), code + u" -> " + text);
        return;
    }
    const QString out = fuzz::runRewrite<SliceLinks>(SliceLinks::kBox, code, QStringLiteral("批量添加成功！"), true);
    if (code.isEmpty())
        return;
    const QString close = QStringLiteral("</a>");
    FUZZ_CHECK(out.count(SliceLinks::kLinkedPicture) == code.count(kPicture), code);
    FUZZ_CHECK(out.count(kPicture) == code.count(kPicture), code);
    // Every link it opens it closes: as many "</a>" added as pictures linked, and nothing else touched.
    FUZZ_CHECK(out.count(close) == code.count(close) + code.count(kPicture), code + u" -> " + out);
    QString back = out, original = code;
    back.replace(SliceLinks::kLinkedPicture, kPicture).remove(close);
    FUZZ_CHECK(back == original.remove(close), code + u" -> " + out);
}

// What is left after taking the browser's WebP ending off as long as one is there: taking one off can
// join the text around it into another.
QString withoutWebp(QString text) {
    const QString ending = QStringLiteral("_.webp");
    while (text.contains(ending))
        text.replace(ending, QString());
    return text;
}

void checkAddressFixer(const QString& code) {
    const QString success = QStringLiteral("成功修复图片地址！");
    const QString out = fuzz::runRewrite<ImageAddressFixer>(ImageAddressFixer::kBox, code, success, true);
    if (code.isEmpty())
        return;
    // Nothing is left to repair, so a second repair changes nothing.
    for (const char16_t* left : {u"_.webp", u"href=\"//", u"src=\"//", u"(//"})
        FUZZ_CHECK(!out.contains(QStringView(left)), code + u" -> " + out);
    FUZZ_CHECK(fuzz::runRewrite<ImageAddressFixer>(ImageAddressFixer::kBox, out, success, true) == out, out);

    // Apart from the WebP endings, only "http:" was put in, after each scheme-relative address's opening.
    const QString stripped = withoutWebp(code);
    QString expected;
    for (qsizetype i = 0; i < stripped.size();) {
        bool opened = false;
        for (const QString& opening : {QStringLiteral("href=\""), QStringLiteral("src=\""), QStringLiteral("(")}) {
            if (QStringView(stripped).mid(i).startsWith(QString(opening + u"//"))) {
                expected += opening + u"http:";
                i += opening.size();
                opened = true;
                break;
            }
        }
        if (!opened)
            expected += stripped[i++];
    }
    FUZZ_CHECK(out == expected, code + u" -> " + out + u", expected " + expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkGapRemover(code);
    checkLinks(code);
    checkAddressFixer(code);
    return 0;
}
