#include "cli/PreviewCommand.h"

#include "app/ToolLauncher.h"
#include "framework/Gbk.h"
#include "framework/ui/ToolWindow.h"
#include "preview/CodePreview.h"
#include "preview/live/LivePreview.h"
#include "preview/live/PreviewPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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

// The column width the tool's form asks for with the given values (the window's own default).
int toolWidth(const app::ToolEntry& tool, Services& services, const QStringList& assignments) {
    std::unique_ptr<ToolWindow> window = invisibleWindow(tool, services);
    for (const QString& a : assignments) {
        const qsizetype eq = a.indexOf(u'=');
        QString ignored;
        if (eq > 0 && !a.mid(eq + 1).startsWith(u'@'))
            window->enter(a.left(eq), a.mid(eq + 1), &ignored);
    }
    return preview::LivePreview::widthFor(*window);
}

} // namespace

int preview(Invocation& inv) {
    const Output& o = inv.out;
    Services& services = inv.services;
    if (inv.words.isEmpty())
        return o.usage(u"name a tool"_qs);
    const QString png = inv.value(u"--png"_qs), csv = inv.value(u"--csv"_qs), out = inv.value(u"--out"_qs);
    const QString widthText = inv.value(u"--width"_qs);
    const QStringList assignments = inv.words.mid(1);
    // What goes on to `generate`: its options first, then `--` so that no value is read as an option.
    QStringList options;
    for (const QString& name : {u"--button"_qs, u"--areas"_qs})
        if (inv.values.contains(name))
            options << name << inv.value(name);
    const app::ToolEntry* tool = toolNamed(inv, inv.words.first());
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
    int width = 0;
    if (!widthText.isEmpty()) {
        width = widthText.toInt();
        if (width != 950 && width != 990 && width != 1920)
            return o.usage(u"--width is 950, 990 or 1920"_qs);
    }
    if (!width)
        width = toolWidth(*tool, services, assignments);

    // The snippets are what `generate` gives: same messages, same refusals.
    QTemporaryDir snippets;
    if (!snippets.isValid())
        return o.usage(u"cannot make a temporary folder"_qs);
    QByteArray generated;
    Streams capture{[&](const QByteArray& b) { generated += b; }, o.streams().err};
    const QStringList generate = QStringList{u"generate"_qs} + options + QStringList{u"--"_qs, tool->caption.toString()};
    if (csv.isEmpty() && tool->caption == u"代码预览器") {
        // Its action writes a page for the browser; the code it shows is its box's value.
        for (const QString& a : assignments)
            if (a.startsWith(preview::CodePreview::kBox + u'=')) {
                QString value = a.mid(preview::CodePreview::kBox.size() + 1);
                if (value.startsWith(u'@')) {
                    QFile file(value.mid(1));
                    if (!file.open(QIODevice::ReadOnly))
                        return o.usage(u"cannot read "_qs + value.mid(1) + u": "_qs + file.errorString());
                    value = QString::fromUtf8(file.readAll());
                }
                generated = value.toUtf8();
            }
        if (generated.isEmpty()) {
            o.err(u"请输入预览内容"_qs);
            return kRefused;
        }
    } else if (csv.isEmpty()) {
        const int status = run(generate + assignments, services, capture);
        if (status != kOk)
            return status;
    }

    if (csv.isEmpty()) {
        QImage picture;
        QString error;
        if (preview::drawPreview(QString::fromUtf8(generated), width, &picture, &error) &&
            writePicture(picture, png, &error))
            return kOk;
        o.err(error);
        return kRefused;
    }

    if (!QDir().mkpath(out))
        return o.usage(u"cannot make the folder "_qs + out);
    const int status = run(QStringList{u"generate"_qs, u"--csv"_qs, csv, u"--out"_qs, snippets.path()} + options +
                               QStringList{u"--"_qs, tool->caption.toString()} + assignments,
                           services, capture);
    if (status == kUsage)
        return status;
    bool failed = status != kOk;
    const QFileInfoList files = QDir(snippets.path()).entryInfoList({u"*.html"_qs}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        QFile file(f.filePath());
        QImage picture;
        QString error;
        if (!file.open(QIODevice::ReadOnly) ||
            !preview::drawPreview(QString::fromUtf8(file.readAll()), width, &picture, &error) ||
            !writePicture(picture, QDir(out).filePath(f.completeBaseName() + u".png"_qs), &error)) {
            o.err(f.completeBaseName() + u": "_qs + (error.isEmpty() ? file.errorString() : error));
            failed = true;
        }
    }
    return failed ? kRefused : kOk;
}

} // namespace vorlik::cli
