#include "webtools/SlicePathConverter.h"

#include "platform/Paths.h"
#include "framework/TextRewrite.h"

#include <QDir>

namespace vorlik::webtools {

QString SlicePathConverter::prefix(const QString& folder) {
    // Cleaned with "images" on, so that the root folder ("/", "C:/") gives no doubled separator.
    QString native = QDir::toNativeSeparators(QDir::cleanPath(folder + QStringLiteral("/images")));
    const QChar separator = QDir::separator();
    if (native.startsWith(separator))
        native.remove(0, 1); // "FILE:///" already holds the root's slash
    return QStringLiteral("FILE:///") + native + separator;
}

QString SlicePathConverter::convert(const QString& code, const QString& prefix) {
    static const QString relative = QStringLiteral("images/");
    auto partOfPath = [](QChar c) { return c.isLetterOrNumber() || QStringView(u"/\\._-:%~+").contains(c); };
    QString out;
    qsizetype from = 0;
    // The next address converted before: the folder's name may hold an "images/" after a blank
    // ("/home/u/shop images/…"), which must stay as it is there.
    qsizetype converted = prefix.isEmpty() ? -1 : code.indexOf(prefix);
    for (qsizetype at = code.indexOf(relative); at >= 0; at = code.indexOf(relative, at + relative.size())) {
        if (at > 0 && partOfPath(code[at - 1]))
            continue;
        while (converted >= 0 && converted + prefix.size() <= at)
            converted = code.indexOf(prefix, converted + prefix.size());
        if (converted >= 0 && converted <= at)
            continue;
        out += QStringView(code).mid(from, at - from);
        out += prefix;
        from = at + relative.size();
    }
    out += QStringView(code).mid(from);
    return out;
}

Outcome SlicePathConverter::generate(const FormState& form) const {
    const QString code = form.text(kBox);
    if (code.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入切片代码"), kBox);
    const QString folder = form.checked(kInProgramDir) ? platform::programDir() : platform::desktopDir();
    const QString converted = convert(code, prefix(folder));
    return deliverRewrite(code, converted, QStringLiteral("复制成功"),
                          QStringLiteral("没有找到以“images/”开头的切片地址，代码未改动，没有复制。"));
}

} // namespace vorlik::webtools
