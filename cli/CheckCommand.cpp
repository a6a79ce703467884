#include "cli/CheckCommand.h"

#include "check/Check.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace vorlik::cli {
namespace {

// Past this many bytes a file cannot hold a snippet the check takes; the rest is never read.
constexpr qsizetype kMaxBytes = check::kMaxCharacters * 4;

struct Input {
    QByteArray bytes;
    bool whole = true; // false: the input went on past kMaxBytes
};

bool readInput(const QString& path, Input* input, QString* error) {
    QFile file;
    const bool standardInput = path == u"-";
    const bool opened = standardInput ? file.open(stdin, QIODevice::ReadOnly) : (file.setFileName(path),
                                                                                 file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = u"cannot read "_qs + path + u": "_qs + file.errorString();
        return false;
    }
    input->bytes = file.read(kMaxBytes + 1);
    if (input->bytes.size() > kMaxBytes) {
        input->bytes.truncate(kMaxBytes);
        input->whole = false;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = u"cannot read "_qs + path + u": "_qs + file.errorString();
        return false;
    }
    return true;
}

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

} // namespace

int check(QStringList args, const Output& o) {
    auto usage = [&](const QString& error) { return o.usage(error); };
    const bool json = args.removeAll(u"--json"_qs) > 0;
    int width = 950;
    if (const qsizetype at = args.indexOf(u"--width"_qs); at >= 0) {
        if (at + 1 >= args.size())
            return usage(u"--width needs 950, 990 or 1920"_qs);
        bool ok = false;
        width = args[at + 1].toInt(&ok);
        if (!ok || std::find(std::begin(check::kModuleWidths), std::end(check::kModuleWidths), width) ==
                       std::end(check::kModuleWidths))
            return usage(u"--width takes 950, 990 or 1920, not "_qs + args[at + 1]);
        args.remove(at, 2);
    }
    for (const QString& a : std::as_const(args))
        if (a.startsWith(u"--"))
            return usage(u"check: unknown option "_qs + a);
    if (args.size() > 1)
        return usage(u"check takes one file (or - for standard input)"_qs);
    const QString path = args.isEmpty() ? u"-"_qs : args.first();

    Input input;
    QString error;
    if (!readInput(path, &input, &error))
        return usage(error);
    const check::Snippet snippet = check::read(input.bytes);
    if (snippet.gbk && !json)
        o.err((path == u"-" ? u"standard input"_qs : path) + u" is not UTF-8; read as GBK"_qs);
    const QList<check::Finding> findings =
        input.whole ? check::run(snippet.text, width) : check::tooLarge();

    if (json) {
        QJsonArray list;
        for (const check::Finding& f : findings)
            list.append(toJson(f));
        const QJsonObject document{{u"encoding"_qs, snippet.gbk ? u"GBK"_qs : u"UTF-8"_qs},
                                   {u"width"_qs, width},
                                   {u"findings"_qs, list}};
        o.out(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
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

} // namespace vorlik::cli
