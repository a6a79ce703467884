/*
 * Turns the words of a command line into one command's run and an exit status. runWith() has
 * parse() sort the words, wraps the streams in an Output and hands both to runParsed(), which
 * answers help, version and usage errors before it sets up the services and calls the command.
 * Afterwards the streams are finished, and a failed write turns success into refusal. The table
 * kCommands drives parsing, help and suggestions alike. Results leave in UTF-8 or GBK, messages in
 * UTF-8 with a prefix on each line, and the standard streams share state that keeps the two in
 * order.
 */
#include "cli/Cli.h"

#include "framework/Gbk.h"
#include "net/NetServices.h"
#include "platform/Process.h"
#include "tools/ToolTable.h"
#include "vorlik/BuildConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace vorlik::cli {

// ---- output ---------------------------------------------------------------------------------------

QByteArray Output::bytes(const QString& text) const {
    // Results pass through here; err() does its own encoding, so --gbk leaves standard error
    // alone.
    return m_gbk ? gbk::encode(text) : text.toUtf8();
}

void Output::out(const QString& text) const {
    m_streams.out(bytes(text));
}

// The text "a\nb\n" becomes two prefixed lines, sent in one write.
void Output::err(const QString& text) const {
    QStringList parts = text.split(u'\n');
    // The size test keeps an empty text, which splits into one empty part, as a single prefixed
    // line.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast(); // the text's own final line break
    QString lines;
    for (const QString& line : std::as_const(parts))
        lines += u"vorlik-cli: "_qs + line + u'\n';
    m_streams.err(lines.toUtf8());
}

// Returns the status so that a caller can report and leave in one statement, as refuse() does with
// the other status.
int Output::usage(const QString& error) const {
    err(error);
    err(u"Try `vorlik-cli --help`."_qs);
    return kUsage;
}

int Output::refuse(const QString& error) const {
    err(error);
    return kRefused;
}

// A JSON document has an array or an object at its top, so a value of another kind would come out
// as an empty object. The indented form ends with its own line break, hence out() and not
// outLine(); going back through QString lets --gbk apply.
void Output::outJson(const QJsonValue& value) const {
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    out(QString::fromUtf8(doc.toJson(QJsonDocument::Indented)));
}

// Backslashes are doubled first. Done later, that step would also double the ones added for line
// breaks and tabs, and a real line break could no longer be told from a backslash followed by "n".
QString oneLine(QString text) {
    return text.replace(u'\\', u"\\\\"_qs)
        .replace(u'\r', u"\\r"_qs)
        .replace(u'\n', u"\\n"_qs)
        .replace(u'\t', u"\\t"_qs);
}

