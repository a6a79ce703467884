// `vorlik-cli check`, run as a seller's script runs it: files, standard input, JSON, exit statuses.
#include "framework/Gbk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

// Runs the built command line tool once and waits for it to end. The write channel is closed even
// when the input is empty, because a run that reads standard input would otherwise wait for more
// until the 60-second limit. A timeout fails the test but does not stop it, so the caller still
// gets a result. Both streams are decoded as UTF-8.
CliRun cli(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(VORLIK_CLI), args);
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class CheckCli : public ::testing::Test {
protected:
    // Saves the bytes exactly as given, so the caller chooses the encoding, and returns the full
    // path. The file is closed when the function returns, before the tool opens it.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // Each test has its own fixture and so its own directory, removed with everything in it when
    // the test ends.
    QTemporaryDir dir;
};

const QString kBroken = u"<div style=\"width:990px\">\r\n<img src=\"images/a.jpg\"><span>店铺</div>"_qs;
const QString kBrokenLines = u"1:13: 错误: 宽度 990px 超过了模块的 950px：多出的部分会撑破页面或被切掉。\n"
                             "2:11: 提示: “images/a.jpg”是相对地址：在店铺页面上找不到它，先上传到图片空间，再换成完整的 https:// 地址。\n"
                             "2:25: 错误: <span> 没有结束标签：编辑器会在它认为合适的地方补上 </span>，后面的内容可能被套进这个标签里。\n"
                             "2:33: 错误: </div> 关闭得太早：里面的 <span> 还没有结束，标签的结束顺序错了，编辑器会自行重排。\n"_qs;

TEST_F(CheckCli, PrintsOneLinePerFindingAndExitsByTheWorst) {
    const CliRun broken = cli({u"check"_qs, write(u"a.html"_qs, kBroken.toUtf8())});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_EQ(broken.out, kBrokenLines);
    EXPECT_TRUE(broken.err.isEmpty()) << broken.err.toStdString();

    // GBK is read as GBK and said; the findings are the same.
    const QString gbkFile = write(u"gbk.html"_qs, vorlik::gbk::encode(kBroken));
    // The notice about the encoding goes to standard error, so a script reading the findings gets
    // the same output for either encoding.
    const CliRun gbk = cli({u"check"_qs, gbkFile});
    EXPECT_EQ(gbk.out, kBrokenLines);
    EXPECT_EQ(gbk.err, u"vorlik-cli: "_qs + gbkFile + u" is not UTF-8; read as GBK\n"_qs);

    // Standard input, and a width at which the block fits: hints only.
    const CliRun hints = cli({u"check"_qs, u"-"_qs, u"--width"_qs, u"1920"_qs},
                             u"<img src=\"https://x.cn/a.jpg_.webp\">"_qs.toUtf8());
    // Hints alone leave the status at 0; it takes an error to make it 1.
    EXPECT_EQ(hints.exitCode, 0);
    EXPECT_TRUE(hints.out.startsWith(u"1:11: 提示: "_qs)) << hints.out.toStdString();
    EXPECT_TRUE(hints.out.endsWith(u"（改为：https://x.cn/a.jpg）\n"_qs)) << hints.out.toStdString();

    // With no file named, the code is read from standard input, just as with "-".
    const CliRun clean = cli({u"check"_qs}, "<p>fine</p>");
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_TRUE(clean.out.isEmpty());
}

