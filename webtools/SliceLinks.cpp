#include "webtools/SliceLinks.h"

#include "webtools/TextRewrite.h"

namespace vorlik::webtools {

Outcome SliceLinks::generate(const FormState& form) const {
    const QString code = form.text(kBox);
    if (code.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入切片代码"), kBox);
    QString linked = code;
    linked.replace(QStringLiteral("<img"), kLinkedPicture, Qt::CaseSensitive);
    // The link closes only where the slicing tool's own layout shows the picture tag's end: an empty
    // alternative text followed at once by the cell's end tag.
    linked.replace(QStringLiteral("alt=\"\"><"), QStringLiteral("alt=\"\"></a><"), Qt::CaseSensitive);
    return deliverRewrite(code, linked, QStringLiteral("批量添加成功！"),
                          QStringLiteral("没有找到图片标签（<img），代码未改动，已原样复制。"), kBox);
}

} // namespace vorlik::webtools
