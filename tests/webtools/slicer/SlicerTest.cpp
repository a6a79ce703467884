// The long-picture slicer's logic on made pictures: bands of noise stand for text, plain bands for the
// gaps between blocks.
#include "common/Pictures.h"
#include "webtools/SliceGapRemover.h"
#include "webtools/SliceImageSwap.h"
#include "webtools/SliceLinks.h"
#include "webtools/SlicePathConverter.h"
#include "webtools/slicer/SliceCuts.h"
#include "webtools/slicer/SliceExport.h"
#include "webtools/slicer/SlicePictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gumbo.h>

#include <atomic>
#include <cmath>
#include <cstring>

using namespace vorlik;
using namespace vorlik::slicer;
using vorlik::testing::Band;
using vorlik::testing::madePicture;

namespace {

// Without a format Qt picks one from the file's suffix, and quality -1 is the format's default.
// Returning the path lets a test save a picture and pass it on in one expression.
QString save(const QImage& image, const QString& path, const char* format = nullptr, int quality = -1) {
    EXPECT_TRUE(image.save(path, format, quality)) << path.toStdString();
    return path;
}

// Reads the exported slices back from disk and puts them under one another in the order of the
// list. All slices are taken to be equally wide, since the width kept is the last one's. A slice
// that cannot be read adds no rows, so the result is too short and the comparison with the
// original fails.
QImage stacked(const QString& folder, const QList<SliceFile>& files) {
    QList<QImage> parts;
    int height = 0, width = 0;
    for (const SliceFile& f : files) {
        // One common format of four bytes a pixel, whatever the file was decoded to; the row copy
        // below depends on it.
        parts.append(QImage(QDir(folder).filePath(f.name)).convertToFormat(QImage::Format_RGB32));
        height += parts.last().height();
        width = parts.last().width();
    }
    QImage out(width, height, QImage::Format_RGB32);
    int y = 0;
    // y runs on over all the parts while r starts again in each. Rows are copied one at a time
    // through their own scan lines, so nothing is assumed about how the parts lie in memory.
    for (const QImage& p : parts)
        for (int r = 0; r < p.height(); ++r, ++y)
            std::memcpy(out.scanLine(y), p.constScanLine(r), size_t(width) * 4);
    return out;
}

// The average difference of one colour channel, on the scale of 0 to 255: if every pixel differed
// by 3 in red alone, the result would be 1.0. Both pictures must have the same size and a 32-bit
// format, because the rows are read as QRgb and b is not checked against a.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x])) +
                   std::abs(qBlue(pa[x]) - qBlue(pb[x]));
    }
    // The leading 3.0 makes the whole product a double, so a large picture cannot overflow an int
    // here.
    return sum / (3.0 * a.width() * a.height());
}

// ---------------------------------------------------------------------------------------------------
// Cuts

struct CutCase {
    // Becomes the end of the test's name, where GoogleTest accepts letters, digits and
    // underscores.
    const char* name;
    QList<Band> bands;
    int maxHeight;
    int throughContent; // cuts expected to run through content
};

class AutoCuts : public ::testing::TestWithParam<CutCase> {};

// Checks the rules of autoCuts() and not fixed rows. top is the start of the slice being checked
// and moves down to each cut in turn, so every maximum is counted from the cut before it.
TEST_P(AutoCuts, CutOnQuietRowsAndNoSliceOverTheMaximum) {
    const CutCase& c = GetParam();
    const QImage picture = madePicture(120, c.bands);
    const std::vector<bool> quiet = quietRows(picture);
    const QList<Cut> cuts = autoCuts(picture, c.maxHeight);
    EXPECT_EQ(autoCuts(quiet, c.maxHeight), cuts); // over the kept rows, the same cuts

    int top = 0, through = 0;
    for (const Cut& cut : cuts) {
        // Strictly greater, so no slice is empty and no cut lies at row 0.
        EXPECT_GT(cut.row, top);
        EXPECT_LE(cut.row - top, c.maxHeight) << "slice at " << top;
        if (cut.throughContent) {
            ++through;
            // With no quiet row to use, the slice takes the full maximum, which keeps the number
            // of slices down.
            EXPECT_EQ(cut.row, top + c.maxHeight);
            // Only when no row of the quarter above the maximum is quiet.
            for (int r = top + c.maxHeight - c.maxHeight / 4; r <= top + c.maxHeight; ++r)
                EXPECT_FALSE(quiet[size_t(r)]) << r;
        } else {
            // The cut row itself is quiet. The loop after it stops at the picture's height as
            // well, since quiet has one entry per row and the maximum may reach past the end.
            EXPECT_TRUE(quiet[size_t(cut.row)]) << cut.row;
            // The lowest quiet row: none between it and the maximum.
            for (int r = cut.row + 1; r <= top + c.maxHeight && r < picture.height(); ++r)
                EXPECT_FALSE(quiet[size_t(r)]) << r;
        }
        top = cut.row;
    }
    // The last slice ends at the picture's edge and not at a cut, so the loop has not checked it.
    // Without any cut this is the whole picture.
    EXPECT_LE(picture.height() - top, c.maxHeight);
    EXPECT_EQ(through, c.throughContent);
}

