// vorlik-cli slice: the window's cuts, files and code from the command line, and each refusal with its
// status and message.
#include "cli/Cli.h"
#include "common/FakeServices.h"
#include "common/Pictures.h"
#include "webtools/slicer/DetailSlicer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace vorlik;
using vorlik::testing::madePicture;

namespace {

struct CliRun {
    // Overwritten by each run with what cli::run() returns, so -1 is left only in a CliRun that
    // never went through slice().
    int status = -1;
    QString out, err;
};

// Runs the command inside the test process through cli::run(), so no binary is started. Each test
// gets a new fixture and with it its own temporary folder, which is removed with everything
// written there.
class SliceCli : public ::testing::Test {
protected:
    void SetUp() override {
        picture = dir.filePath(u"详情页.png"_qs);
        // Quiet rows 480-499, 1000-1011 and 1432-1461.
        ASSERT_TRUE(madePicture(300, {{480, true}, {20, false}, {500, true}, {12, false}, {420, true}, {30, false}, {200, true}})
                        .save(picture));
    }
    // The callbacks collect raw bytes and decode them after the run has ended, so a Chinese
    // character split between two writes still comes out whole. Standard output and standard error
    // stay apart, because the tests check which of the two a text goes to.
    CliRun slice(const QStringList& args) {
        QByteArray out, err;
        CliRun r;
        r.status = cli::run(QStringList{u"slice"_qs} + args, services,
                            {[&](const QByteArray& b) { out += b; }, [&](const QByteArray& b) { err += b; }});
        r.out = QString::fromUtf8(out);
        r.err = QString::fromUtf8(err);
        return r;
    }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The file
        // is flushed and closed when f goes out of scope, before the caller uses the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    }

    fakes::FakeServices services;
    QTemporaryDir dir;
    QString picture;
};

TEST_F(SliceCli, GivesTheWindowsCodeAndFilesWithTheCutsOnStandardError) {
    const QString out = dir.filePath(u"切片"_qs);
    const CliRun r = slice({picture, u"--max-height"_qs, u"600"_qs, u"--out"_qs, out});
    ASSERT_EQ(r.status, cli::kOk) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"vorlik-cli: 长图 300×1662 像素，4 片，切线：499,1011,1461\n"_qs)) << r.err.toStdString();
    // A cut's row is the first row of the slice below it, so the second slice holds rows 499 to
    // 1010 and is 1011 - 499 = 512 high.
    EXPECT_TRUE(r.err.contains(u"vorlik-cli: images/02.jpg  499–1011  高 512  "_qs));
    EXPECT_EQ(QDir(out + u"/images"_qs).entryList(QDir::Files).size(), 4);

    // What 复制代码 copies for the same pictures and maximum.
    FormState form;
    form.setText(slicer::DetailSlicer::kFiles, picture);
    form.setText(slicer::DetailSlicer::kMaxHeight, u"600"_qs);
    form.setText(slicer::DetailSlicer::kQuality, u"90"_qs);
    const Outcome copied = slicer::DetailSlicer().generate(form);
    ASSERT_TRUE(copied.clipboard);
    // Exact equality: even one more line break on standard output would make it differ from the
    // copied code.
    EXPECT_EQ(r.out, *copied.clipboard);
    QFile page(out + u"/index.html"_qs);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(r.out));
}

