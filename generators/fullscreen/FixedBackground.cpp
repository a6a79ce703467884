#include "generators/fullscreen/FixedBackground.h"

#include "framework/Templates.h"

namespace vorlik::fullscreen {

Outcome FixedBackground::generate(const FormState& form) const {
    const QString address = form.text(QStringLiteral("固定背景图片编辑框1"));
    if (address.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入背景图片地址"), QStringLiteral("固定背景图片编辑框1"));

    // The address goes in as typed: a ")" in it ends url() early, and that is the seller's call.
    QString code = templates::load(QStringLiteral("guding_beijing.txt"));
    code.replace(QStringLiteral("固定背景图片"), address);
    return Outcome::deliver(code, QStringLiteral("生成并复制成功！快把代码CTRL+V粘贴到(导航-显示设置)里面吧！"));
}

} // namespace vorlik::fullscreen
