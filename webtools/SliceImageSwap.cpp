#include "webtools/SliceImageSwap.h"

#include <QRegularExpression>

namespace vorlik::webtools {

QStringList SliceImageSwap::addresses(const QString& code) {
    static const QRegularExpression pattern(QStringLiteral("src=\"(.*?)\""));
    QStringList found;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(code))
        if (!m.capturedView(1).isEmpty())
            found.append(m.captured(1));
    return found;
}

QString SliceImageSwap::swap(const QString& code, const QStringList& from, const QStringList& to) {
    const qsizetype pairs = std::min(from.size(), to.size());
    QString out;
    out.reserve(code.size());
    qsizetype i = 0;
    while (i < code.size()) {
        if (code[i] == u'"') {
            const QStringView rest = QStringView(code).mid(i + 1);
            qsizetype k = 0;
            // The first pair wins, as it would when the pairs are applied one after another.
            while (k < pairs &&
                   !(rest.startsWith(from[k]) && rest.size() > from[k].size() && rest[from[k].size()] == u'"'))
                ++k;
            if (k < pairs) {
                out += u'"' + to[k] + u'"';
                i += from[k].size() + 2;
                continue;
            }
        }
        out += code[i++];
    }
    return out;
}

Outcome SliceImageSwap::generate(const FormState& form) const {
    const QString slices = form.text(kSlices);
    const QString storage = form.text(kStorage);
    if (slices.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入切片代码"), kSlices);
    if (storage.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入图片空间代码"), kStorage);

    const QStringList local = addresses(slices);
    const QStringList online = addresses(storage);
    const qsizetype n = std::min(local.size(), online.size());
    const QString result = swap(slices, local.mid(0, n), online.mid(0, n));

    if (n == 0) {
        // Nothing to swap: nothing is copied, and nothing claims success.
        Outcome o;
        o.note(QStringLiteral("没有找到可替换的图片地址（src=\"…\"）：切片代码中%1个，图片空间代码中%2个。"
                              "代码未改动，没有复制。")
                   .arg(local.size())
                   .arg(online.size()));
        return o;
    }
    QString message = QStringLiteral("替换并复制成功！");
    if (local.size() != online.size()) {
        message = QStringLiteral("切片代码中有%1个图片地址，图片空间代码中有%2个，只替换了前%3个。已复制！")
                      .arg(local.size())
                      .arg(online.size())
                      .arg(n);
    }
    Outcome o = Outcome::deliver(result, message).edit(kStorage, result);
    if (local.size() != online.size())
        o.note(message);
    return o;
}

} // namespace vorlik::webtools