// In blocks_with_gaps the first cut falls on 499, the end of the gap at 480-499. The next search
// covers rows 874 to 999, the gap at 800-839 lies above that, and so 999 goes through content. In
// gap_a_quarter_up the search covers 375 to 500, which just takes in the gap at 375-384: cut at
// 384, then a forced one at 884. In many_slices the cuts are 148 rows apart, from 147 to 887, and
// leave 141 rows.
INSTANTIATE_TEST_SUITE_P(
    MadePictures, AutoCuts,
    ::testing::Values(
        CutCase{"blocks_with_gaps", {{200, true}, {30, false}, {250, true}, {20, false}, {300, true}, {40, false}, {180, true}}, 500, 1},
        CutCase{"gap_just_at_the_maximum", {{499, true}, {3, false}, {498, true}}, 500, 0},
        CutCase{"gap_a_quarter_up", {{375, true}, {10, false}, {600, true}, {5, false}, {100, true}}, 500, 1},
        CutCase{"text_everywhere", {{1700, true}}, 400, 4},
        CutCase{"plain_everywhere", {{1300, false}}, 300, 0},
        CutCase{"shorter_than_one_slice", {{80, true}, {5, false}, {80, true}}, 1500, 0},
        CutCase{"many_slices", {{140, true}, {8, false}, {140, true}, {8, false}, {140, true}, {8, false}, {140, true},
                                {8, false}, {140, true}, {8, false}, {140, true}, {8, false}, {140, true}}, 160, 0}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// The quiet band is rows 100 to 103. Row 98 is two rows away and moves to the band's first row,
// 106 is three away and moves to its last, while 90 is ten away and stays where it is.
TEST(Cuts, SnapToTheNearestQuietRowWithinReach) {
    const QImage picture = madePicture(60, {{100, true}, {4, false}, {100, true}});
    const std::vector<bool> quiet = quietRows(picture);
    EXPECT_EQ(snap(quiet, 98), 100);
    EXPECT_EQ(snap(quiet, 106), 103);
    EXPECT_EQ(snap(quiet, 102), 102);
    EXPECT_EQ(snap(quiet, 90), 90); // nothing quiet within reach
    // cutsAt() keeps the rows it is given and marks each by whether it is quiet: 50 is content,
    // 101 is in the band.
    EXPECT_EQ(cutsAt({50, 101}, quiet), (QList<Cut>{{50, true}, {101, false}}));
    // Sorted, without the second 20, and without rows that would leave an empty slice or lie
    // outside: for a height of 204 both 0 and 204 are dropped, as are -3 and 300.
    EXPECT_EQ(cleanRows({300, 20, 0, 20, 150, -3, 204}, 204), (QList<int>{20, 150}));
}

// The first area covers rows 80 to 229. Its parts are 20, 100 and 30 rows high, together the
// original 150, and each counts y from the top of its own slice. The second area lies wholly in
// the last slice, where row 320 becomes 320 - 300 = 20.
TEST(Cuts, AnAreaACutCrossesBecomesOnePartPerSliceWithTheSameLink) {
    const Area across{10, 80, 50, 150, u"https://item.taobao.com/item.htm?id=1"_qs, u"_blank"_qs, u"甲"_qs};
    const Area inside{0, 320, 20, 20, u"https://shop.example/"_qs, {}, {}};
    const QList<Slice> slices = slicesOf(400, {100, 200, 300}, {across, inside});
    ASSERT_EQ(slices.size(), 4);
    EXPECT_EQ(slices[0].areas, (QList<Area>{{10, 80, 50, 20, across.link, across.target, across.title}}));
    EXPECT_EQ(slices[1].areas, (QList<Area>{{10, 0, 50, 100, across.link, across.target, across.title}}));
    EXPECT_EQ(slices[2].areas, (QList<Area>{{10, 0, 50, 30, across.link, across.target, across.title}}));
    EXPECT_EQ(slices[3].areas, (QList<Area>{{0, 20, 20, 20, inside.link, {}, {}}}));
    EXPECT_EQ(slices[3].top, 300);
    EXPECT_EQ(slices[3].height, 100);
}

// ---------------------------------------------------------------------------------------------------
// Pictures in

TEST(Pictures, AHeaderClaimingAHugeSizeIsRefusedBeforeDecoding) {
    QTemporaryDir dir;
    const QString huge = dir.filePath(u"huge.png"_qs);
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(vorlik::testing::pngClaiming(100000, 100000));
    // Closed before reading, so that the bytes are on disk when QImageReader opens the file by
    // name.
    f.close();
    // The made file is good enough for its size to be read, so the refusals below come from that
    // size and not from a broken header.
    EXPECT_EQ(QImageReader(huge).size(), QSize(100000, 100000));

    const QString good = save(madePicture(790, {{50, false}}), dir.filePath(u"good.png"_qs));
    // Unlike a damaged file, which is left out, a picture over the budget refuses the whole set,
    // even beside a good one.
    const LongPicture made = stitch({good, huge}, 790);
    EXPECT_FALSE(made.ok());
    EXPECT_TRUE(made.refusal.contains(u"“huge.png” 100000×100000"_qs)) << made.refusal.toStdString();
    // 100000 × 100000 is 10,000,000,000 pixels, written as 10000.0 million.
    EXPECT_TRUE(made.refusal.contains(u"10000.0 百万像素"_qs)) << made.refusal.toStdString();
    QString error;
    // decode() makes the same check by itself, for callers that do not go through stitch().
    EXPECT_TRUE(decode(huge, &error).isNull());
    EXPECT_TRUE(error.contains(u"100000×100000"_qs)) << error.toStdString();

    // The budget counts the long picture too: a narrow picture stretched to 1920.
    const QString tall = save(QImage(100, 11000, QImage::Format_RGB32), dir.filePath(u"tall.png"_qs));
    // The file has just 1.1 million pixels, but at width 1920 it grows 19.2 times each way: 1920 ×
    // 211200 is about 405 million, over the 200 million passed here. The pixels are never set, as
    // the size alone decides.
    EXPECT_TRUE(stitch({tall}, 1920, 200'000'000).refusal.contains(u"1920×211200"_qs));
}

// Four kinds of bad file stand between two good ones: a cut JPEG, text named as a PNG, a cut PNG
// and a missing file. The good ones must come out joined as if the others had not been listed.
TEST(Pictures, DamagedFilesAreNamedAndTheOthersKept) {
    QTemporaryDir dir;
    const QImage a = madePicture(300, {{40, true}}), b = madePicture(300, {{60, false}}, 9);
    const QString first = save(a, dir.filePath(u"甲.png"_qs));
    const QString last = save(b, dir.filePath(u"乙.jpg"_qs), "JPEG", 95);
    QByteArray jpeg, png;
    {
        // The files are closed at the end of this block; their bytes are kept to make the cut
        // copies from.
        QFile j(last), p(first);
        j.open(QIODevice::ReadOnly);
        p.open(QIODevice::ReadOnly);
        jpeg = j.readAll();
        png = p.readAll();
    }
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(name);
    };
    // Two thirds of the file keeps the header, so the size can still be read and the damage shows
    // only in the picture data.
    const QString cutJpeg = write(u"cut.jpg"_qs, jpeg.left(jpeg.size() * 2 / 3));
    const QString cutPng = write(u"cut.png"_qs, png.left(png.size() / 2));
    const QString text = write(u"notes.png"_qs, "not a picture at all");
    const QString missing = dir.filePath(u"gone.png"_qs);

    const LongPicture made = stitch({first, cutJpeg, text, cutPng, missing, last}, 0);
    ASSERT_TRUE(made.ok()) << made.refusal.toStdString();
    EXPECT_EQ(made.used, (QStringList{first, last}));
    EXPECT_EQ(made.image.size(), QSize(300, 100));
    // A seam is the first row of the next picture: 40 rows of the first, then 60 of the last. The
    // bad files between them leave no seam of their own.
    EXPECT_EQ(made.seams, (QList<int>{40}));
    ASSERT_EQ(made.problems.size(), 4) << made.problems.join(u'\n').toStdString();
    const char* names[] = {"cut.jpg", "notes.png", "cut.png", "gone.png"}; // in the order of the files
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(made.problems[i].contains(QString::fromUtf8(names[i]))) << names[i];
    // A JPEG decoder can return a picture from a cut file with the missing part filled in, so
    // getting an image back does not prove that the file is whole.
    EXPECT_TRUE(made.problems[0].contains(u"不完整"_qs));
    EXPECT_EQ(made.image.pixel(5, 5), a.pixel(5, 5));

    // When no picture is left to use, the file's problem becomes the refusal, in the same words.
    EXPECT_EQ(stitch({text}, 0).refusal, made.problems[1]);
    const LongPicture alone = stitch({first}, 0); // one picture at its own width is taken as it is
    ASSERT_TRUE(alone.ok());
    EXPECT_EQ(alone.image, a);
    EXPECT_EQ(stitch({}, 0).refusal, u"请先添加图片"_qs);
}

TEST(Pictures, WidthsScaleEveryPictureAndKeepItsProportions) {
    QTemporaryDir dir;
    QImage red(400, 100, QImage::Format_RGB32), blue(800, 400, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const QStringList files = {save(red, dir.filePath(u"r.png"_qs)), save(blue, dir.filePath(u"b.png"_qs))};
    // Width 0 takes the first picture's width, 400, so the blue one is halved to 200 rows. At 790
    // the red one is 100 × 790 / 400 = 197.5, rounded to 198 rows, and the blue one 395.
    struct {
        int width;
        QSize size;
        int seam;
    } cases[] = {{790, {790, 198 + 395}, 198}, {0, {400, 300}, 100}, {1920, {1920, 480 + 960}, 480}};
    for (const auto& c : cases) {
        const LongPicture made = stitch(files, c.width);
        ASSERT_TRUE(made.ok());
        EXPECT_EQ(made.image.size(), c.size) << c.width;
        EXPECT_EQ(made.seams, QList<int>{c.seam});
        EXPECT_EQ(made.image.pixel(c.size.width() / 2, c.seam - 2), qRgb(255, 0, 0));
        EXPECT_EQ(made.image.pixel(c.size.width() / 2, c.seam + 2), qRgb(0, 0, 255));
        // stitchedSize() works from the probed files without joining them, so its rounding has to
        // agree with stitch(): 197.5 must become 198 in both.
        EXPECT_EQ(stitchedSize({probe(files[0]), probe(files[1])}, c.width), c.size);
    }
}

TEST(Pictures, SixteenBitAndCmykComeOutAsSrgbEightBit) {
    QTemporaryDir dir;
    QImage deep(20, 10, QImage::Format_RGBX64);
    // Each value is an 8-bit one repeated in both bytes, 0x80 as 0x8080, so the reduction to eight
    // bits has an exact answer and the test needs no tolerance.
    deep.fill(QColor::fromRgba64(0x8080, 0x4040, 0xC0C0));
    const QString deepFile = save(deep, dir.filePath(u"deep.png"_qs));
    // Makes sure that the saved file really is 16 bits deep; otherwise the conversion below would
    // not be tested.
    ASSERT_EQ(QImageReader(deepFile).imageFormat(), QImage::Format_RGBX64);
    QString error;
    const QImage eight = decode(deepFile, &error);
    EXPECT_EQ(eight.format(), QImage::Format_RGB32);
    EXPECT_EQ(eight.pixel(3, 3), qRgb(0x80, 0x40, 0xC0));

    // A CMYK JPEG (made with ImageMagick: pure red, C0 M100 Y100 K0).
    const QImage cmyk = decode(QStringLiteral(VORLIK_SOURCE_DIR "/tests/webtools/slicer/cmyk-red.jpg"), &error);
    ASSERT_FALSE(cmyk.isNull()) << error.toStdString();
    EXPECT_EQ(cmyk.format(), QImage::Format_RGB32);
    // The limits are loose because JPEG and the change of colour space both shift the values. They
    // still catch inverted inks: C0 M100 Y100 K0 would turn into C100 M0 Y0 K100, which is black.
    const QColor c = cmyk.pixelColor(4, 4);
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 60);
    EXPECT_LT(c.blue(), 60);
}

// ---------------------------------------------------------------------------------------------------
// Export

// Cut at 499, 1011 and 1461 with a maximum of 600.
const QList<Band> kPage = {{480, true}, {20, false}, {500, true}, {12, false}, {420, true}, {30, false}, {200, true}};

// Keeps the picture and its slices next to the result, so a test can compare the files with the
// source or export the same slices again.
struct Exported {
    QImage picture;
    QList<Slice> slices;
    ExportResult result;
};

// Takes the whole path from picture to files: autoCuts() finds the cuts, rowsOf() reduces them to
// rows, slicesOf() shares out the areas and exportSlices() writes. Replacing is off here, so a
// second call into the same folder is refused; a test that wants to replace calls exportSlices()
// itself.
Exported exportPage(const QString& folder, const ExportSettings& settings, const QList<Area>& areas = {},
                    int maxHeight = 600) {
    Exported e;
    e.picture = madePicture(200, kPage);
    e.slices = slicesOf(e.picture.height(), rowsOf(autoCuts(e.picture, maxHeight)), areas);
    e.result = exportSlices(e.picture, e.slices, folder, settings, false);
    return e;
}

// Opened without text mode, so the page's \r\n line ends are kept. A file that does not open reads
// as empty text.
QString readText(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

TEST(Export, PngSlicesStackToTheLongPictureExactlyAndJpegClosely) {
    QTemporaryDir dir;
    const Exported png = exportPage(dir.filePath(u"png"_qs), ExportSettings{true, 90, u"页"_qs});
    ASSERT_TRUE(png.result.ok()) << png.result.error.toStdString();
    ASSERT_EQ(png.result.files.size(), 4);
    EXPECT_EQ(rowsOf(autoCuts(png.picture, 600)), (QList<int>{499, 1011, 1461}));
    EXPECT_EQ(png.result.files[0].name, u"images/01.png"_qs);
    // PNG loses nothing, so a row missing, repeated or out of order at a cut would show here.
    EXPECT_EQ(stacked(dir.filePath(u"png"_qs), png.result.files), png.picture);

    const Exported jpeg = exportPage(dir.filePath(u"jpeg"_qs), ExportSettings{false, 90, u"页"_qs});
    ASSERT_TRUE(jpeg.result.ok());
    const QImage back = stacked(dir.filePath(u"jpeg"_qs), jpeg.result.files);
    // Asserted first, because meanDifference() reads both pictures by the size of one.
    ASSERT_EQ(back.size(), jpeg.picture.size());
    EXPECT_LT(meanDifference(back, jpeg.picture), 8.0);
    for (const SliceFile& f : jpeg.result.files) {
        // bytes is the size of the file on disk, not of the decoded picture.
        EXPECT_EQ(QFileInfo(dir.filePath(u"jpeg/"_qs + f.name)).size(), f.bytes);
        EXPECT_FALSE(f.tooLarge());
    }
    // Only what the export wrote is in the folder: no staging folder left behind.
    EXPECT_EQ(QDir(dir.filePath(u"jpeg"_qs)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{u"images"_qs, u"index.html"_qs}));
}

TEST(Export, TransparencyIsLaidOnWhiteForJpegAndKeptInPng) {
    QImage clear(64, 64, QImage::Format_ARGB32);
    // Transparent pixels have zero in every colour channel, so simply dropping the alpha would
    // give black. Near white in the JPEG shows that they were laid on white; 250 leaves room for
    // JPEG's losses.
    clear.fill(Qt::transparent);
    const Slice whole{0, 64, {}};
    const QImage jpeg = QImage::fromData(encodeSlice(clear, whole, ExportSettings{false, 90, {}}), "JPEG");
    EXPECT_GE(qRed(jpeg.pixel(10, 10)), 250);
    EXPECT_GE(qGreen(jpeg.pixel(10, 10)), 250);
    const QImage png = QImage::fromData(encodeSlice(clear, whole, ExportSettings{true, 90, {}}), "PNG");
    EXPECT_EQ(qAlpha(png.pixel(10, 10)), 0);
}

TEST(Export, ExistingOutputIsNeverReplacedUnlessAskedAndOldSlicesGoThen) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"out"_qs);
    // A maximum of 300 gives six slices, cut at 300, 600, 900, 1200 and 1461. The default of 600
    // gives four, so a later replacement has two old files to remove and not just names to
    // overwrite.
    const Exported many = exportPage(folder, ExportSettings{}, {}, 300);
    ASSERT_TRUE(many.result.ok());
    const int before = int(many.result.files.size());
    QFile mine(QDir(folder).filePath(u"说明.txt"_qs));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the seller's own");
    mine.close();

    const Exported again = exportPage(folder, ExportSettings{});
    EXPECT_FALSE(again.result.ok());
    EXPECT_TRUE(again.result.error.contains(u"没有覆盖"_qs));
    // Counts JPEGs beside the page as well as the files in images, so a refused export that had
    // put slices in either place would be noticed.
    EXPECT_EQ(QDir(folder).entryList({u"*.jpg"_qs}, QDir::Files).size() +
                  QDir(QDir(folder).filePath(u"images"_qs)).entryList(QDir::Files).size(),
              before);

    const ExportResult replaced = exportSlices(again.picture, again.slices, folder, ExportSettings{}, true);
    ASSERT_TRUE(replaced.ok()) << replaced.error.toStdString();
    EXPECT_LT(replaced.files.size(), before);
    // 05.jpg and 06.jpg of the first export must be gone; otherwise the folder would mix slices of
    // two different cuts.
    EXPECT_EQ(QDir(QDir(folder).filePath(u"images"_qs)).entryList(QDir::Files).size(), replaced.files.size());
    // Replacing removes the export's own files, not the rest of the folder.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(u"说明.txt"_qs)));
}

