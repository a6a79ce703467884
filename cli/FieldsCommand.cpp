// vorlik-cli fields: a tool's controls, buttons and what it fetches.

#include "cli/Command.h"
#include "cli/Generation.h"
#include "tools/ToolTable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vorlik::cli {
namespace {

using Kind = FormState::Field::Kind;

QString kindOf(const FormState::Field& f) {
    switch (f.kind) {
    case Kind::Text:
        return f.multiLine ? u"multiline"_qs : u"edit"_qs;
    case Kind::Radio:
        return u"radio"_qs;
    case Kind::Check:
        return u"check"_qs;
    case Kind::Combo:
        return u"combo"_qs;
    case Kind::Label:
        return u"label"_qs;
    }
    return u"other"_qs;
}

QString fetchesText(tools::Fetches fetches, const QString& server) {
    switch (fetches) {
    case tools::Fetches::Template:
        return u"its code template from the template server "_qs + server;
    case tools::Fetches::ShopPages:
        return u"the shop or item pages whose addresses it is given"_qs;
    case tools::Fetches::Nothing:
    case tools::Fetches::Unset:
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
    const std::unique_ptr<ToolWindow> window = tools::hiddenWindow(*tool, inv.services, sinkFor(inv.out));
    const Output& o = inv.out;
    const tools::Fetches fetches = tool->facts.fetches;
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
                break;
            case Kind::Label:
                value = oneLine(f.text) + u"\t(label, read-only)"_qs;
                break;
            }
            o.outLine(name + u'=' + value);
        }
        for (QAbstractButton* b : window->actionButtons())
            o.outLine(b->objectName() + u"\t(button: "_qs + b->text() + u')');
        o.outLine(u"(fetches: "_qs + fetchesText(fetches, inv.server) + u')');
        return kOk;
    }
    QJsonArray controls;
    for (const QString& name : state.names()) {
        const FormState::Field& f = *state.field(name);
        const QString kind = kindOf(f);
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
    QJsonObject doc{{u"tool"_qs, tool->caption.toString()},
                    {u"title"_qs, tool->title.toString()},
                    {u"controls"_qs, controls},
                    {u"buttons"_qs, buttons},
                    {u"fetches"_qs, fetches == tools::Fetches::Template    ? u"template"_qs
                                    : fetches == tools::Fetches::ShopPages ? u"pages"_qs
                                                                           : u"nothing"_qs}};
    if (fetches == tools::Fetches::Template)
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
