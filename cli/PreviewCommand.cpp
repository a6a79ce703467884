// vorlik-cli preview: the snippet `generate` gives, drawn on a shop page as a PNG picture.

#include "cli/Command.h"
#include "cli/Files.h"
#include "cli/Generation.h"
#include "ui/WebEngine.h"
#include "ui/WebEngineModule.h"
#include "preview/live/LivePreview.h"
#include "preview/live/PreviewDocument.h"
#include "tools/ToolTable.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <functional>

namespace vorlik::cli {
namespace {

// The column width the tool's form asks for with the given values (the window's own default otherwise).
// The values go into a copy of the form, not into a window: nothing the window would say is raised twice.
int toolWidth(const tools::HeadlessTool& tool, const QStringList& assignments) {
    FormState state = tool.probe().formState();
    for (const QString& a : assignments) {
        const qsizetype eq = a.indexOf(u'=');
        QString ignored;
        if (eq > 0 && !a.mid(eq + 1).startsWith(u'@'))
            state.assign(a.left(eq), a.mid(eq + 1), &ignored);
    }
    return preview::LivePreview::widthFor(state);
}

// Draws snippets on the preview's shop page with the engine module, opened at the first picture. A page
// taller than a picture can be is cut, and `say` is told so.
class Painter {
public:
    Painter(int width, std::function<void(const QString&)> say) : m_width(width), m_say(std::move(say)) {}

    // Draws `snippet` and writes the picture to `path` as PNG; returns why it failed, empty when it did not.
    QString paint(const QString& snippet, const QString& path) {
        QString error;
        if (!m_engine && !(m_engine = web::openEngineNow(&error)))
            return error;
        QImage picture;
        int fullHeight = 0;
        if (!m_engine->drawDocument(preview::previewDocument(snippet, m_width), preview::previewBaseUrl(),
                                    preview::viewWidthFor(m_width), &picture, &error, &fullHeight))
            return error;
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
            return u"cannot write "_qs + path + u": the picture could not be encoded"_qs;
        error = writeFile(path, png);
        if (error.isEmpty() && fullHeight > picture.height())
            m_say(QStringLiteral("%1: the page is %2 px tall; the picture shows its first %3 px")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(fullHeight)
                      .arg(picture.height()));
        return error;
    }

private:
    int m_width;
    std::function<void(const QString&)> m_say;
    web::WebEngineModule* m_engine = nullptr;
};

int preview(Invocation& inv) {
    const Output& o = inv.out;
    if (inv.words.isEmpty())
        return o.usage(u"name a tool"_qs);
    const QString png = inv.value(u"--png"_qs), csv = inv.value(u"--csv"_qs), out = inv.value(u"--out"_qs);
    const QString widthText = inv.value(u"--width"_qs);
    const QStringList assignments = inv.words.mid(1);
    const tools::ToolEntry* entry = toolNamed(inv, inv.words.first());
    if (!entry)
        return kUsage;
    const tools::Facts& facts = entry->facts;
    if (facts.shows == tools::Shows::Nothing)
        return o.usage(inv.words.first() + u" makes no snippet to preview"_qs);
    if (png.isEmpty() == csv.isEmpty())
        return o.usage(u"give either --png FILE or --csv FILE --out DIR"_qs);
    if (!csv.isEmpty() && out.isEmpty())
        return o.usage(u"--csv needs --out DIR for the pictures"_qs);
    if (csv.isEmpty() && !out.isEmpty())
        return o.usage(u"--out goes with --csv"_qs);
    // A tool whose preview is a box's text: its action writes a page for the browser, the code it shows is
    // the box's value.
    const QString box = facts.shows == tools::Shows::BoxText ? facts.shownBox.toString() : QString();
    if (!box.isEmpty() && !csv.isEmpty())
        return o.usage(entry->caption + u" shows the code given as "_qs + box + u"=...; it takes --png"_qs);
    int width = 0;
    if (!widthText.isEmpty()) {
        width = widthText.toInt();
        if (width != 950 && width != 990 && width != 1920)
            return o.usage(u"--width is 950, 990 or 1920"_qs);
    }
    tools::HeadlessTool tool(*entry, inv.services, sinkFor(o));
    if (!width)
        width = toolWidth(tool, assignments);
    Painter painter(width, [&o](const QString& note) { o.err(note); });
    auto paint = [&](const QString& snippet) {
        if (const QString error = painter.paint(snippet, png); !error.isEmpty())
            return o.refuse(error);
        return int(kOk);
    };

    if (!box.isEmpty()) {
        QString code;
        for (const QString& a : assignments) {
            if (!a.startsWith(box + u'='))
                continue;
            code = a.mid(box.size() + 1);
            if (code.startsWith(u'@'))
                if (const int status = readText(code.mid(1), o, &code); status != kOk)
                    return status;
        }
        if (code.isEmpty())
            return o.refuse(u"请输入预览内容"_qs);
        return paint(code);
    }

    // The snippets are what `generate` gives for the same words: same messages, same refusals.
    Plan plan;
    if (const int status = makePlan(inv, tool, csv, &plan); status != kOk)
        return status;
    if (csv.isEmpty()) {
        tools::HeadlessTool::Run run;
        runOnce(tool, plan, &run);
        const Verdict verdict = judge(run, {inv.server}, [&o](const QString& m) { o.err(m); });
        switch (verdict.kind) {
        case Verdict::Problem:
            return o.usage(verdict.text);
        case Verdict::Refused:
            return kRefused;
        case Verdict::Nothing:
            return paint({});
        case Verdict::Delivered:
            for (const QString& note : run.outcome->notes)
                o.err(note);
            return paint(verdict.text);
        }
    }
    if (!QDir().mkpath(out))
        return o.usage(u"cannot make the folder "_qs + out);
    tool.reuseWindow();
    Batch batch(tool, inv, {inv.server}, {out, u".png"_qs, u"picture"_qs, [&](const QString& text, const QString& path) {
                    return painter.paint(text, path);
                }});
    return batch.run(plan);
}

} // namespace

extern const Command previewCommand;
const Command previewCommand{
    u"preview"_qs,
    {u"--png"_qs, u"--csv"_qs, u"--out"_qs, u"--width"_qs, u"--button"_qs, u"--areas"_qs, u"--mode"_qs},
    {},
    u"vorlik-cli preview TOOL [--button NAME] [--width 950|990|1920] NAME=VALUE ... --png FILE\n"
    "vorlik-cli preview TOOL --csv FILE --out DIR [--button NAME] [--width 950|990|1920] [NAME=VALUE ...]"_qs,
    u"  preview        the snippet `generate` gives for the same arguments, drawn on a shop page (its full\n"
    "                 height) and written as PNG to --png FILE; with --csv FILE --out DIR one picture per\n"
    "                 row, DIR/ROW.png (or DIR/NAME.png). --width is the page's column: 950 (Taobao), 990\n"
    "                 (Tmall) or 1920 (full screen); the tool's own width by default\n"_qs,
    preview};

} // namespace vorlik::cli