TEST(Export, ACancelledExportLeavesNothingOfItsOwn) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"new"_qs);
    const QImage picture = madePicture(200, kPage);
    const QList<Slice> slices = slicesOf(picture.height(), rowsOf(autoCuts(picture, 200)));
    // The cancel comes at the third question, so there has to be work left after it for the test
    // to mean anything.
    ASSERT_GE(slices.size(), 6);
    // Cancelled at the third slice asked about, whichever thread asks.
    std::atomic<int> asked{0};
    // The callback keeps answering true once three questions have been asked, so every worker that
    // asks later stops too. The counter is atomic because several threads may raise it at once.
    const ExportResult cancelled =
        exportSlices(picture, slices, folder, ExportSettings{}, false, [&] { return ++asked >= 3; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.files.isEmpty());
    // The export would have created this folder, so after a cancel it has to be gone as well.
    EXPECT_FALSE(QFileInfo::exists(folder));

    // Into a folder that was there: it stays, as it was.
    ASSERT_TRUE(QDir().mkpath(folder));
    const ExportResult again = exportSlices(picture, slices, folder, ExportSettings{}, false, [] { return true; });
    EXPECT_TRUE(again.cancelled);
    // Hidden entries are included, so a staging folder left behind would be found.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST(Export, AnUnwritableFolderIsNamed) {
    const QImage picture = madePicture(50, {{40, false}});
    // Nobody can create a folder in /proc, not even root, so this fails whichever user runs the
    // tests.
    const ExportResult r = exportSlices(picture, slicesOf(40, {}), u"/proc/vorlik-slices"_qs, ExportSettings{}, false);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(u"/proc/vorlik-slices"_qs)) << r.error.toStdString();
}

