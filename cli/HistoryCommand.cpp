#include "cli/HistoryCommand.h"

#include "framework/Gbk.h"
#include "framework/Outcome.h"
#include "framework/ui/ToolWindow.h"
#include "history/HistoryStore.h"
#include "history/HistoryWindow.h"
#include "history/ToolPatterns.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorlik::cli {
namespace {

int refuse(const Output& o, const QString& text) {
    o.err(text);
    return kRefused;
}

void printJson(const Output& o, const QJsonValue& value) {
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    o.out(QString::fromUtf8(doc.toJson(QJsonDocument::Indented)));
}

QString oneLine(QString text) {
    return text.replace(u'\\', u"\\\\"_qs).replace(u'\r', u"\\r"_qs).replace(u'\n', u"\\n"_qs).replace(u'\t', u"\\t"_qs);
}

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

QJsonArray valuesJson(const QList<history::Value>& values) {
    QJsonArray array;
    for (const history::Value& v : values)
        array.append(QJsonObject{{u"name"_qs, v.name}, {u"kind"_qs, v.kind}, {u"value"_qs, v.value}});
    return array;
}

} // namespace

int historyCommand(Invocation& inv) {
    const Output& o = inv.out;
    const bool json = inv.has(u"--json"_qs);
    QStringList args = inv.words;
    if (!args.isEmpty() && args.first() == u"show") {
        args.removeFirst();
        if (args.size() != 1)
            return o.usage(u"history show takes one entry number"_qs);
        if (inv.values.contains(u"--tool"_qs) || inv.values.contains(u"--limit"_qs))
            return o.usage(u"history show takes no --tool or --limit"_qs);
        bool ok = false;
        const qint64 id = args.first().toLongLong(&ok);
        if (!ok || id <= 0)
            return o.usage(u"not an entry number: "_qs + args.first());
        history::Store store(history::Store::defaultPath());
        const std::optional<history::Entry> e = store.get(id);
        if (!e)
            return refuse(o, store.problem().isEmpty() ? u"no history entry "_qs + args.first() : store.problem());
        if (json)
            printJson(o, QJsonObject{{u"id"_qs, e->id},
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
    int limit = -1;
    if (inv.values.contains(u"--limit"_qs)) {
        bool ok = false;
        limit = inv.value(u"--limit"_qs).toInt(&ok);
        if (!ok || limit < 0)
            return o.usage(u"--limit takes a number, got "_qs + inv.value(u"--limit"_qs));
    }
    history::Store store(history::Store::defaultPath());
    const QList<history::Row> rows = store.list(tool, {}, limit);
    if (!store.problem().isEmpty())
        return refuse(o, store.problem());
    if (json) {
        QJsonArray array;
        for (const history::Row& r : rows)
            array.append(QJsonObject{{u"id"_qs, r.id},
                                     {u"tool"_qs, r.tool},
                                     {u"time"_qs, r.time.toString(Qt::ISODateWithMs)},
                                     {u"start"_qs, r.head}});
        printJson(o, array);
        return kOk;
    }
    for (const history::Row& r : rows)
        o.outLine(QString::number(r.id) + u'\t' + r.time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_qs) + u'\t' +
                  r.tool + u'\t' + oneLine(r.head.left(60)));
    return kOk;
}

int restoreCommand(Invocation& inv) {
    const Output& o = inv.out;
    if (inv.words.size() > 1)
        return o.usage(u"restore takes one file (or - for standard input)"_qs);
    QString snippet, error;
    if (!readTextFile(inv.words.value(0, u"-"_qs), &snippet, &error))
        return o.usage(error);
    const history::Restorer restorer = history::restorerForTools(inv.services);
    const std::optional<history::Restored> r = restorer.restore(snippet, &error);
    if (!r)
        return refuse(o, error);
    if (inv.has(u"--json"_qs)) {
        printJson(o, QJsonObject{{u"tool"_qs, r->tool}, {u"button"_qs, r->button}, {u"values"_qs, valuesJson(r->values)}});
        return kOk;
    }
    o.outLine(r->tool);
    for (const history::Value& v : r->values)
        o.outLine(v.name + u'=' + shellValue(v.value));
    return kOk;
}

QString remember(const QString& tool, const ToolWindow& window, const Outcome& outcome, const QString& button) {
    std::optional<history::Entry> entry = history::entryFor(tool, window, outcome);
    if (!entry)
        return {};
    entry->button = button;
    history::Store store(history::Store::defaultPath());
    store.add(*entry);
    return store.problem();
}

} // namespace vorlik::cli
