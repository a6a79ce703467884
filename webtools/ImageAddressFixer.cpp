#include "webtools/ImageAddressFixer.h"

#include "framework/TextRewrite.h"

namespace vorlik::webtools {
namespace {

// Takes `ending` off until none is left: taking one off can join the text around it into another
// ("a__.webp.webp"), which a second repair would otherwise find. One pass, as a stack of characters.
QString withoutEvery(const QString& text, QStringView ending) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        out += c;
        if (out.endsWith(ending))
            out.chop(ending.size());
    }
    return out;
}

} // namespace

Outcome ImageAddressFixer::generate(const FormState& form) const {
    const QString code = form.text(kBox);
    if (code.isEmpty())
        return Outcome::refuse(QStringLiteral("内容不能为空"), kBox);
    QString fixed = withoutEvery(code, u"_.webp");
    // The searches begin with the quote or parenthesis itself, so an address that already has its
    // scheme is never touched and a second repair changes nothing.
    fixed.replace(QStringLiteral("href=\"//"), QStringLiteral("href=\"http://"), Qt::CaseSensitive)
        .replace(QStringLiteral("(//"), QStringLiteral("(http://"), Qt::CaseSensitive)
        .replace(QStringLiteral("src=\"//"), QStringLiteral("src=\"http://"), Qt::CaseSensitive);
    return deliverRewrite(code, fixed, QStringLiteral("成功修复图片地址！"),
                          QStringLiteral("没有找到需要修复的图片地址，代码未改动，没有复制。"), kBox);
}

} // namespace vorlik::webtools