TEST(Export, ASliceOverThreeMegabytesIsMarked) {
    // Random pixels hardly compress: the second slice has 1500 × 900 pixels of three bytes, about
    // 4 million bytes, and stays over the limit even as PNG. The seed is fixed, so every run gets
    // the same picture.
    QImage noise(1500, 1200, QImage::Format_RGB32);
    QRandomGenerator rng(3);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, rng.generate() | 0xFF000000u);
    QTemporaryDir dir;
    const ExportResult r = exportSlices(noise, slicesOf(1200, {300}), dir.path(), ExportSettings{true, 90, {}}, false);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.files[1].tooLarge()) << r.files[1].bytes;
    EXPECT_GT(r.files[1].bytes, kSliceByteLimit);
}

// ---------------------------------------------------------------------------------------------------
// The page the export writes, as the slice tools read it

const QList<Area> kAreas = {
    {20, 250, 100, 120, u"item.taobao.com/item.htm?id=1"_qs, u"_blank"_qs, u"新品 \"A\""_qs},
    {0, 900, 200, 60, u"https://shop.example/"_qs, {}, {}},
};

TEST(Page, ImageMapsFollowTheSlicesAndSplitAreasLinkTheSameAddress) {
    const QList<Area> areas = {
        {20, 350, 100, 120, u"item.taobao.com/item.htm?id=1"_qs, u"_blank"_qs, u"新品 \"A\""_qs},
        {0, 900, 200, 60, u"https://shop.example/"_qs, {}, {}},
    };
    const QString code = sliceCode(slicesOf(1000, {400, 700}, areas), 200, ExportSettings{});
    EXPECT_EQ(code,
              u"<table width=\"200\" height=\"1000\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse:collapse;\">\r\n"
              "<tr>\r\n<td valign=\"top\"><img style=\"display:block;\" src=\"images/01.jpg\" width=\"200\" height=\"400\" border=\"0\" usemap=\"#vorlik_qiepian_01\" alt=\"\"></td>\r\n</tr>\r\n"
              "<tr>\r\n<td valign=\"top\"><img style=\"display:block;\" src=\"images/02.jpg\" width=\"200\" height=\"300\" border=\"0\" usemap=\"#vorlik_qiepian_02\" alt=\"\"></td>\r\n</tr>\r\n"
              "<tr>\r\n<td valign=\"top\"><img style=\"display:block;\" src=\"images/03.jpg\" width=\"200\" height=\"300\" border=\"0\" usemap=\"#vorlik_qiepian_03\" alt=\"\"></td>\r\n</tr>\r\n"
              "</table>\r\n"
              "<map name=\"vorlik_qiepian_01\">\r\n<area shape=\"rect\" coords=\"20,350,120,400\" href=\"https://item.taobao.com/item.htm?id=1\" target=\"_blank\" title=\"新品 &quot;A&quot;\" style=\"outline:none;\">\r\n</map>\r\n"
              "<map name=\"vorlik_qiepian_02\">\r\n<area shape=\"rect\" coords=\"20,0,120,70\" href=\"https://item.taobao.com/item.htm?id=1\" target=\"_blank\" title=\"新品 &quot;A&quot;\" style=\"outline:none;\">\r\n</map>\r\n"
              "<map name=\"vorlik_qiepian_03\">\r\n<area shape=\"rect\" coords=\"0,200,200,260\" href=\"https://shop.example/\" style=\"outline:none;\">\r\n</map>"_qs)
        << code.toStdString();
    // A slice without areas has no map; PNG slices are named so.
    const QString plain = sliceCode(slicesOf(1000, {400}), 200, ExportSettings{true, 90, {}});
    EXPECT_FALSE(plain.contains(u"<map"_qs));
    EXPECT_TRUE(plain.contains(u"src=\"images/02.png\""_qs));
    // The index counts from 0 and the number in the name from 1. The number is padded to the width
    // of the count, three digits for 120 slices, so the files sort in their order.
    EXPECT_EQ(sliceFileName(99, 120, false), u"images/100.jpg"_qs);
    EXPECT_EQ(sliceFileName(0, 120, true), u"images/001.png"_qs);
    // The title is escaped, while the code goes in as it is.
    EXPECT_EQ(pageOf(u"<table></table>"_qs, u"详情 <1>"_qs),
              u"<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>详情 &lt;1&gt;</title>\r\n</head>\r\n"
              "<body style=\"margin:0;\">\r\n<table></table>\r\n</body>\r\n</html>\r\n"_qs);
}

