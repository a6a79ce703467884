#include "cli/PreviewCommand.h"

#include "framework/ui/ToolWindow.h"
#include "framework/ui/WebEngine.h"
#include "framework/ui/WebEngineModule.h"
#include "preview/CodePreview.h"
#include "preview/live/LivePreview.h"
#include "preview/live/PreviewDocument.h"
#include "tools/ToolTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>

namespace vorlik::cli {
namespace {

bool writePicture(const QImage& picture, const QString& path, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        *error = u"cannot write "_qs + path + u": "_qs + file.errorString();
        return false;
    }
    return true;
}

// The column width the tool's form asks for with the given values (the window's own default otherwise).
// The values go into a copy of the form, not into a window: nothing the window would say is raised twice.
int toolWidth(const tools::ToolEntry& tool, Services& services, const Output& out, const QStringList& assignments) {
    FormState state = invisibleWindow(tool, services, out)->formState();
    for (const QString& a : assignments) {
        const qsizetype eq = a.indexOf(u'=');
        QString ignored;
        if (eq > 0 && !a.mid(eq + 1).startsWith(u'@'))
            state.assign(a.left(eq), a.mid(eq + 1), &ignored);
    }
    return preview::LivePreview::widthFor(state);
}

// Draws `snippet` on the preview's shop page with the engine module.
bool draw(web::WebEngineModule& engine, const QString& snippet, int width, QImage* picture, QString* error) {
    return engine.drawDocument(preview::previewDocument(snippet, width), preview::previewBaseUrl(),
                               preview::viewWidthFor(width), picture, error);
}

} // namespace

int preview(Invocation& inv) {
    const Output& o = inv.out;
    if (inv.words.isEmpty())
        return o.usage(u"name a tool"_qs);
    const QString png = inv.value(u"--png"_qs), csv = inv.value(u"--csv"_qs), out = inv.value(u"--out"_qs);
    const QString widthText = inv.value(u"--width"_qs);
    const QStringList assignments = inv.words.mid(1);
    const tools::ToolEntry* tool = toolNamed(inv, inv.words.first());
    if (!tool)
        return kUsage;
    if (!preview::LivePreview::makesSnippet(tool->caption))
        return o.usage(inv.words.first() + u" makes no snippet to preview"_qs);
    if (png.isEmpty() == csv.isEmpty())
        return o.usage(u"give either --png FILE or --csv FILE --out DIR"_qs);
    if (!csv.isEmpty() && out.isEmpty())
        return o.usage(u"--csv needs --out DIR for the pictures"_qs);
    if (csv.isEmpty() && !out.isEmpty())
        return o.usage(u"--out goes with --csv"_qs);
    const bool codePreview = tool->caption == u"代码预览器";
    if (codePreview && !csv.isEmpty())
        return o.usage(u"代码预览器 shows the code given as "_qs + preview::CodePreview::kBox + u"=...; it takes --png"_qs);
    int width = 0;
    if (!widthText.isEmpty()) {
        width = widthText.toInt();
        if (width != 950 && width != 990 && width != 1920)
            return o.usage(u"--width is 950, 990 or 1920"_qs);
    }
    if (!width)
        width = toolWidth(*tool, inv.services, inv.out, assignments);

    // The snippets are what `generate` gives for the same words: same messages, same refusals. What it
    // says goes on to standard error, but for its summary line, which names the folder its snippets went
    // to (a temporary one here): the pictures get a summary of their own.
    QTemporaryDir snippets;
    if (!snippets.isValid())
        return o.usage(u"cannot make a temporary folder"_qs);
    QByteArray generated, said;
    const Streams capture{[&](const QByteArray& b) { generated += b; }, [&](const QByteArray& b) { said += b; }};
    const Output generateOut(capture, false);
    QHash<QString, QString> values;
    for (const QString& name : {u"--button"_qs, u"--areas"_qs})
        if (inv.values.contains(name))
            values.insert(name, inv.value(name));
    if (!csv.isEmpty()) {
        values.insert(u"--csv"_qs, csv);
        values.insert(u"--out"_qs, snippets.path());
    }
    Invocation generateInv{u"generate"_qs, inv.words, values, {}, inv.server, false, inv.services, generateOut};

    int status = kOk;
    if (codePreview) {
        // Its action writes a page for the browser; the code it shows is its box's value.
        for (const QString& a : assignments) {
            if (!a.startsWith(preview::CodePreview::kBox + u'='))
                continue;
            QString value = a.mid(preview::CodePreview::kBox.size() + 1), error;
            if (value.startsWith(u'@') && !readTextFile(value.mid(1), &value, &error))
                return o.usage(error);
            generated = value.toUtf8();
        }
        if (generated.isEmpty()) {
            o.err(u"请输入预览内容"_qs);
            return kRefused;
        }
    } else {
        status = generate(generateInv);
    }
    int generateRefused = 0;
    const QString summaryEnd = u" written to "_qs + QDir::toNativeSeparators(snippets.path()) + u", "_qs;
    for (const QByteArray& line : said.split('\n')) {
        if (line.isEmpty())
            continue;
        const QString text = QString::fromUtf8(line);
        if (!csv.isEmpty() && text.contains(summaryEnd)) {
            static const QRegularExpression refused(u", (\\d+) refused$"_qs);
            generateRefused = refused.match(text).captured(1).toInt();
            continue;
        }
        o.streams().err(line + '\n');
    }
    if (status == kUsage || (csv.isEmpty() && status != kOk))
        return status;

    QString error;
    web::WebEngineModule* engine = web::openEngineNow(&error);
    if (!engine) {
        o.err(error);
        return kRefused;
    }
    if (csv.isEmpty()) {
        QImage picture;
        if (draw(*engine, QString::fromUtf8(generated), width, &picture, &error) && writePicture(picture, png, &error))
            return kOk;
        o.err(error);
        return kRefused;
    }

    if (!QDir().mkpath(out))
        return o.usage(u"cannot make the folder "_qs + out);
    int written = 0, failed = 0;
    const QFileInfoList files = QDir(snippets.path()).entryInfoList({u"*.html"_qs}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        QFile file(f.filePath());
        QImage picture;
        error.clear();
        if (!file.open(QIODevice::ReadOnly) ||
            !draw(*engine, QString::fromUtf8(file.readAll()), width, &picture, &error) ||
            !writePicture(picture, QDir(out).filePath(f.completeBaseName() + u".png"_qs), &error)) {
            o.err(f.completeBaseName() + u": "_qs + (error.isEmpty() ? file.errorString() : error));
            ++failed;
        } else {
            ++written;
        }
    }
    o.err(QStringLiteral("%1 written to %2, %3 refused")
              .arg(written == 1 ? u"1 picture"_qs : QStringLiteral("%1 pictures").arg(written))
              .arg(QDir::toNativeSeparators(out))
              .arg(generateRefused + failed));
    return status != kOk || failed ? kRefused : kOk;
}

} // namespace vorlik::cli
