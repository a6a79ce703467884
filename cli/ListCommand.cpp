// vorlik-cli list: the tools, by tile caption.

#include "cli/Command.h"
#include "tools/ToolTable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vorlik::cli {
namespace {

// Both forms walk the same table in its order and skip entries without a factory, so they list the
// same tools. Any word is a usage error, checked before output starts.
int list(Invocation& inv) {
    if (!inv.words.isEmpty())
        return inv.out.usage(u"list takes no arguments"_qs);
    if (inv.has(u"--json"_qs)) {
        QJsonArray tools;
        // `tool` and `caption` carry the same text. The array is printed once, after the loop, so
        // an empty selection still gives valid JSON.
        for (const tools::ToolEntry& e : tools::toolTable())
            if (e.factory)
                tools.append(QJsonObject{{u"tool"_qs, e.caption.toString()},
                                         {u"caption"_qs, e.caption.toString()},
                                         {u"title"_qs, e.title.toString()},
                                         {u"page"_qs, e.page},
                                         {u"tile"_qs, e.tile.toString()}});
        inv.out.outJson(tools);
        return kOk;
    }
    for (const tools::ToolEntry& e : tools::toolTable())
        if (e.factory)
            inv.out.outLine(e.caption.toString() + u'\t' + e.title.toString());
    return kOk;
}

} // namespace

// Without this declaration the const below would have internal linkage and could not be named from
// another file.
extern const Command listCommand;
const Command listCommand{
    u"list"_qs, {}, {u"--json"_qs}, u"vorlik-cli list [--json]"_qs,
    u"  list           the tools, by tile caption, with their window titles; --json adds each tool's page\n"
    "                 of the main window and its tile\n"_qs,
    list};

} // namespace vorlik::cli