TEST(Page, AreasThatCannotGoIntoTheCodeAreNamed) {
    const QSize picture(200, 1000);
    // An empty string means that the areas can be used. The first link has no scheme and is still
    // accepted.
    EXPECT_EQ(areasRefusal(kAreas, QSize(200, 1662)), QString());
    // Areas are counted from 1 in the messages.
    EXPECT_EQ(areasRefusal({kAreas[0], {0, 0, 10, 10, {}, {}, {}}}, picture), u"请输入第2个热区的链接地址"_qs);
    EXPECT_EQ(areasRefusal({{0, 0, 10, 10, u"javascript:alert(1)"_qs, {}, {}}}, picture),
              u"第1个热区的链接地址只能是 http:// 或 https:// 开头的网络地址"_qs);
    // The area starts inside the picture, but its lower edge is 995 + 10 = 1005, past the height
    // of 1000.
    EXPECT_EQ(areasRefusal({{0, 995, 10, 10, u"https://a.example/"_qs, {}, {}}}, picture),
              u"第1个热区超出了图片范围（图片为 200×1000 像素）"_qs);
}

// The document a browser builds: each element with its attributes as the parser kept them (the first of
// a repeated attribute), and its children.
void describe(const GumboNode* node, QString& out) {
    if (node->type == GUMBO_NODE_TEXT) {
        // Trimmed, so line breaks and indents around text do not count as a difference.
        out += QString::fromUtf8(node->v.text.text).trimmed();
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
        return;
    // v is a union, so the children are read through the member that fits the node's type: the
    // document's here, the element's below.
    const GumboVector* children = &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT) {
        out += u'<' + QString::fromUtf8(gumbo_normalized_tagname(node->v.element.tag));
        QStringList attrs;
        for (unsigned i = 0; i < node->v.element.attributes.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(node->v.element.attributes.data[i]);
            attrs.append(QString::fromUtf8(a->name) + u'=' + QString::fromUtf8(a->value));
        }
        // Sorted, because the order of attributes makes no difference to the document.
        attrs.sort();
        out += u' ' + attrs.join(u' ') + u'>';
        children = &node->v.element.children;
    }
    for (unsigned i = 0; i < children->length; ++i)
        describe(static_cast<const GumboNode*>(children->data[i]), out);
    // Marks the end of the node, so that nested elements and neighbours give different texts: a
    // inside b closes after its child, a beside b before it.
    out += u'/';
}

