#include "webtools/SliceLinks.h"

#include "webtools/TextRewrite.h"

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
        // it ends ("/>" too); quoted values may hold a ">". An unended tag gets its link closed at the end.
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
        end = std::min(end + 1, code.size());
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
