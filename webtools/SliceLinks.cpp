#include "webtools/SliceLinks.h"

#include "framework/TextRewrite.h"

#include <algorithm>

namespace vorlik::webtools {

Outcome SliceLinks::generate(const FormState& form) const {
    const QString code = form.text(kBox);
    if (code.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入切片代码"), kBox);
    QString linked;
    linked.reserve(code.size() + code.size() / 4);
    qsizetype from = 0;
    for (qsizetype at = code.indexOf(kPicture); at >= 0; at = code.indexOf(kPicture, from)) {
        // Each link closes right after its own picture tag's ">", whatever its attributes and however
        // it ends ("/>" too); quoted values may hold a ">".
        qsizetype end = at + kPicture.size();
        QChar quote, previous; // previous: the last character outside quotes that is not a blank
        for (; end < code.size(); ++end) {
            const QChar c = code[end];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if ((c == u'"' || c == u'\'') && previous == u'=') {
                quote = c;
            } else if (c == u'>') {
                break;
            } else if (!c.isSpace()) {
                previous = c;
            }
        }
        // A tag that never ends, or that runs over the next picture (an unpaired quote), cannot be
        // linked as the seller meant: say where it is rather than guess.
        const qsizetype next = code.indexOf(kPicture, at + kPicture.size());
        if (end >= code.size() || (next >= 0 && next < end)) {
            const QStringView before = QStringView(code).left(at);
            const qsizetype lineStart = std::max(before.lastIndexOf(u'\n'), before.lastIndexOf(u'\r')) + 1;
            const qsizetype line = before.count(u'\n') + before.count(u'\r') - before.count(u"\r\n") + 1;
            return Outcome::refuse(
                QStringLiteral("第 %1 行第 %2 个字符起的图片标签没有结束（少了“>”，或引号没有配对），代码未改动：改好它再添加链接。")
                    .arg(line)
                    .arg(at - lineStart + 1),
                kBox);
        }
        ++end;
        linked += QStringView(code).mid(from, at - from);
        linked += kLinkedPicture;
        linked += QStringView(code).mid(at + kPicture.size(), end - at - kPicture.size());
        linked += QStringLiteral("</a>");
        from = end;
    }
    linked += QStringView(code).mid(from);
    return deliverRewrite(code, linked, QStringLiteral("批量添加成功！"),
                          QStringLiteral("没有找到图片标签（<img），代码未改动，没有复制。"), kBox);
}

} // namespace vorlik::webtools
