// vorlik-cli history: the kept snippets; and what `generate --remember` keeps.

#include "cli/HistoryCommand.h"

#include "framework/Gbk.h"
#include "framework/Outcome.h"
#include "ui/ToolWindow.h"
#include "history/HistoryStore.h"
#include "history/HistoryWindow.h"
#include "history/ToolPatterns.h"
#include "tools/ToolTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorlik::cli {

// One object per value in an array, rather than one object keyed by name, keeps the order of the
// list, and two values that share a name both come through.
QJsonArray valuesJson(const QList<history::Value>& values) {
    QJsonArray array;
    for (const history::Value& v : values)
        array.append(QJsonObject{{u"name"_qs, v.name}, {u"kind"_qs, v.kind}, {u"value"_qs, v.value}});
    return array;
}

namespace {

// A first word `show` selects the single-entry form; no words at all selects the list. Malformed
// arguments return a usage error before the store is opened.
int historyCommandRun(Invocation& inv) {
    const Output& o = inv.out;
    const bool json = inv.has(u"--json"_qs);
    QStringList args = inv.words;
    if (!args.isEmpty() && args.first() == u"show") {
        args.removeFirst();
        // With `show` removed exactly one word must remain, so `show` alone and `show 3 4` both
        // stop here.
        if (args.size() != 1)
            return o.usage(u"history show takes one entry number"_qs);
        // Tests whether the options were given, not what they hold, so an empty value is turned
        // away too.
        if (inv.values.contains(u"--tool"_qs) || inv.values.contains(u"--limit"_qs))
            return o.usage(u"history show takes no --tool or --limit"_qs);
        bool ok = false;
        const qint64 id = args.first().toLongLong(&ok);
        // `ok` is false for text such as "12x" and for numbers beyond 64 bits; 0 and -5 parse
        // well, so they need the second test.
        if (!ok || id <= 0)
            return o.usage(u"not an entry number: "_qs + args.first());
        history::Store store(history::Store::defaultPath());
        const std::optional<history::Entry> e = store.get(id);
        // An empty result means either a store problem or a number with no entry; the problem,
        // when there is one, is what gets reported.
        if (!e)
            return o.refuse(store.problem().isEmpty() ? u"no history entry "_qs + args.first() : store.problem());
        if (json)
            o.outJson(QJsonObject{{u"id"_qs, e->id},
                                  {u"tool"_qs, e->tool},
                                  {u"button"_qs, e->button},
                                  {u"time"_qs, e->time.toString(Qt::ISODateWithMs)},
                                  {u"values"_qs, valuesJson(e->values)},
                                  {u"snippet"_qs, e->snippet}});
        else
            o.out(e->snippet);
        return kOk;
    }
    if (!args.isEmpty())
        return o.usage(u"unknown argument for history: "_qs + args.first());
    const QString tool = inv.value(u"--tool"_qs);
    // -1 reaches the store when --limit is absent. A typed negative is refused below, so it cannot
    // be mistaken for that; a typed 0 is passed on as it is.
    int limit = -1;
    if (inv.values.contains(u"--limit"_qs)) {
        bool ok = false;
        limit = inv.value(u"--limit"_qs).toInt(&ok);
        if (!ok || limit < 0)
            return o.usage(u"--limit takes a number, got "_qs + inv.value(u"--limit"_qs));
    }
    history::Store store(history::Store::defaultPath());
    // A name no tool has (a tool renamed since may still have entries): said, with the nearest names.
    if (!tool.isEmpty() && !tools::findTool(tool)) {
        const QStringList kept = store.tools();
        if (!kept.contains(tool)) {
            // Names found in the store come first, then table captions not yet present, so a
            // caption in both is suggested once.
            QStringList names = kept;
            for (const tools::ToolEntry& e : tools::toolTable())
                if (e.factory && !names.contains(e.caption.toString()))
                    names.append(e.caption.toString());
            return unknownName(o, u"unknown tool"_qs, tool, names, u"`vorlik-cli list` prints the tools."_qs);
        }
    }
    // The returned rows cannot tell an empty history from a failed read, so the problem is checked
    // before anything is printed.
    const QList<history::Row> rows = store.list(tool, {}, limit);
    if (!store.problem().isEmpty())
        return o.refuse(store.problem());
    if (json) {
        QJsonArray array;
        for (const history::Row& r : rows)
            array.append(QJsonObject{{u"id"_qs, r.id},
                                     {u"tool"_qs, r.tool},
                                     {u"time"_qs, r.time.toString(Qt::ISODateWithMs)},
                                     {u"start"_qs, r.head}});
        o.outJson(array);
        return kOk;
    }
    // Tab-separated, one line per entry: the start is cut to 60 UTF-16 units and then passed
    // through oneLine. Times are turned into local time here, while the JSON form prints them
    // unconverted with milliseconds.
    for (const history::Row& r : rows)
        o.outLine(QString::number(r.id) + u'\t' + r.time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_qs) + u'\t' +
                  r.tool + u'\t' + oneLine(r.head.left(60)));
    return kOk;
}

} // namespace

// When entryFor yields no entry, the result is empty, as on success, and the store is never
// opened.
QString remember(const QString& tool, const FormState& form, const QString& button, const Outcome& outcome) {
    std::optional<history::Entry> entry = history::entryFor(tool, form, button, outcome);
    if (!entry)
        return {};
    history::Store store(history::Store::defaultPath());
    store.add(*entry);
    return store.problem();
}

// A const at namespace scope is local to its file by default; this declaration gives it external
// linkage so other files can refer to it.
extern const Command historyCommand;
const Command historyCommand{
    u"history"_qs, {u"--tool"_qs, u"--limit"_qs}, {u"--json"_qs},
    u"vorlik-cli history [--json] [--tool TOOL] [--limit N]\n"
    "vorlik-cli history show ID [--json]"_qs,
    u"  history        the kept snippets (代码历史), newest first: number, time, tool, start of the code;\n"
    "                 `history show ID` prints one snippet\n"
    "  --tool TOOL    only that tool's snippets\n"
    "  --limit N      at most N snippets\n"
    "  --json         the list, or with show the entry (values and snippet), as JSON\n"_qs,
    historyCommandRun};

} // namespace vorlik::cli