TEST_F(SliceCli, CutsByHandAreasAndJson) {
    // The area covers rows 350 to 449, so the hand-made cut at 400 goes through it.
    const QString areas = write(u"areas.csv"_qs, "x,y,width,height,link\n10,350,100,100,https://shop.example/\n");
    const CliRun r = slice({picture, u"--cuts"_qs, u"400,900"_qs, u"--png"_qs, u"--areas"_qs, areas, u"--json"_qs,
                         u"--out"_qs, dir.filePath(u"json"_qs)});
    ASSERT_EQ(r.status, cli::kOk) << r.err.toStdString();
    // With --json the summary of the cuts is not written to standard error; the same facts are
    // read from the document below.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(doc[u"height"_qs].toInt(), 1662);
    const QJsonArray cuts = doc[u"cuts"_qs].toArray(), slices = doc[u"slices"_qs].toArray();
    ASSERT_EQ(cuts.size(), 2);
    EXPECT_EQ(cuts[0].toObject()[u"row"_qs].toInt(), 400);
    // Row 400 lies in the first band of content, rows 0 to 479. A cut given by hand stays there
    // and is marked, not moved to a quiet row.
    EXPECT_TRUE(cuts[0].toObject()[u"throughContent"_qs].toBool());
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices[1].toObject()[u"file"_qs].toString(), u"images/02.png"_qs);
    // From the cut at 400 to the one at 900.
    EXPECT_EQ(slices[1].toObject()[u"height"_qs].toInt(), 500);
    EXPECT_GT(slices[1].toObject()[u"bytes"_qs].toInt(), 0);
    const QString html = doc[u"html"_qs].toString();
    EXPECT_EQ(html.count(u"href=\"https://shop.example/\""_qs), 2); // the area crosses the cut at 400
}

TEST_F(SliceCli, EachProblemIsNamedWithItsStatus) {
    const QString text = write(u"说明.png"_qs, "no picture");
    const QString huge = write(u"huge.png"_qs, vorlik::testing::pngClaiming(30000, 30000));
    const QString full = dir.filePath(u"full"_qs);
    QDir().mkpath(full);
    // The folder has to exist first, since opening a file does not create its parent folders.
    write(u"full/other.txt"_qs, "the seller's");
    // kUsage stands for a command line that is itself wrong, kRefused for a well-formed one whose
    // files, folder or cuts cannot be used. Both range errors with --max-height and --width point
    // at the folder that is not empty and still expect kUsage, so the options are judged before
    // the folder. In "no picture file" one bad file refuses the whole run although the other
    // picture is good. A picture of 1662 rows can be cut from 1 to 1661.
    struct Case {
        const char* what;
        QStringList args;
        int status;
        QString said;
    } cases[] = {
        {"no picture", {u"--out"_qs, dir.filePath(u"a"_qs)}, cli::kRefused, u"请给出至少一张图片"_qs},
        {"no picture file", {picture, text, u"--out"_qs, dir.filePath(u"a"_qs)}, cli::kRefused, u"“说明.png”不是图片文件"_qs},
        {"missing file", {dir.filePath(u"gone.jpg"_qs), u"--out"_qs, dir.filePath(u"a"_qs)}, cli::kRefused, u"找不到文件“gone.jpg”"_qs},
        {"over the budget", {huge, u"--out"_qs, dir.filePath(u"a"_qs)}, cli::kRefused, u"“huge.png” 30000×30000"_qs},
        {"folder not empty", {picture, u"--out"_qs, full}, cli::kRefused, u"不是空的；要替换其中的切片和 index.html，请加 --force"_qs},
        {"folder unwritable", {picture, u"--out"_qs, u"/proc/vorlik-slices"_qs}, cli::kRefused, u"/proc/vorlik-slices"_qs},
        {"no --out", {picture}, cli::kUsage, u"slice needs --out FOLDER"_qs},
        {"maximum out of range", {picture, u"--max-height"_qs, u"50"_qs, u"--out"_qs, full}, cli::kUsage, u"--max-height takes"_qs},
        {"unknown width", {picture, u"--width"_qs, u"800"_qs, u"--out"_qs, full}, cli::kUsage, u"--width takes"_qs},
        {"cuts outside", {picture, u"--cuts"_qs, u"100,5000"_qs, u"--out"_qs, dir.filePath(u"b"_qs)}, cli::kRefused, u"切线位置要在 1 到 1661 之间"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = slice(c.args);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // The refused runs must not leave even an empty output folder behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"a"_qs)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"b"_qs)));
    // With --force, the folder gets the slices beside what was there.
    const CliRun forced = slice({picture, u"--out"_qs, full, u"--force"_qs});
    EXPECT_EQ(forced.status, cli::kOk) << forced.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(full + u"/other.txt"_qs));
    EXPECT_TRUE(QFileInfo::exists(full + u"/index.html"_qs));
}

} // namespace
