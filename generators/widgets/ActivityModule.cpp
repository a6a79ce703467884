#include "generators/widgets/ActivityModule.h"

#include "framework/Templates.h"
#include "framework/Text.h"

namespace vorlik::widgets {

Outcome ActivityModule::generate(const FormState& form) const {
    // The five value fields of an item, in the order they are checked; the captions may be empty.
    struct Required {
        const char16_t* field;
        const char16_t* what;
    };
    static constexpr Required kRequired[] = {
        {u"市场价格编辑框", u"市场价"}, {u"狂欢价格编辑框", u"狂欢价"}, {u"宝贝图片编辑框", u"图片"},
        {u"宝贝地址编辑框", u"地址"},   {u"宝贝标题编辑框", u"标题"},
    };
    for (int n = 1; n <= kItems; ++n) {
        for (const Required& r : kRequired) {
            const QString field = QString::fromUtf16(r.field) + QString::number(n);
            if (form.text(field).isEmpty())
                return Outcome::refuse(u"请输入宝贝" + QString::number(n) + QString::fromUtf16(r.what), field);
        }
    }

    const bool tmall = form.checked(QStringLiteral("天猫990单选框"));
    const QString pattern =
        templates::load(tmall ? QStringLiteral("huodong_mokuai990.txt") : QStringLiteral("huodong_mokuai950.txt"));
    // Item by item; the seller's values come out as typed, a later item's word in them included.
    static constexpr std::pair<const char16_t*, const char16_t*> kWords[] = {
        {u"市场价", u"市场价编辑框"},     {u"市场价格", u"市场价格编辑框"}, {u"狂欢价", u"狂欢价编辑框"},
        {u"狂欢价格", u"狂欢价格编辑框"}, {u"宝贝图片", u"宝贝图片编辑框"}, {u"宝贝地址", u"宝贝地址编辑框"},
        {u"宝贝标题", u"宝贝标题编辑框"},
    };
    text::Words words;
    for (int n = 1; n <= kItems; ++n) {
        const QString number = QString::number(n);
        for (const auto& [word, field] : kWords)
            words.append({QString::fromUtf16(word) + number, form.text(QString::fromUtf16(field) + number)});
    }
    return Outcome::deliver(text::fill(pattern, words), QStringLiteral("生成模板代码并复制成功！快CTRL+V到店铺看看效果吧！"));
}

} // namespace vorlik::widgets
