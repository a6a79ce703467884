// vorlik-cli check: the snippet check of a file or of standard input, and with --fix its mending.

#include "check/Check.h"
#include "cli/Command.h"
#include "cli/Files.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vorlik::cli {
namespace {

// Past this many bytes a file cannot hold a snippet the check takes; the rest is never read.
constexpr qsizetype kMaxBytes = check::kMaxCharacters * 4;

// Check lists these objects as they are, and mend() adds a "done" key to the ones it puts under
// "changes", so a key added or renamed here changes both JSON forms.
QJsonObject toJson(const check::Finding& f) {
    return {{u"severity"_qs, check::severityText(f.severity)},
            {u"rule"_qs, f.rule},
            {u"line"_qs, f.line},
            {u"column"_qs, f.column},
            {u"offset"_qs, qint64(f.offset)},
            {u"length"_qs, qint64(f.length)},
            {u"message"_qs, f.message},
            {u"fix"_qs, f.fix}};
}

QString findingLine(const check::Finding& f) {
    QString line = QStringLiteral("%1:%2: %3: %4").arg(f.line).arg(f.column).arg(check::severityText(f.severity), f.message);
    // The fix is joined on after the arg() calls, so percent signs in it stay as they are. An
    // empty fix adds no tail.
    if (!f.fix.isEmpty())
        line += u"（改为：" + f.fix + u"）";
    return line;
}

// --fix: the mended code on standard output, what was changed and what is left on standard error
// (or all of it as JSON); exit 1 while an 错误 is left.
int mend(const Output& o, const check::Snippet& snippet, const QString& path, int width, bool json) {
    const check::Mended mended = check::mend(snippet.text, width);
    if (json) {
        QJsonArray changes, left;
        for (const check::Change& c : mended.changes) {
            QJsonObject change = toJson(c.finding);
            // The same text the plain form prints after the arrow.
            change.insert(u"done"_qs, c.done);
            changes.append(change);
        }
        for (const check::Finding& f : mended.left)
            left.append(toJson(f));
        o.outJson(QJsonObject{{u"encoding"_qs, snippet.gbk ? u"GBK"_qs : u"UTF-8"_qs},
                              {u"width"_qs, width},
                              {u"code"_qs, mended.text},
                              {u"changes"_qs, changes},
                              {u"findings"_qs, left}});
        // Only what is left decides the status: an 错误 that was mended is listed under "changes"
        // but does not make the run fail.
        return check::hasErrors(mended.left) ? kRefused : kOk;
    }
    // With --gbk the input and the output share an encoding, so there is nothing to tell.
    if (snippet.gbk && !o.gbk())
        o.err(inputName(path) + u" is not UTF-8; read as GBK, the mended code is written as UTF-8 (--gbk writes GBK)"_qs);
    // Written without an added line break and with every note kept to standard error, so
    // redirected output holds the mended code alone.
    o.out(mended.text);
    for (const check::Change& c : mended.changes) {
        const check::Finding& f = c.finding;
        o.err(QStringLiteral("改好了 %1:%2: %3: %4 → %5")
                  .arg(f.line)
                  .arg(f.column)
                  .arg(check::severityText(f.severity), f.message, c.done));
    }
    for (const check::Finding& f : mended.left)
        o.err(u"还要手改 "_qs + findingLine(f));
    o.err(QStringLiteral("改好 %1 处，还有 %2 处要手改。").arg(mended.changes.size()).arg(mended.left.size()));
    return check::hasErrors(mended.left) ? kRefused : kOk;
}

// Options and word count are checked before any input is read, so a wrong --width is refused
// without waiting on standard input.
int checkCommandRun(Invocation& inv) {
    const Output& o = inv.out;
    const bool json = inv.has(u"--json"_qs);
    int width = 950;
    if (inv.given(u"--width"_qs)) {
        bool ok = false;
        width = inv.value(u"--width"_qs).toInt(&ok);
        // A word that is no number fails on ok, and a number outside the list, such as 960, fails
        // on the search.
        if (!ok || std::find(std::begin(check::kModuleWidths), std::end(check::kModuleWidths), width) ==
                       std::end(check::kModuleWidths))
            return o.usage(u"--width takes 950, 990 or 1920, not "_qs + inv.value(u"--width"_qs));
    }
    if (inv.words.size() > 1)
        return o.usage(u"check takes one file (or - for standard input)"_qs);
    // With no word given, value() falls back to standard input.
    const QString path = inv.words.value(0, kStandardInput);

    QByteArray bytes;
    bool whole = true;
    QString error;
    // An input that cannot be read counts as a usage error, exit 2, and not as a refused snippet,
    // exit 1.
    if (!readBytes(path, kMaxBytes, &bytes, &whole, &error))
        return o.usage(error);
    const check::Snippet snippet = check::read(bytes);
    if (inv.has(u"--fix"_qs)) {
        // Mending a cut text would print code without its end, which could then replace the full
        // file. So it is refused before anything reaches standard output, with --json too.
        if (!whole)
            return o.refuse(check::tooLarge().front().message);
        return mend(o, snippet, path, width, json);
    }
    // With --json the "encoding" key says this.
    if (snippet.gbk && !json)
        o.err(inputName(path) + u" is not UTF-8; read as GBK"_qs);
    // A cut text is never checked, since its missing end could raise false findings; the findings
    // of tooLarge() stand in for the result and take the same path to output and status.
    const QList<check::Finding> findings = whole ? check::run(snippet.text, width) : check::tooLarge();

    if (json) {
        QJsonArray list;
        for (const check::Finding& f : findings)
            list.append(toJson(f));
        o.outJson(QJsonObject{{u"encoding"_qs, snippet.gbk ? u"GBK"_qs : u"UTF-8"_qs},
                              {u"width"_qs, width},
                              {u"findings"_qs, list}});
    } else {
        for (const check::Finding& f : findings)
            o.outLine(findingLine(f));
    }
    return check::hasErrors(findings) ? kRefused : kOk;
}

} // namespace

// A const object at namespace scope is private to its source file unless declared extern first;
// without this line the table in Cli.cpp would not link.
extern const Command checkCommand;
// The first list holds options that take a value, the second those that take none. parse() relies
// on this split, and an option in neither list nor among the common ones ends as a usage error
// before checkCommandRun is called.
const Command checkCommand{
    u"check"_qs, {u"--width"_qs}, {u"--json"_qs, u"--fix"_qs},
    u"vorlik-cli check [FILE|-] [--json] [--width 950|990|1920]\nvorlik-cli check --fix [FILE|-] [--json] [--width 950|990|1920]"_qs,
    u"  check          the snippet check of FILE (or standard input): one `line:column: 严重度: message`\n"
    "                 per finding, exit 1 with any 错误; --width is the module the code goes into (950 by\n"
    "                 default); --json: the findings as JSON; --fix: every fix applied at once, the mended\n"
    "                 code on standard output, what changed and what is left on standard error (exit 1\n"
    "                 while an 错误 is left)\n"_qs,
    checkCommandRun};

} // namespace vorlik::cli
