/*
 * Checks the boxes in turn and stops at the first refusal, then fills a template with the size,
 * the content, the spacing and half the width as offset. A width of 1920 gives an offset of 960.
 * Some refusals also carry edits that change the box.
 */
#include "generators/fullscreen/UniversalFullScreen.h"

#include "framework/Templates.h"
#include "framework/Text.h"

namespace vorlik::fullscreen {

Outcome UniversalFullScreen::generate(const FormState& form) const {
    const QString width = form.text(QStringLiteral("宽度编辑框1"));
    const QString height = form.text(QStringLiteral("高度编辑框2"));
    const QString content = form.text(QStringLiteral("全屏代码内容编辑框"));
    const QString spacing = form.text(QStringLiteral("消除间距"));

    if (width.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入宽度"), QStringLiteral("宽度编辑框1"));
    if (height.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入高度"), QStringLiteral("高度编辑框2"));
    if (content.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入您的内容"), QStringLiteral("全屏代码内容编辑框"));
    if (text::sortsBeforeZero(spacing)) {
        Outcome o = Outcome::refuse(QStringLiteral("间距不能为负值"), Outcome::kWindow);
        // The refusal brings its own correction: "-5" becomes "5", and the box is listed in
        // selectAll.
        o.edit(QStringLiteral("消除间距"), QString(spacing).remove(u'-'));
        o.selectAll.append(QStringLiteral("消除间距"));
        return o;
    }
    // Content without a "<" is taken for plain text rather than HTML. HotSpotMap passes an HTML
    // comment as content, which meets this test.
    if (!content.contains(u'<')) {
        Outcome o = Outcome::refuse(QStringLiteral("内容为代码形式哦！"), QStringLiteral("全屏代码内容编辑框"),
                                    MessageIcon::None, QStringLiteral("内容出错！"));
        // An empty text as the edit clears the rejected content.
        o.edit(QStringLiteral("全屏代码内容编辑框"), QString());
        return o;
    }

    // The seller's HTML comes out as typed: a "间距" in it is not the spacing.
    const QString code = text::fill(templates::load(QStringLiteral("tongyong_quanping.txt")),
                                    {{QStringLiteral("宽度"), width},
                                     {QStringLiteral("高度"), height},
                                     {QStringLiteral("全屏内容"), content},
                                     {QStringLiteral("间距"), spacing},
                                     {QStringLiteral("偏移值"), text::fromNumber(text::toNumber(width) / 2)}});
    return Outcome::deliver(code, QStringLiteral("生成代码并复制成功！快CTRL+V粘贴到店铺吧！"));
}

} // namespace vorlik::fullscreen
