#include "generators/video/HotSpotBorderRemover.h"

namespace vorlik::video {

Outcome HotSpotBorderRemover::generate(const FormState& form) const {
    const QString box = QStringLiteral("热点编辑框2");
    QString code = form.text(box);
    if (code.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入热点内容"), box);

    // Only the lower-case tag opening is rewritten; the attributes that followed it stay behind the style.
    code.replace(QStringLiteral("<area"), kNoOutline, Qt::CaseSensitive);
    return Outcome::deliver(code, QStringLiteral("已消除边框并复制成功！快CTRL+V粘贴到店铺吧！")).edit(box, code);
}

} // namespace vorlik::video
