/*
 * Refuses an empty picture address, naming the box to fill in, and otherwise delivers a template
 * with the address put in.
 */
#include "generators/fullscreen/ShopSignFullScreen.h"

#include "framework/Templates.h"

namespace vorlik::fullscreen {

Outcome ShopSignFullScreen::generate(const FormState& form) const {
    const QString address = form.text(QStringLiteral("页头背景图片编辑框1"));
    if (address.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入页头图片地址"), QStringLiteral("页头背景图片编辑框1"));

    QString code = templates::load(QStringLiteral("dianzhao_quanping.txt"));
    // Replaces the placeholder wherever it occurs in the template.
    code.replace(QStringLiteral("页头背景图片"), address);
    return Outcome::deliver(code, QStringLiteral("生成并复制成功！快把代码CTRL+V粘贴到(导航-显示设置)里面吧！"));
}

} // namespace vorlik::fullscreen
