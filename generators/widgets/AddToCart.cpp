#include "generators/widgets/AddToCart.h"

#include "framework/Templates.h"

namespace vorlik::widgets {
namespace {

const QString kItem = QStringLiteral("购物车宝贝编辑框1");
const QString kPicture = QStringLiteral("购物车图片编辑框2");
const QString kBatch = QStringLiteral("批量添加购物车编辑框1");

} // namespace

Outcome AddToCart::single(const FormState& form) const {
    if (form.text(kItem).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入宝贝链接"), kItem);
    if (form.text(kPicture).isEmpty())
        return Outcome::refuse(QStringLiteral("请输购物车图片"), kPicture);
    QString code = templates::load(QStringLiteral("gouwuche.txt"));
    code.replace(QStringLiteral("宝贝链接"), form.text(kItem))
        .replace(QStringLiteral("购物车图片"), form.text(kPicture));
    return Outcome::deliver(code, QStringLiteral("生成购物车代码并复制成功"));
}

Outcome AddToCart::batch(const FormState& form) const {
    QString html = form.text(kBatch);
    if (html.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入添加购物车的内容"), kBatch);
    html.replace(QStringLiteral("<a"), kTriggerStart, Qt::CaseSensitive);
    Outcome o = Outcome::deliver(html, QStringLiteral("批量添加购物车成功并复制！"));
    o.edit(kBatch, html);
    return o;
}

} // namespace vorlik::widgets