TEST_F(CheckCli, JsonNamesEncodingAndEveryField) {
    const CliRun r = cli({u"check"_qs, write(u"gbk.html"_qs, vorlik::gbk::encode(kBroken)), u"--json"_qs});
    EXPECT_EQ(r.exitCode, 1);
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(doc[u"encoding"_qs].toString(), u"GBK"_qs);
    EXPECT_EQ(doc[u"width"_qs].toInt(), 950);
    const QJsonArray findings = doc[u"findings"_qs].toArray();
    // Stops the test here on a wrong count, since findings[2] is read next.
    ASSERT_EQ(findings.size(), 4);
    const QJsonObject span = findings[2].toObject();
    EXPECT_EQ(span[u"severity"_qs].toString(), u"错误"_qs);
    EXPECT_EQ(span[u"rule"_qs].toString(), u"tags"_qs);
    EXPECT_EQ(span[u"line"_qs].toInt(), 2);
    EXPECT_EQ(span[u"column"_qs].toInt(), 25);
    // The offset counts from 0 in the decoded text, with \r\n as two units: 25 for the first line,
    // 2 for its ending and 24 before <span> give 51.
    EXPECT_EQ(kBroken.mid(span[u"offset"_qs].toInt(), span[u"length"_qs].toInt()), u"<span>"_qs);
    // In JSON the encoding is a field, so the GBK notice is not printed.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// --fix: the mended code on standard output, each change and what is left on standard error; the
// mended code has none of the mended findings, and mending it again changes nothing.
TEST_F(CheckCli, FixPrintsTheMendedCodeAndWhatChanged) {
    const QString code = u"<img src=\"//img.alicdn.com/a.jpg_.webp\" id=\"p\">\n<div>x</br></div><span>"_qs;
    const QString mended = u"<img src=\"https://img.alicdn.com/a.jpg\" class=\"p\">\n<div>x<br></div><span>"_qs;
    const CliRun r = cli({u"check"_qs, u"--fix"_qs, write(u"a.html"_qs, code.toUtf8())});
    EXPECT_EQ(r.exitCode, 1); // the unclosed <span> is left
    EXPECT_EQ(r.out, mended);
    const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
    // Four changes, one finding left and the closing summary.
    ASSERT_EQ(err.size(), 6) << r.err.toStdString();
    EXPECT_TRUE(err[0].startsWith(u"vorlik-cli: 改好了 1:11: 错误: "_qs) && err[0].endsWith(u" → 加上“https:”"_qs));
    EXPECT_TRUE(err[1].endsWith(u" → 去掉“_.webp”"_qs)) << err[1].toStdString();
    EXPECT_TRUE(err[3].endsWith(u" → “</br>”改成“<br>”"_qs)) << err[3].toStdString();
    // The position is in the mended code: </br> became the shorter <br>, which moves <span> from
    // column 18 to 17.
    EXPECT_TRUE(err[4].startsWith(u"vorlik-cli: 还要手改 2:17: 错误: <span>"_qs)) << err[4].toStdString();
    EXPECT_EQ(err[5], u"vorlik-cli: 改好 4 处，还有 1 处要手改。"_qs);

    // A plain check of the mended code prints one line, for the <span> that has no fix.
    const CliRun again = cli({u"check"_qs, u"-"_qs}, r.out.toUtf8());
    EXPECT_EQ(again.out.count(u'\n'), 1) << again.out.toStdString();
    const CliRun twice = cli({u"check"_qs, u"--fix"_qs}, r.out.toUtf8());
    EXPECT_EQ(twice.out, mended);
    EXPECT_TRUE(twice.err.endsWith(u"改好 0 处，还有 1 处要手改。\n"_qs)) << twice.err.toStdString();

    // JSON: the code, each change with what was done, and what is left; nothing else on standard error.
    const CliRun json = cli({u"check"_qs, u"--fix"_qs, u"--json"_qs, u"-"_qs}, code.toUtf8());
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(doc[u"code"_qs].toString(), mended);
    EXPECT_EQ(doc[u"changes"_qs].toArray().size(), 4);
    // Changes follow the order of the input, so the id comes third, after the two fixes to the
    // address before it.
    EXPECT_EQ(doc[u"changes"_qs].toArray()[2].toObject()[u"done"_qs].toString(), u"“id”改成“class”"_qs);
    EXPECT_EQ(doc[u"findings"_qs].toArray().size(), 1);
    EXPECT_TRUE(json.err.isEmpty()) << json.err.toStdString();

    const CliRun clean = cli({u"check"_qs, u"--fix"_qs}, "<p>fine</p>");
    EXPECT_EQ(clean.exitCode, 0);
    // With nothing to mend, the input comes back unchanged, without even a newline added.
    EXPECT_EQ(clean.out, u"<p>fine</p>"_qs);
}

TEST_F(CheckCli, UsageErrorsExitWithTwo) {
    // The file itself is sound, so only the arguments can cause the failures below.
    const QString file = write(u"a.html"_qs, "<p>x</p>");
    // In turn: a width that is not accepted, a width without its value, two files, an unknown
    // option and a file that does not exist.
    const QList<QStringList> cases = {
        {u"check"_qs, file, u"--width"_qs, u"800"_qs},
        {u"check"_qs, file, u"--width"_qs},
        {u"check"_qs, file, file},
        {u"check"_qs, file, u"--fast"_qs},
        {u"check"_qs, dir.filePath(u"missing.html"_qs)},
    };
    for (const QStringList& args : cases) {
        const CliRun r = cli(args);
        // Status 2 lets a script tell a check that could not run from one that found errors, which
        // gives 1.
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"vorlik-cli: "_qs)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
