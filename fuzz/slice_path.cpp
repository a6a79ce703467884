// The slice path conversion: the prefix names the images folder inside the chosen one, every address
// that begins with "images/" gets it, nothing else changes, and converting twice never doubles it.
#include "fuzz/Delivery.h"
#include "platform/Paths.h"
#include "webtools/SlicePathConverter.h"

#include <QDir>

#include <algorithm>
#include <vector>

using namespace vorlik;
using namespace vorlik::webtools;

namespace {

const QString kRelative = QStringLiteral("images/");

void checkPrefix(const QString& folder, const QString& prefix) {
    FUZZ_CHECK(prefix.startsWith(u"FILE:///") && prefix.endsWith(u"/images/"), folder + u" -> " + prefix);
    // After the scheme's two slashes, a clean absolute path of the images folder inside `folder`.
    const QString path = prefix.mid(7).chopped(1);
    FUZZ_CHECK(QDir::cleanPath(path) == path, folder + u" -> " + prefix);
    FUZZ_CHECK(QDir::cleanPath(path + u"/..") == QDir::cleanPath(folder), folder + u" -> " + prefix);
}

// Where an address begins in HTML or CSS: an address there that begins with "images/" is a slice's.
bool opensAddress(QChar c) {
    return c == u'"' || c == u'\'' || c == u'(' || c == u'=' || c.isSpace();
}

void checkConvert(const QString& code, const QString& prefix) {
    // With a character of its own as the prefix: putting "images/" back gives the input.
    const QChar marker = fuzz::absentFrom(code);
    const QString marked = SlicePathConverter::convert(code, QString(marker));
    FUZZ_CHECK(QString(marked).replace(marker, kRelative) == code, code + u" -> " + marked);
    for (qsizetype at = marked.indexOf(kRelative); at >= 0; at = marked.indexOf(kRelative, at + 1))
        FUZZ_CHECK(at > 0 && !opensAddress(marked[at - 1]), code + u" -> " + marked);

    // The prefix goes where the marker went, but for an "images/" inside an address converted before
    // (the folder's own name may hold one after a quote or a blank): that one stays as it is. The
    // addresses converted before are the prefix's occurrences, each looked for after the last.
    std::vector<qsizetype> before;
    for (qsizetype at = code.indexOf(prefix); at >= 0; at = code.indexOf(prefix, at + prefix.size()))
        before.push_back(at);
    auto inConverted = [&](qsizetype at) {
        return std::any_of(before.begin(), before.end(), [&](qsizetype b) { return b <= at && at < b + prefix.size(); });
    };
    QString expected;
    qsizetype at = 0; // where the walk over `marked` is in `code`
    for (const QChar c : marked) {
        if (c == marker) {
            expected += inConverted(at) ? kRelative : prefix;
            at += kRelative.size();
        } else {
            expected += c;
            ++at;
        }
    }
    const QString once = SlicePathConverter::convert(code, prefix);
    FUZZ_CHECK(once == expected, prefix + u": " + code + u" -> " + once);
    const QString twice = SlicePathConverter::convert(once, prefix);
    FUZZ_CHECK(twice == once, prefix + u": " + code + u" -> " + once + u" -> " + twice);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> p = fuzz::parts(data, size, 2);
    // The desktop and the program's folder are absolute paths.
    const QString folder = u'/' + QString::fromUtf8(p[0]);
    const QString code = QString::fromUtf8(p[1]);
    const QString prefix = SlicePathConverter::prefix(folder);
    checkPrefix(folder, prefix);
    checkConvert(code, prefix);

    platform::overrideProgramDir(folder);
    FormState form;
    form.setChecked(SlicePathConverter::kInProgramDir, true);
    const QString out =
        fuzz::runRewrite<SlicePathConverter>(SlicePathConverter::kBox, code, QStringLiteral("复制成功"), false, form);
    FUZZ_CHECK(code.isEmpty() || out == SlicePathConverter::convert(code, prefix), code);
    return 0;
}
