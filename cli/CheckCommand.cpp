// vorlik-cli check: the snippet check of a file or of standard input.

#include "check/Check.h"
#include "cli/Command.h"
#include "cli/Files.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vorlik::cli {
namespace {

// Past this many bytes a file cannot hold a snippet the check takes; the rest is never read.
constexpr qsizetype kMaxBytes = check::kMaxCharacters * 4;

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

int checkCommandRun(Invocation& inv) {
    const Output& o = inv.out;
    const bool json = inv.has(u"--json"_qs);
    int width = 950;
    if (inv.given(u"--width"_qs)) {
        bool ok = false;
        width = inv.value(u"--width"_qs).toInt(&ok);
        if (!ok || std::find(std::begin(check::kModuleWidths), std::end(check::kModuleWidths), width) ==
                       std::end(check::kModuleWidths))
            return o.usage(u"--width takes 950, 990 or 1920, not "_qs + inv.value(u"--width"_qs));
    }
    if (inv.words.size() > 1)
        return o.usage(u"check takes one file (or - for standard input)"_qs);
    const QString path = inv.words.value(0, kStandardInput);

    QByteArray bytes;
    bool whole = true;
    QString error;
    if (!readBytes(path, kMaxBytes, &bytes, &whole, &error))
        return o.usage(error);
    const check::Snippet snippet = check::read(bytes);
    if (snippet.gbk && !json)
        o.err(inputName(path) + u" is not UTF-8; read as GBK"_qs);
    const QList<check::Finding> findings = whole ? check::run(snippet.text, width) : check::tooLarge();

    if (json) {
        QJsonArray list;
        for (const check::Finding& f : findings)
            list.append(toJson(f));
        o.outJson(QJsonObject{{u"encoding"_qs, snippet.gbk ? u"GBK"_qs : u"UTF-8"_qs},
                              {u"width"_qs, width},
                              {u"findings"_qs, list}});
    } else {
        for (const check::Finding& f : findings) {
            QString line = QStringLiteral("%1:%2: %3: %4").arg(f.line).arg(f.column).arg(check::severityText(f.severity), f.message);
            if (!f.fix.isEmpty())
                line += u"（改为：" + f.fix + u"）";
            o.outLine(line);
        }
    }
    return check::hasErrors(findings) ? kRefused : kOk;
}

} // namespace

extern const Command checkCommand;
const Command checkCommand{
    u"check"_qs, {u"--width"_qs}, {u"--json"_qs}, u"vorlik-cli check [FILE|-] [--json] [--width 950|990|1920]"_qs,
    u"  check          the snippet check of FILE (or standard input): one `line:column: 严重度: message`\n"
    "                 per finding, exit 1 with any 错误; --width is the module the code goes into (950 by\n"
    "                 default); --json: the findings as JSON\n"_qs,
    checkCommandRun};

} // namespace vorlik::cli
