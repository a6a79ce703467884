// vorlik-cli restore: the tool and the values that make a snippet again.

#include "cli/Command.h"
#include "cli/Files.h"
#include "cli/HistoryCommand.h"
#include "history/HistoryStore.h"
#include "history/Restore.h"
#include "history/ToolPatterns.h"

#include <QJsonObject>

namespace vorlik::cli {
namespace {

// A value as one shell word of its own line: plain when it holds nothing a line or a shell would
// take apart, otherwise in bash's $'…' quoting.
QString shellValue(const QString& value) {
    static const QString plainChars = u"-_./:=@%+,"_qs;
    bool plain = !value.isEmpty();
    for (QChar c : value)
        plain = plain && (c.isLetterOrNumber() || plainChars.contains(c) || c.unicode() > 0x7f);
    if (plain)
        return value;
    QString quoted = u"$'"_qs;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': quoted += u"\\\\"_qs; break;
        case '\'': quoted += u"\\'"_qs; break;
        case '\r': quoted += u"\\r"_qs; break;
        case '\n': quoted += u"\\n"_qs; break;
        case '\t': quoted += u"\\t"_qs; break;
        default: quoted += c;
        }
    }
    return quoted + u'\'';
}

int restore(Invocation& inv) {
    const Output& o = inv.out;
    if (inv.words.size() > 1)
        return o.usage(u"restore takes one file (or - for standard input)"_qs);
    QString snippet, error;
    const QString path = inv.words.value(0, kStandardInput);
    if (const int status = readText(path, o, &snippet); status != kOk)
        return status;
    if (snippet.isEmpty())
        return o.usage(path == kStandardInput ? u"standard input was empty"_qs : path + u" was empty"_qs);
    // A value edited in one of two places: the history knows which reading is the edit.
    auto settle = [](history::Restored& r) {
        if (r.ties.isEmpty())
            return;
        history::Store store(history::Store::defaultPath());
        history::resolveTies(r, store);
    };
    std::optional<history::Restored> r =
        history::restoreSnippet(inv.services, snippet, &error, history::learntPatternsFile(), settle);
    if (!r)
        return o.refuse(error);
    for (const QString& note : r->notes)
        o.err(note);
    if (!r->retype.isEmpty())
        o.err(history::retypeNote(r->retype));
    if (!r->unreproduced.isEmpty())
        o.err(history::unreproducedNote(r->unreproduced));
    if (inv.has(u"--json"_qs)) {
        o.outJson(QJsonObject{{u"tool"_qs, r->tool}, {u"button"_qs, r->button}, {u"values"_qs, valuesJson(r->values)}});
        return kOk;
    }
    o.outLine(r->tool);
    for (const history::Value& v : r->values)
        o.outLine(v.name + u'=' + shellValue(v.value));
    return kOk;
}

} // namespace

extern const Command restoreCommand;
const Command restoreCommand{
    u"restore"_qs, {}, {u"--json"_qs}, u"vorlik-cli restore [FILE|-] [--json]"_qs,
    u"  restore        reads a snippet this program made (from FILE, or standard input) and prints the tool\n"
    "                 on the first line, then NAME=VALUE lines for generate; a value with line breaks or\n"
    "                 shell characters is written in bash's $'...' quoting; --json: the same as JSON\n"_qs,
    restore};

} // namespace vorlik::cli
