#include "webtools/SliceGapRemover.h"

#include "framework/TextRewrite.h"

namespace vorlik::webtools {

Outcome SliceGapRemover::generate(const FormState& form) const {
    const QString code = form.text(kBox);
    if (code.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入切片内容"), kBox);
    QString repaired = code;
    // Only the lower-case tag openings the slicing tools write; the attributes that followed stay behind.
    repaired.replace(QStringLiteral("<img"), kBlockPicture, Qt::CaseSensitive);
    repaired.replace(QStringLiteral("<td"), kTopCell, Qt::CaseSensitive);
    return deliverRewrite(code, repaired, QStringLiteral("成功消除切片空隙并复制！快CTRL+V粘贴到店铺吧！"),
                          QStringLiteral("没有找到图片或单元格标签（<img、<td），代码未改动，没有复制。"), kBox);
}

} // namespace vorlik::webtools