// Two pages with the same parsed document give the same text, however their source is written. The
// bytes are held in a variable because Gumbo's tree points into the buffer it parsed, and
// describe() copies what it needs before the tree is destroyed.
QString documentOf(const QString& html) {
    const QByteArray bytes = html.toUtf8();
    GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size()));
    QString out;
    describe(parsed->document, out);
    gumbo_destroy_output(&kGumboDefaultOptions, parsed);
    return out;
}

TEST(Page, OurSliceToolsTakeTheExportedPageAsItIs) {
    QTemporaryDir dir;
    // The two areas fall into the first and second slices, so the page the tools get has pictures
    // with an image map and pictures without one.
    const Exported e = exportPage(dir.path(), ExportSettings{false, 90, u"详情"_qs}, kAreas);
    ASSERT_TRUE(e.result.ok());
    const QString page = readText(dir.filePath(u"index.html"_qs));
    QStringList names;
    for (const SliceFile& f : e.result.files)
        names.append(f.name);

    // 一键上传详情切片: every slice's address becomes a local file address.
    const QString prefix = webtools::SlicePathConverter::prefix(u"/home/u/Desktop"_qs);
    const QString local = webtools::SlicePathConverter::convert(page, prefix);
    // One for each slice: the addresses in the page were changed in place, and none was added or
    // doubled.
    EXPECT_EQ(local.count(u"images/"_qs), names.size()); // each now inside the prefix
    EXPECT_EQ(local.count(u"src=\"FILE:///home/u/Desktop/images/"_qs), names.size());

    // 切片一键换图: the addresses are exactly the slices, in order, and all are swapped.
    EXPECT_EQ(webtools::SliceImageSwap::addresses(page), names);
    QString storage;
    QStringList online;
    // Builds the code of the image storage with one online picture for each slice, numbered so
    // that a swap in the wrong order would show.
    for (int i = 0; i < names.size(); ++i) {
        online.append(u"https://img.alicdn.com/imgextra/i%1/x.jpg"_qs.arg(i + 1));
        storage += u"<img src=\""_qs + online.last() + u"\">"_qs;
    }
    FormState swapForm;
    swapForm.setText(webtools::SliceImageSwap::kSlices, page);
    swapForm.setText(webtools::SliceImageSwap::kStorage, storage);
    const Outcome swapped = webtools::SliceImageSwap().generate(swapForm);
    ASSERT_TRUE(swapped.clipboard);
    EXPECT_EQ(webtools::SliceImageSwap::addresses(*swapped.clipboard), online);
    EXPECT_EQ(swapped.messages.first().text, u"替换并复制成功！"_qs);

    // 消除切片空隙: what it adds is there already; the browser's document is the same before and after.
    FormState gapForm;
    gapForm.setText(webtools::SliceGapRemover::kBox, page);
    const Outcome repaired = webtools::SliceGapRemover().generate(gapForm);
    ASSERT_TRUE(repaired.clipboard);
    // Compared as parsed documents, since the repaired code may be written differently and still
    // mean the same.
    EXPECT_EQ(documentOf(*repaired.clipboard), documentOf(page));

    // 切片批量加链接: each slice's picture is wrapped on its own.
    FormState linkForm;
    linkForm.setText(webtools::SliceLinks::kBox, page);
    const Outcome linked = webtools::SliceLinks().generate(linkForm);
    ASSERT_TRUE(linked.clipboard);
    // The link closes directly after the picture and before its cell ends, once per slice, so no
    // link spans two slices or takes in the cell.
    EXPECT_EQ(linked.clipboard->count(u"alt=\"\"></a></td>"_qs), names.size());
}

} // namespace
