// vorlik-cli slice: a long detail picture (or several stitched) cut into slices with the page that
// stacks them, as 详情长图切片 exports them.

#include "cli/Command.h"
#include "cli/Files.h"
#include "webtools/slicer/DetailSlicer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace vorlik::cli {
namespace {

using namespace vorlik::slicer;

std::optional<int> number(const Invocation& inv, const QString& option, int low, int high, int fallback) {
    if (!inv.given(option))
        return fallback;
    bool ok = false;
    const int value = inv.value(option).toInt(&ok);
    return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

QString kilobytes(qint64 bytes) {
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

int slice(Invocation& inv) {
    const Output& o = inv.out;
    SlicerSettings settings;
    settings.files = inv.words;

    if (inv.given(u"--width"_qs)) {
        const QString w = inv.value(u"--width"_qs);
        bool ok = false;
        settings.width = w == u"own" ? 0 : w.toInt(&ok);
        if (w != u"own" && (!ok || std::find(std::begin(kWidths), std::end(kWidths), settings.width) == std::end(kWidths) ||
                            settings.width == 0))
            return o.usage(u"--width takes 750, 790, 950, 990, 1920 or own (the first picture's width), not "_qs + w);
    }
    const auto max = number(inv, u"--max-height"_qs, kMinMaxHeight, kMaxMaxHeight, kDefaultMaxHeight);
    if (!max)
        return o.usage(u"--max-height takes a whole number of pixels from 100 to 5000, not "_qs + inv.value(u"--max-height"_qs));
    settings.maxHeight = *max;
    const auto quality = number(inv, u"--quality"_qs, 1, 100, kDefaultQuality);
    if (!quality)
        return o.usage(u"--quality takes a whole number from 1 to 100, not "_qs + inv.value(u"--quality"_qs));
    settings.output.quality = *quality;
    settings.output.png = inv.has(u"--png"_qs);
    if (inv.given(u"--cuts"_qs)) {
        settings.cuts = DetailSlicer::parseCuts(inv.value(u"--cuts"_qs));
        if (!settings.cuts || settings.cuts->isEmpty())
            return o.usage(u"--cuts takes rows of the long picture separated by commas, not "_qs + inv.value(u"--cuts"_qs));
    }
    if (!inv.given(u"--out"_qs) || inv.value(u"--out"_qs).isEmpty())
        return o.usage(u"slice needs --out FOLDER, the folder that gets images/ and index.html"_qs);
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(inv.value(u"--out"_qs)));

    if (settings.files.isEmpty())
        return o.refuse(u"请给出至少一张图片（PNG、JPEG、WebP、BMP）"_qs);
    // A script gets all of its pictures or nothing: a file that cannot be used stops the run.
    QList<PictureFile> files;
    for (const QString& f : std::as_const(settings.files)) {
        files.append(probe(f));
        if (!files.last().error.isEmpty())
            return o.refuse(files.last().error);
    }
    if (const QString over = budgetRefusal(files, settings.width); !over.isEmpty())
        return o.refuse(over);
    if (inv.given(u"--areas"_qs)) {
        QString text, error;
        if (const int status = readText(inv.value(u"--areas"_qs), o, &text); status != kOk)
            return status;
        const auto areas = hotspot::HotSpotMap::readAreas(text, &error);
        if (!areas)
            return o.refuse(inputName(inv.value(u"--areas"_qs)) + u": "_qs + error);
        settings.areas = *areas;
    }
    const QFileInfo out(folder);
    if (out.exists() && !out.isDir())
        return o.refuse(u"“"_qs + QDir::toNativeSeparators(folder) + u"”不是文件夹"_qs);
    if (out.isDir() && !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) &&
        !inv.has(u"--force"_qs))
        return o.refuse(u"文件夹“"_qs + QDir::toNativeSeparators(folder) +
                        u"”不是空的；要替换其中的切片和 index.html，请加 --force"_qs);

    settings.output.title = QFileInfo(settings.files.first()).completeBaseName();
    SlicePlan plan;
    if (auto refusal = DetailSlicer::plan(settings, &plan))
        return o.refuse(refusal->messages.value(0).text);
    if (!plan.picture.problems.isEmpty())
        return o.refuse(plan.picture.problems.join(u'\n'));

    const ExportResult result = exportSlices(plan.picture.image, plan.slices, folder, settings.output, true);
    if (!result.ok())
        return o.refuse(result.error);

    const QImage& image = plan.picture.image;
    if (inv.has(u"--json"_qs)) {
        QJsonArray cuts, slices;
        for (const Cut& c : plan.cuts)
            cuts.append(QJsonObject{{u"row"_qs, c.row}, {u"throughContent"_qs, c.throughContent}});
        for (const SliceFile& f : result.files)
            slices.append(QJsonObject{{u"file"_qs, f.name},
                                      {u"top"_qs, f.top},
                                      {u"height"_qs, f.height},
                                      {u"bytes"_qs, f.bytes},
                                      {u"tooLarge"_qs, f.tooLarge()}});
        o.outJson(QJsonObject{{u"width"_qs, image.width()},
                              {u"height"_qs, image.height()},
                              {u"folder"_qs, QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath())},
                              {u"cuts"_qs, cuts},
                              {u"slices"_qs, slices},
                              {u"html"_qs, result.html}});
        return kOk;
    }
    QStringList rows;
    for (const Cut& c : plan.cuts)
        rows.append(QString::number(c.row) + (c.throughContent ? u"（穿过内容）"_qs : QString()));
    o.err(QStringLiteral("长图 %1×%2 像素，%3 片，切线：%4")
              .arg(image.width())
              .arg(image.height())
              .arg(result.files.size())
              .arg(rows.isEmpty() ? u"无"_qs : rows.join(u',')));
    for (const SliceFile& f : result.files)
        o.err(QStringLiteral("%1  %2–%3  高 %4  %5%6")
                  .arg(f.name)
                  .arg(f.top)
                  .arg(f.top + f.height)
                  .arg(f.height)
                  .arg(kilobytes(f.bytes), f.tooLarge() ? u"  超过 3MB，图片空间不能上传"_qs : QString()));
    o.out(result.html);
    if (o.outIsTerminal())
        o.out(u"\n"_qs);
    return kOk;
}

} // namespace

extern const Command sliceCommand;
const Command sliceCommand{
    u"slice"_qs,
    {u"--width"_qs, u"--max-height"_qs, u"--quality"_qs, u"--areas"_qs, u"--out"_qs, u"--cuts"_qs},
    {u"--png"_qs, u"--force"_qs, u"--json"_qs},
    u"vorlik-cli slice PICTURE... --out FOLDER [--width W] [--max-height H] [--quality Q] [--png] [--areas FILE]\n"
    "                 [--cuts ROW,ROW,...] [--force] [--json]"_qs,
    u"  slice          pictures stitched top to bottom into one long picture, cut where a row is one plain colour\n"
    "                 (at most --max-height, 1500 by default, 100-5000), written to FOLDER as images/01.jpg ...\n"
    "                 (--quality, 90 by default; --png) and index.html; the slice code on standard output, the\n"
    "                 cuts and slice sizes on standard error. --width 750|790|950|990|1920|own (the first\n"
    "                 picture's own by default); --cuts sets the cut rows by hand; --areas FILE: hot-spot areas\n"
    "                 as for 图片热区, split where a cut crosses them; --force replaces the slices of a folder\n"
    "                 that is not empty; --json: cuts, slices and code as JSON on standard output\n"_qs,
    slice};

} // namespace vorlik::cli