namespace {

// How a name is compared for suggestions: case and full-width forms folded.
QString folded(const QString& name) {
    return name.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

// Counts the insertions, deletions and replacements that turn one name into the other, keeping a
// single row of the table. Two swapped letters count as 2.
int editDistance(const QString& a, const QString& b) {
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value one column to the left, which the loop below overwrites
        // before it is needed.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            // Here row[j] is still the previous row's value while row[j - 1] already belongs to
            // this row.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

// Gives at most three candidates in their own spelling, closest first; folding serves the
// comparison alone.
QStringList nearestNames(const QString& name, const QStringList& candidates) {
    const QString wanted = folded(name);
    // Every name contains the empty string, so an empty name would otherwise bring up candidates
    // at random.
    if (wanted.isEmpty())
        return {};
    QList<std::pair<int, QString>> close;
    for (const QString& c : candidates) {
        const QString f = folded(c);
        int d = editDistance(wanted, f);
        // A name inside the other counts as one edit at most, so "fix" finds "--fix", which is two
        // edits away.
        if (f.contains(wanted) || wanted.contains(f))
            d = std::min<int>(d, 1);
        // The allowance is a third of the shorter name, at least 1. "histroy" is 2 edits from
        // "history" and 7 / 3 allows 2, so it is offered; "chekc" is 2 from "check" but 5 / 3
        // allows 1, so it is not.
        if (d <= std::max<qsizetype>(1, std::min(wanted.size(), f.size()) / 3))
            close.append({d, c});
    }
    // Being stable, the sort leaves equally close names in the order of the candidates.
    std::stable_sort(close.begin(), close.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    QStringList names;
    for (const auto& [d, c] : close)
        if (names.size() < 3 && !names.contains(c))
            names.append(c);
    return names;
}

// "unknown tool: X", the nearest names and where the right ones are listed; returns kUsage.
int unknownName(const Output& o, const QString& what, const QString& name, const QStringList& candidates,
                const QString& whereListed) {
    o.err(what + u": "_qs + name);
    if (const QStringList near = nearestNames(name, candidates); !near.isEmpty())
        o.err(u"是不是："_qs + near.join(u"、"_qs) + u"？"_qs);
    o.err(whereListed);
    return kUsage;
}

namespace {

// Tiles without a factory are left out, since toolNamed() would refuse them if the user followed
// the suggestion.
QStringList toolNames() {
    QStringList names;
    for (const tools::ToolEntry& e : tools::toolTable())
        if (e.factory)
            names.append(e.caption.toString());
    return names;
}

} // namespace

// On null the reason is already on standard error, so the caller only has to return its status.
const tools::ToolEntry* toolNamed(const Invocation& inv, const QString& name) {
    const tools::ToolEntry* tool = tools::findTool(name);
    if (!tool) {
        unknownName(inv.out, u"unknown tool"_qs, name, toolNames(), u"`vorlik-cli list` prints the tools."_qs);
        return nullptr;
    }
    // The name is right but the tile opens nothing, so this case gets its own message and no
    // suggestions.
    if (!tool->factory) {
        inv.out.err(u"the tile "_qs + name + u" opens no tool"_qs);
        return nullptr;
    }
    return tool;
}

// Every command, in the order --help lists them; each is defined in its own file, XCommand.cpp.
extern const Command listCommand, fieldsCommand, generateCommand, checkCommand, historyCommand, restoreCommand,
    previewCommand, sliceCommand, downloadCommand;

namespace {

// This order is also the order of the usage text and of equally close suggestions. A command
// missing here is unknown to parsing and help even when its object is defined.
const Command* const kCommands[] = {&listCommand,    &fieldsCommand,  &generateCommand, &checkCommand,
                                    &historyCommand, &restoreCommand, &previewCommand, &sliceCommand,
                                    &downloadCommand};

// Kept apart from the flags because an option here takes the next word as its value.
const QStringList kCommonValueOptions = {u"--server"_qs};
const QStringList kCommonFlags = {u"--gbk"_qs, u"--strict"_qs, u"--help"_qs, u"-h"_qs, u"--version"_qs};

const QString kCommonHelp =
    u"Common options, anywhere on the line (`--` ends the options):\n"
    "  --server URL   the template server (http or https, with an optional port) for the tools that fetch\n"
    "                 their code template; the environment variable VORLIK_TEMPLATE_SERVER does the same.\n"
    "                 Default: "_qs +
    QString::fromUtf8(config::kTemplateServer) +
    u"\n"
    "  --gbk          write results in GBK instead of UTF-8 (standard error stays UTF-8); a character GBK\n"
    "                 cannot hold is written as \"?\" and named on standard error\n"
    "  --strict       with --gbk: such a character refuses the result (exit status 1)\n"
    "  --help, -h     this help; after a command, that command's help\n"
    "  --version      the program's version\n"
    "\n"
    "TOOL is a tile caption as `vorlik-cli list` prints it. The tool's window is built but never shown.\n"
    "A single snippet is printed byte for byte; on a terminal (and not with --gbk) a final line break is\n"
    "added when the snippet has none. Every line on standard error starts with \"vorlik-cli: \".\n"
    "\n"
    "Exit status: 0 done, 1 refused (a message on standard error), 2 a usage error.\n"_qs;

// The match is exact, case included; near misses only lead to suggestions.
const Command* commandNamed(const QString& name) {
    for (const Command* c : kCommands)
        if (c->name == name)
            return c;
    return nullptr;
}

// Only the first line of a whole usage text carries "usage: "; the others are indented by the same
// seven characters. That is why usageText() passes false after its first command.
QString synopsisLines(const QString& synopsis, bool first) {
    QString text;
    for (const QString& line : synopsis.split(u'\n')) {
        text += (first ? u"usage: "_qs : u"       "_qs) + line + u'\n';
        first = false;
    }
    return text;
}

QString commandHelp(const Command& c) {
    return synopsisLines(c.synopsis, true) + u'\n' + c.help + u'\n' + kCommonHelp;
}

// The words of the command line sorted into command, positional words and options.
struct Parsed {
    // Empty when the line holds no positional word.
    QString command;
    QStringList words;
    // A repeated option keeps its last value: `--width 950 --width 990` leaves 990.
    QHash<QString, QString> values;
    QSet<QString> flags;
    // Holds the first error only. It is stored and not reported at once, so that --help and
    // --version still win over it.
    QString error; // a usage error
    QStringList knownOptions;
};

// A lone "-" is a positional word, which check takes as standard input.
bool isOption(const QString& word) {
    return word.size() > 1 && word.startsWith(u'-');
}

// The command has to be known before the options are sorted, as it decides which of them exist and
// which take a value, yet options may stand before it. commandOf() therefore looks ahead for it
// first.
Parsed parse(const QStringList& args) {
    Parsed p;
    p.command = commandOf(args);
    const Command* command = commandNamed(p.command);
    const QStringList valueOptions = kCommonValueOptions + (command ? command->valueOptions : QStringList());
    const QStringList flags = kCommonFlags + (command ? command->flags : QStringList());
    p.knownOptions = valueOptions + flags;

    bool optionsEnded = false, commandSeen = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Later words are positional even with a leading dash, a second "--" among them.
        if (!optionsEnded && a == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && isOption(a)) {
            const qsizetype eq = a.indexOf(u'=');
            const QString name = eq > 0 ? a.left(eq) : a;
            if (valueOptions.contains(name)) {
                // The next word is taken whatever it looks like, so `--width --json` makes
                // "--json" the value. At the end of the line the value stays empty and is
                // reported.
                const QString value = eq > 0 ? a.mid(eq + 1) : (i + 1 < args.size() ? args[++i] : QString());
                if (value.isEmpty() && p.error.isEmpty())
                    p.error = name + u" needs a value"_qs;
                p.values.insert(name, value);
            } else if (flags.contains(name)) {
                if (eq > 0 && p.error.isEmpty())
                    p.error = name + u" takes no value"_qs;
                p.flags.insert(name == u"-h" ? u"--help"_qs : name);
            } else if (p.error.isEmpty()) {
                // The word after an unknown option is not consumed, as nothing tells whether it
                // was meant as a value.
                p.error = u"unknown option: "_qs + name;
                if (const QStringList near = nearestNames(name, p.knownOptions); !near.isEmpty())
                    p.error += u"\n是不是："_qs + near.join(u"、"_qs) + u"？"_qs;
            }
        } else if (!commandSeen) {
            // The first positional word is the command, already in p.command, so it is left out of
            // the words.
            commandSeen = true;
        } else {
            p.words.append(a);
        }
    }
    return p;
}

// The template server's address as --server or the environment names it, checked and without a final "/".
bool serverAddress(const Parsed& p, QString* address, QString* error) {
    // The option goes before the environment variable, and a variable set to nothing counts as not
    // set.
    QString given = p.values.value(u"--server"_qs);
    QString source = u"--server"_qs;
    if (given.isEmpty()) {
        given = qEnvironmentVariable("VORLIK_TEMPLATE_SERVER");
        source = u"VORLIK_TEMPLATE_SERVER"_qs;
    }
    if (given.isEmpty()) {
        *address = net::NetServices::defaultTemplateServer();
        return true;
    }
    // Strict mode makes a malformed address invalid where the tolerant default would try to
    // correct it.
    const QUrl url(given, QUrl::StrictMode);
    const QString path = url.path();
    // Only scheme, host and an optional port may be given: a path beyond "/", a query, a fragment
    // or user data is refused.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty() ||
        (!path.isEmpty() && path != u"/") || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        *error = source + u" needs an http or https address such as http://127.0.0.1:8080, not "_qs + given;
        return false;
    }
    *address = url.adjusted(QUrl::StripTrailingSlash).toString();
    if (address->endsWith(u'/'))
        address->chop(1);
    return true;
}

// The order of the checks matters: help and version come before the stored error, so `check --bad
// --help` prints help and returns 0.
int runParsed(const Parsed& p, Services* fixedServices, const Output& o) {
    if (p.flags.contains(u"--help"_qs) || p.command == u"help") {
        // `help check` looks up the word after "help". With no word, or an unknown one, the lookup
        // gives null and the full usage is printed.
        const Command* c = commandNamed(p.command == u"help" ? p.words.value(0) : p.command);
        o.out(c ? commandHelp(*c) : usageText());
        return kOk;
    }
    if (p.flags.contains(u"--version"_qs)) {
        o.outLine(u"vorlik-cli "_qs + QString::fromUtf8(config::kVersion));
        return kOk;
    }
    if (!p.error.isEmpty())
        return o.usage(p.error);
    const Command* command = commandNamed(p.command);
    if (!command) {
        QStringList names;
        for (const Command* c : kCommands)
            names.append(c->name);
        if (p.command.isEmpty())
            return o.usage(u"name a command: "_qs + names.join(u", "_qs));
        o.err(u"unknown command: "_qs + p.command);
        if (const QStringList near = nearestNames(p.command, names); !near.isEmpty())
            o.err(u"是不是："_qs + near.join(u"、"_qs) + u"？"_qs);
        o.err(u"Try `vorlik-cli --help`."_qs);
        return kUsage;
    }
    if (p.flags.contains(u"--strict"_qs) && !p.flags.contains(u"--gbk"_qs))
        return o.usage(u"--strict goes with --gbk"_qs);
    // Checked for every command, including those that fetch nothing.
    QString server, error;
    if (!serverAddress(p, &server, &error))
        return o.usage(error);
    // Network services are built only after the usage checks have passed and when the caller
    // brought none. The pointer lives to the end of this function, and so through the command's
    // run.
    std::unique_ptr<Services> own;
    if (!fixedServices)
        own = std::make_unique<net::NetServices>(server);
    Invocation inv{p.command, p.words,  p.values, p.flags, server, p.flags.contains(u"--strict"_qs),
                   fixedServices ? *fixedServices : *own, o};
    return command->run(inv);
}

// Each way out of runParsed() comes back here, so help and usage errors finish the streams too.
int runWith(const QStringList& arguments, Services* fixedServices, const Streams& streams) {
    const Parsed parsed = parse(arguments);
    const Output o(streams, parsed.flags.contains(u"--gbk"_qs));
    const int status = runParsed(parsed, fixedServices, o);
    if (streams.finish)
        if (const QString problem = streams.finish(); !problem.isEmpty()) {
            o.err(problem);
            // A status that already tells of a failure is kept; only success is lowered.
            return status == kOk ? int(kRefused) : status;
        }
    return status;
}

} // namespace

std::span<const Command* const> commands() {
    return kCommands;
}

// The command is not known yet, so the value options of all commands count. In `--width 990
// check`, 990 is skipped as a value and "check" is returned.
QString commandOf(const QStringList& args) {
    QStringList allValueOptions = kCommonValueOptions;
    for (const Command* c : kCommands)
        allValueOptions += c->valueOptions;
    // The first positional word, wherever options stand.
    for (qsizetype i = 0; i < args.size(); ++i) {
        // The word after "--" is the command even with a leading dash; with nothing after it the
        // result is empty.
        if (args[i] == u"--")
            return args.value(i + 1);
        if (isOption(args[i])) {
            // `--width=990` carries its value in the same word, so no further word is skipped.
            if (!args[i].contains(u'=') && allValueOptions.contains(args[i]))
                ++i;
            continue;
        }
        return args[i];
    }
    return {};
}

// The functions returned here outlive this call, so they hold their common state through shared
// pointers, and copies of the Streams still see the same state.
Streams Streams::standard() {
    // What became of the writes to standard output, for finish(): a result that did not arrive whole
    // is no success.
    struct Written {
        // Lets finish() ignore a failed close when no result was ever sent.
        bool any = false;
        int error = 0; // the first errno
    };
    auto written = std::make_shared<Written>();
    auto failed = [written] {
        // Callers set errno to 0 before their C call, so an old value is not taken for the cause.
        // EIO stands in when the library set none, which keeps error nonzero after a failure.
        if (!written->error)
            written->error = errno ? errno : EIO;
    };
    // A terminal gets each result as it comes; a pipe or a file gets them in large writes (a batch
    // writes thousands), and what is still buffered goes out before anything is said on standard
    // error, so the two streams keep their order wherever they go together.
    const bool terminal = platform::standardOutputIsTerminal();
    if (!terminal) {
        static char buffer[1 << 20]; // the C library would take a few kilobytes of its own choosing
        // Has to come before any other use of stdout. The buffer is static because the stream uses
        // it until it is closed.
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
        platform::widenStandardOutputPipe();
    }
    auto pending = std::make_shared<bool>(false);
    const auto flushOut = [pending, failed] {
        errno = 0;
        // The mark is cleared before the flush, so a failed flush is not tried again, and with
        // nothing pending stdout is not touched.
        if (std::exchange(*pending, false) && std::fflush(stdout) != 0)
            failed();
    };
    const auto out = [written, failed, flushOut, pending, terminal](const QByteArray& bytes) {
        written->any = true;
        errno = 0;
        // With a large buffer a write may succeed here and fail only when flushed or closed, so
        // all three places record errors.
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
            failed();
        *pending = true;
        if (terminal)
            flushOut();
    };
    const auto err = [flushOut](const QByteArray& bytes) {
        flushOut();
        // Standard error is where a failure would be told: there is no one to tell of its own.
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    };
    const auto finish = [written, failed]() -> QString {
        errno = 0;
        // Closing writes out what is still buffered, and a full disk may show only now. No result
        // can be sent after it.
        if (std::fclose(stdout) != 0 && written->any)
            failed();
        if (!written->error)
            return {};
        return u"cannot write standard output: "_qs + QString::fromLocal8Bit(std::strerror(written->error));
    };
    return {out, err, terminal, finish};
}

// All synopses come first as one block, then the help of each command, then the common options
// once.
QString usageText() {
    QString text;
    bool first = true;
    for (const Command* c : kCommands) {
        text += synopsisLines(c->synopsis, first);
        first = false;
    }
    text += synopsisLines(u"vorlik-cli [COMMAND] --help | --version"_qs, false);
    text += u"\n"_qs;
    for (const Command* c : kCommands)
        text += c->help;
    return text + u'\n' + kCommonHelp;
}

int run(const QStringList& args, const Streams& streams) {
    return runWith(args, nullptr, streams);
}

// The caller's services are used as they are and stay the caller's; the other overload passes
// null, which has runParsed() build its own.
int run(const QStringList& args, Services& services, const Streams& streams) {
    return runWith(args, &services, streams);
}

} // namespace vorlik::cli
