#include "generators/widgets/AddToCart.h"

#include "framework/Templates.h"
#include "framework/Text.h"
#include "framework/TextRewrite.h"

#include <QRegularExpression>

#include <algorithm>

namespace vorlik::widgets {
namespace {

const QString kItem = QStringLiteral("购物车宝贝编辑框1");
const QString kPicture = QStringLiteral("购物车图片编辑框2");
const QString kBatch = QStringLiteral("批量添加购物车编辑框1");

QString button(const QString& item, const QString& picture) {
    return text::fill(templates::load(QStringLiteral("gouwuche.txt")),
                      {{QStringLiteral("宝贝链接"), item}, {QStringLiteral("购物车图片"), picture}});
}

} // namespace

Outcome AddToCart::single(const FormState& form) const {
    if (form.text(kItem).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入宝贝链接"), kItem);
    if (form.text(kPicture).isEmpty())
        return Outcome::refuse(QStringLiteral("请输购物车图片"), kPicture);
    return Outcome::deliver(button(form.text(kItem), form.text(kPicture)), QStringLiteral("生成购物车代码并复制成功"));
}

AddToCart::ButtonLink AddToCart::buttonLink(const QString& item) {
    const QString tag = text::between(button(item, QString()), QStringLiteral("<a "), QStringLiteral(">"));
    auto value = [&tag](const QString& name) { return text::between(tag, name + u"=\"", QStringLiteral("\"")); };
    return {value(QStringLiteral("href")), value(QStringLiteral("class")), value(QStringLiteral("target"))};
}

namespace {

// Where the attributes of the tag that starts at `at` end (its ">" or the end of the text), and the
// value of its first class attribute, if it has one: [begin, end) and whether it is quoted.
struct LinkTag {
    qsizetype end = 0;
    qsizetype classBegin = -1, classEnd = -1;
    bool classQuoted = false;
};

LinkTag readTag(const QString& html, qsizetype at) {
    LinkTag tag;
    const qsizetype n = html.size();
    qsizetype i = at + 2; // past "<a"
    while (i < n) {
        while (i < n && html[i].isSpace())
            ++i;
        if (i >= n || html[i] == u'>')
            break;
        if (html[i] == u'/') {
            ++i;
            continue;
        }
        const qsizetype nameBegin = i;
        while (i < n && !html[i].isSpace() && html[i] != u'=' && html[i] != u'>')
            ++i;
        const QStringView name = QStringView(html).mid(nameBegin, i - nameBegin);
        qsizetype j = i;
        while (j < n && html[j].isSpace())
            ++j;
        if (j >= n || html[j] != u'=')
            continue;
        i = j + 1;
        while (i < n && html[i].isSpace())
            ++i;
        qsizetype begin = i, end = i;
        bool quoted = false;
        if (i < n && (html[i] == u'"' || html[i] == u'\'')) {
            quoted = true;
            begin = i + 1;
            end = html.indexOf(html[i], begin);
            if (end < 0)
                end = n;
            i = std::min(end + 1, n);
        } else {
            while (i < n && !html[i].isSpace() && html[i] != u'>')
                ++i;
            end = i;
        }
        if (tag.classBegin < 0 && name.compare(u"class", Qt::CaseInsensitive) == 0) {
            tag.classBegin = begin;
            tag.classEnd = end;
            tag.classQuoted = quoted;
        }
    }
    tag.end = i;
    return tag;
}

} // namespace

QString AddToCart::withTrigger(const QString& html) {
    // Link tags only: "<a" followed by a blank, "/" or ">", in any letter case ("<area", "<abbr" and
    // the like are other tags).
    static const QRegularExpression linkStart(QStringLiteral("<a(?=[\\s/>])"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString trigger = QStringLiteral("J_CartPluginTrigger");
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : linkStart.globalMatch(html)) {
        const qsizetype at = m.capturedStart();
        if (at < from)
            continue; // inside a tag already read
        const LinkTag tag = readTag(html, at);
        out += QStringView(html).mid(from, at - from);
        if (tag.classBegin < 0) {
            // The trigger class becomes the first attribute; the blank after "<a" stays.
            out += QStringView(html).mid(at, 2);
            out += kTriggerStart.mid(2);
            out += QStringView(html).mid(at + 2, tag.end - at - 2);
        } else {
            const QStringView value = QStringView(html).mid(tag.classBegin, tag.classEnd - tag.classBegin);
            const QStringList classes = value.toString().split(QRegularExpression(QStringLiteral("\\s+")),
                                                               Qt::SkipEmptyParts);
            out += QStringView(html).mid(at, tag.classBegin - at);
            if (classes.contains(trigger)) {
                out += value; // already a cart button
            } else {
                const QString joined = value.trimmed().isEmpty() ? trigger : QString(value.toString() + u' ' + trigger);
                out += tag.classQuoted ? joined : QString(u'"' + joined + u'"');
            }
            out += QStringView(html).mid(tag.classEnd, tag.end - tag.classEnd);
        }
        from = tag.end;
    }
    out += QStringView(html).mid(from);
    return out;
}

Outcome AddToCart::batch(const FormState& form) const {
    const QString html = form.text(kBatch);
    if (html.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入添加购物车的内容"), kBatch);
    return webtools::deliverRewrite(html, withTrigger(html), QStringLiteral("批量添加购物车成功并复制！"),
                                    QStringLiteral("没有找到需要添加购物车的链接（<a 标签），内容未改动，没有复制。"),
                                    kBatch);
}

} // namespace vorlik::widgets
