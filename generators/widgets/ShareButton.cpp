#include "generators/widgets/ShareButton.h"

#include "framework/Templates.h"
#include "framework/Text.h"

namespace vorlik::widgets {
namespace {

struct Field {
    const char16_t* control;
    const char16_t* prompt;
};

// Checked in this order; the first empty one is asked for.
constexpr Field kRequired[] = {
    {u"分享按钮宽度编辑框", u"请输入按钮宽度"},     {u"分享按钮高度编辑框", u"请输入按钮高度"},
    {u"分享按钮图片编辑框", u"请输入分享按钮图片"}, {u"分享地址编辑框", u"请输入分享地址"},
    {u"分享文案编辑框", u"请输入分享文案"},
};

QString str(const char16_t* s) {
    return QString::fromUtf16(s);
}

} // namespace

QString ShareButton::scriptStringInAttribute(const QString& value) {
    QString script;
    script.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            script += u"\\\\";
            break;
        case u'\'':
            script += u"\\'";
            break;
        case u'"':
            script += u"\\\"";
            break;
        case u'\n':
            script += u"\\n";
            break;
        case u'\r':
            script += u"\\r";
            break;
        case 0x2028:
            script += u"\\u2028";
            break;
        case 0x2029:
            script += u"\\u2029";
            break;
        default:
            script += c;
        }
    }
    return script.toHtmlEscaped();
}

Outcome ShareButton::generate(const FormState& form) const {
    for (const Field& f : kRequired) {
        if (form.text(str(f.control)).isEmpty())
            return Outcome::refuse(str(f.prompt), str(f.control));
    }
    const QString code = text::fill(
        templates::load(QStringLiteral("fenxiang.txt")),
        {{QStringLiteral("分享宽度"), form.text(QStringLiteral("分享按钮宽度编辑框"))},
         {QStringLiteral("分享高度"), form.text(QStringLiteral("分享按钮高度编辑框"))},
         {QStringLiteral("分享按钮图片"), form.text(QStringLiteral("分享按钮图片编辑框"))},
         {QStringLiteral("分享链接"), scriptStringInAttribute(form.text(QStringLiteral("分享地址编辑框")))},
         {QStringLiteral("分享文案"), scriptStringInAttribute(form.text(QStringLiteral("分享文案编辑框")))}});
    return Outcome::deliver(code, QStringLiteral("生成并复制成功！"));
}

} // namespace vorlik::widgets
