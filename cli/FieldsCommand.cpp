// vorlik-cli fields: a tool's controls, buttons and what it fetches.

#include "cli/Command.h"
#include "cli/Generation.h"
#include "tools/ToolTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace vorlik::cli {
namespace {

QString kindOf(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w))
        return u"edit"_qs;
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return u"multiline"_qs;
    if (qobject_cast<const QRadioButton*>(w))
        return u"radio"_qs;
    if (qobject_cast<const QCheckBox*>(w))
        return u"check"_qs;
    if (qobject_cast<const QComboBox*>(w))
        return u"combo"_qs;
    if (qobject_cast<const QLabel*>(w))
        return u"label"_qs;
    return u"other"_qs;
}

// What each tool fetches while it works: the template server, or pages and pictures of the shop
// addresses a seller gives. A tool that starts fetching gets its row here.
enum class Fetches { Nothing, Template, ShopPages };
Fetches fetchesOf(const tools::ToolEntry& tool) {
    static const QHash<QString, Fetches> table = {
        {u"通用轮播代码"_qs, Fetches::Template},   {u"鼠滑切换视图"_qs, Fetches::Template},
        {u"开关灯效果"_qs, Fetches::Template},     {u"自动上下浮动"_qs, Fetches::Template},
        {u"消除模块间隙"_qs, Fetches::Template},   {u"海报视频定位"_qs, Fetches::Template},
        {u"二维码/收藏"_qs, Fetches::ShopPages},   {u"天猫品牌关注"_qs, Fetches::ShopPages},
        {u"淘宝留言板"_qs, Fetches::ShopPages},    {u"店铺搜索框"_qs, Fetches::ShopPages},
        {u"获取店铺CSS"_qs, Fetches::ShopPages},   {u"一键下载主图"_qs, Fetches::ShopPages},
    };
    return table.value(tool.caption.toString(), Fetches::Nothing);
}

QString fetchesText(const tools::ToolEntry& tool, const QString& server) {
    switch (fetchesOf(tool)) {
    case Fetches::Template:
        return u"its code template from the template server "_qs + server;
    case Fetches::ShopPages:
        return u"the shop or item pages whose addresses it is given"_qs;
    case Fetches::Nothing:
        break;
    }
    return u"nothing"_qs;
}

int fields(Invocation& inv) {
    if (inv.words.size() != 1)
        return inv.out.usage(inv.words.isEmpty() ? u"name a tool"_qs : u"fields takes one tool"_qs);
    const tools::ToolEntry* tool = toolNamed(inv, inv.words.first());
    if (!tool)
        return kUsage;
    const std::unique_ptr<ToolWindow> window = tools::HeadlessTool(*tool, inv.services, sinkFor(inv.out)).window();
    const Output& o = inv.out;
    using Kind = FormState::Field::Kind;
    const FormState state = window->formState();
    if (!inv.has(u"--json"_qs)) {
        for (const QString& name : state.names()) {
            const FormState::Field& f = *state.field(name);
            QString value;
            switch (f.kind) {
            case Kind::Check:
                value = QString::number(f.checked) + u"\t(check box)"_qs;
                break;
            case Kind::Radio:
                value = QString::number(f.checked) + u"\t(radio button)"_qs;
                break;
            case Kind::Combo:
                value = oneLine(f.text) + u"\t(combo box: "_qs + f.items.join(u" | "_qs) + u')';
                break;
            case Kind::Text:
                value = oneLine(f.text);
                if (qobject_cast<QLabel*>(window->control(name)))
                    value += u"\t(label, read-only)"_qs;
                break;
            }
            o.outLine(name + u'=' + value);
        }
        for (QAbstractButton* b : window->actionButtons())
            o.outLine(b->objectName() + u"\t(button: "_qs + b->text() + u')');
        o.outLine(u"(fetches: "_qs + fetchesText(*tool, inv.server) + u')');
        return kOk;
    }
    QJsonArray controls;
    for (const QString& name : state.names()) {
        const FormState::Field& f = *state.field(name);
        const QString kind = kindOf(window->control(name));
        QJsonObject c{{u"name"_qs, name}, {u"kind"_qs, kind}, {u"text"_qs, f.text}};
        if (kind == u"label")
            c.insert(u"readOnly"_qs, true);
        if (f.kind == Kind::Check || f.kind == Kind::Radio)
            c.insert(u"checked"_qs, f.checked);
        if (f.kind == Kind::Combo)
            c.insert(u"items"_qs, QJsonArray::fromStringList(f.items));
        controls.append(c);
    }
    QJsonArray buttons;
    for (QAbstractButton* b : window->actionButtons())
        buttons.append(QJsonObject{{u"name"_qs, b->objectName()}, {u"text"_qs, b->text()}});
    const Fetches fetches = fetchesOf(*tool);
    QJsonObject doc{{u"tool"_qs, tool->caption.toString()},
                    {u"title"_qs, tool->title.toString()},
                    {u"controls"_qs, controls},
                    {u"buttons"_qs, buttons},
                    {u"fetches"_qs, fetches == Fetches::Template    ? u"template"_qs
                                    : fetches == Fetches::ShopPages ? u"pages"_qs
                                                                    : u"nothing"_qs}};
    if (fetches == Fetches::Template)
        doc.insert(u"server"_qs, inv.server);
    o.outJson(doc);
    return kOk;
}

} // namespace

extern const Command fieldsCommand;
const Command fieldsCommand{
    u"fields"_qs, {}, {u"--json"_qs}, u"vorlik-cli fields TOOL [--json]"_qs,
    u"  fields         the tool's controls with their initial values and kinds (labels are read-only),\n"
    "                 its action buttons, and what it fetches while it works; --json: the same as JSON\n"_qs,
    fields};

} // namespace vorlik::cli
