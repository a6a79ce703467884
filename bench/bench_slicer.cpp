// The long-picture slicer on a 790 × 30,000 detail picture (JPEG): finding the cuts, and the whole cut into
// JPEG slices at quality 90 (read, cut, encode, write) beside ImageMagick cutting the same file at fixed
// heights (`convert -crop 790x1500 +repage -quality 90`), pair by pair in the same run. Needs Debian's
// imagemagick (/usr/bin/convert); without it the pairing is skipped.
#include "webtools/slicer/SliceCuts.h"
#include "webtools/slicer/SliceExport.h"
#include "webtools/slicer/SlicePictures.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using namespace vorlik::slicer;

const QString kConvert = QStringLiteral("/usr/bin/convert");

// A detail page as a designer makes one: photographs (gradients with detail), blocks of text lines and
// plain bands between them, 790 wide and 30,000 tall.
QImage detailPage() {
    QImage image(790, 30000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QRandomGenerator rng(11);
    int y = 0;
    for (int block = 0; y < 30000; ++block) {
        const int height = 300 + int(rng.bounded(900));
        if (block % 2 == 0) {
            QLinearGradient g(0, y, 790, y + height);
            g.setColorAt(0, QColor::fromHsv(int(rng.bounded(360)), 120, 200));
            g.setColorAt(1, QColor::fromHsv(int(rng.bounded(360)), 200, 120));
            p.fillRect(0, y, 790, height, g);
            for (int k = 0; k < 60; ++k)
                p.drawEllipse(QPoint(int(rng.bounded(790)), y + int(rng.bounded(height))), 20 + int(rng.bounded(60)),
                              20 + int(rng.bounded(60)));
        } else {
            // Lines of "characters": strokes of a glyph's size, so the bench needs no fonts.
            for (int line = y + 20; line < y + height - 30; line += 28)
                for (int x = 40; x < 740; x += 16)
                    for (int k = 0; k < 3; ++k)
                        p.fillRect(x + int(rng.bounded(12)), line + int(rng.bounded(14)), 2 + int(rng.bounded(8)), 2,
                                   QColor(30, 30, 30));
        }
        y += height + 20 + int(rng.bounded(40)); // the plain band after the block
    }
    p.end();
    return image;
}

const QString& pictureFile() {
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(QStringLiteral("detail.jpg"));
        detailPage().save(path, "JPEG", 92);
        return path;
    }();
    return file;
}

// Ours, whole: read the file, find the cuts, encode and write the slices and the page.
double sliceOnce(const QString& folder) {
    QElapsedTimer t;
    t.start();
    const LongPicture picture = stitch({pictureFile()}, 0);
    const QList<Slice> slices = slicesOf(picture.image.height(), rowsOf(autoCuts(picture.image, 1500)));
    const ExportResult r = exportSlices(picture.image, slices, folder, ExportSettings{false, 90, {}}, true);
    if (!r.ok())
        qFatal("export failed: %s", qPrintable(r.error));
    return t.nsecsElapsed() / 1e9;
}

// Debian's policy for ImageMagick stops at 16,000 rows and 256 MiB of pixel cache; raised for this
// picture (in memory, as ours is), through a policy file of the bench's own.
const QString& magickPolicy() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QFile policy(dir.filePath(QStringLiteral("policy.xml")));
        policy.open(QIODevice::WriteOnly);
        policy.write("<policymap>\n"
                     "  <policy domain=\"resource\" name=\"height\" value=\"64KP\"/>\n"
                     "  <policy domain=\"resource\" name=\"area\" value=\"1GP\"/>\n"
                     "  <policy domain=\"resource\" name=\"memory\" value=\"2GiB\"/>\n"
                     "  <policy domain=\"resource\" name=\"map\" value=\"4GiB\"/>\n"
                     "</policymap>\n");
        return dir.path();
    }();
    return path;
}

double magickOnce(const QString& folder) {
    QDir().mkpath(folder);
    QElapsedTimer t;
    t.start();
    QProcess convert;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MAGICK_CONFIGURE_PATH"), magickPolicy());
    convert.setProcessEnvironment(env);
    convert.start(kConvert, {pictureFile(), QStringLiteral("-crop"), QStringLiteral("790x1500"), QStringLiteral("+repage"),
                             QStringLiteral("-quality"), QStringLiteral("90"), QDir(folder).filePath(QStringLiteral("%02d.jpg"))});
    if (!convert.waitForFinished(120000) || convert.exitCode() != 0)
        qFatal("convert failed: %s", convert.readAllStandardError().constData());
    return t.nsecsElapsed() / 1e9;
}

void FindCuts(benchmark::State& state) {
    const LongPicture picture = stitch({pictureFile()}, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(autoCuts(picture.image, 1500));
    state.counters["cuts"] = double(autoCuts(picture.image, 1500).size());
}
BENCHMARK(FindCuts)->Unit(benchmark::kMillisecond);

// Every row's answer, which the window keeps for snapping.
void QuietRowsOfTheWholePicture(benchmark::State& state) {
    const LongPicture picture = stitch({pictureFile()}, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(quietRows(picture.image));
}
BENCHMARK(QuietRowsOfTheWholePicture)->Unit(benchmark::kMillisecond);

// One pair per iteration, ours first then ImageMagick's, each into a fresh folder; the ratio is the
// median of the pairs' ratios, so a drift of the machine's speed cancels.
void SliceBesideImageMagick(benchmark::State& state) {
    if (!QFileInfo(kConvert).isExecutable()) {
        state.SkipWithError("no /usr/bin/convert (Debian's imagemagick)");
        return;
    }
    std::vector<double> ours, theirs, ratios;
    for (auto _ : state) {
        QTemporaryDir a, b;
        const double o = sliceOnce(a.filePath(QStringLiteral("out")));
        const double m = magickOnce(b.filePath(QStringLiteral("out")));
        state.SetIterationTime(o);
        ours.push_back(o);
        theirs.push_back(m);
        ratios.push_back(o / m);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["ours_s"] = median(ours);
    state.counters["magick_s"] = median(theirs);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(SliceBesideImageMagick)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// The window's thread while an export runs on a worker: the longest wait of a 16 ms timer, the frame
// interval a window paints at.
void UiThreadDuringExport(benchmark::State& state) {
    const LongPicture picture = stitch({pictureFile()}, 0);
    const QList<Slice> slices = slicesOf(picture.image.height(), rowsOf(autoCuts(picture.image, 1500)));
    double worst = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            const ExportResult r =
                exportSlices(picture.image, slices, dir.filePath(QStringLiteral("out")), ExportSettings{false, 90, {}}, true);
            if (!r.ok())
                qFatal("export failed: %s", qPrintable(r.error));
            done = true;
        });
        QElapsedTimer since;
        since.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, since.nsecsElapsed() / 1e6);
            since.restart();
            if (done)
                QCoreApplication::exit();
        });
        tick.start(16);
        QCoreApplication::exec();
        worker.join();
    }
    state.counters["worst_tick_ms"] = worst;
}
BENCHMARK(UiThreadDuringExport)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
