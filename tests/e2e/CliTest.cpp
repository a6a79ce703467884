// Runs the built vorlik-cli as a seller's script would.
#include "framework/Gbk.h"
#include "vorlik/BuildConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct CliRun {
    int exitCode = -1;
    QByteArray out, err;
};

CliRun cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VORLIK_CLI), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

const QString kSnippet = u"<div data-title=\"Vorlik全屏代码生成器 QQ"_qs +
                         QString::fromUtf8(vorlik::config::kContactNumber) +
                         u"\" style=\"width:1920px;height:600px;\">\r\n"_qs;

TEST(Cli, ListsToolsByCaption) {
    const CliRun r = cli({u"list"_qs});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.out).contains(u"通用全屏代码\t天猫淘宝通用全屏代码\n"_qs));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(Cli, FieldsComeFromTheWindowForm) {
    const QString out = QString::fromUtf8(cli({u"fields"_qs, u"通用全屏代码"_qs}).out);
    EXPECT_TRUE(out.contains(u"\n消除间距=0\n"_qs)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"宽度编辑框1=\n"_qs));
}

TEST(Cli, GeneratesInUtf8OrGbk) {
    const QStringList args = {u"generate"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1920"_qs, u"高度编辑框2=600"_qs,
                              u"全屏代码内容编辑框=<p>x</p>"_qs};
    const CliRun utf8 = cli(args);
    ASSERT_EQ(utf8.exitCode, 0) << utf8.err.toStdString();
    const QString code = QString::fromUtf8(utf8.out);
    EXPECT_TRUE(code.startsWith(kSnippet)) << code.toStdString();
    EXPECT_TRUE(code.contains(u"left:-960px; top:-0px;"_qs));
    EXPECT_TRUE(code.endsWith(u"</div>\r\n"_qs));

    const CliRun gbk = cli(QStringList(args) << u"--gbk"_qs);
    EXPECT_EQ(gbk.out, vorlik::gbk::encode(code));
}

TEST(Cli, ValueFromFile) {
    QTemporaryDir dir;
    const QString utf8Path = dir.filePath(u"a.html"_qs), gbkPath = dir.filePath(u"b.html"_qs);
    QFile a(utf8Path), b(gbkPath);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    a.write(u"<b>内容</b>"_qs.toUtf8());
    b.write(vorlik::gbk::encode(u"<i>内容</i>"_qs));
    a.close();
    b.close();
    for (const auto& [path, expected] :
         {std::pair{utf8Path, u"<b>内容</b>"_qs}, std::pair{gbkPath, u"<i>内容</i>"_qs}}) {
        const CliRun r = cli({u"generate"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1"_qs, u"高度编辑框2=1"_qs,
                              u"全屏代码内容编辑框=@"_qs + path});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(u"\r\n"_qs + expected + u"\r\n"_qs)) << r.out.toStdString();
    }
}

TEST(Cli, RefusalsAndMistakes) {
    const CliRun refused = cli({u"generate"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1920"_qs});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(refused.err), u"vorlik-cli: 高度编辑框2: 请输入高度\n"_qs);
    EXPECT_TRUE(refused.out.isEmpty());

    struct Mistake {
        QStringList args;
        const char* says;
    };
    const Mistake mistakes[] = {
        {{u"generate"_qs, u"不存在的工具"_qs}, "unknown tool"},
        {{u"generate"_qs, u"通用全屏代码"_qs, u"无此控件=1"_qs}, "unknown control"},
        {{u"generate"_qs, u"通用全屏代码"_qs, u"宽度编辑框1"_qs}, "NAME=VALUE"},
        {{u"generate"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=@/no/such/file"_qs}, "cannot read"},
        {{u"generate"_qs, u"实时预览"_qs}, "opens no tool"},
        {{u"frobnicate"_qs}, "unknown command"},
        {{u"generate"_qs, u"通用全屏代码"_qs, u"--button"_qs, u"清除代码按钮2"_qs},
         "unknown button: 清除代码按钮2\nvorlik-cli: buttons: 点击生成按钮1"},
        {{u"generate"_qs, u"通用全屏代码"_qs, u"--button"_qs}, "--button needs a value"},
        {{u"generate"_qs, u"通用全屏代码"_qs, u"--out"_qs, u"/tmp/x"_qs}, "--out goes with --csv"},
        {{u"generate"_qs, u"通用全屏代码"_qs, u"--frob"_qs}, "unknown option"},
        {{u"generate"_qs, u"通用全屏代码"_qs, u"--csv"_qs, u"/no/such.csv"_qs}, "cannot read"},
        {{u"fields"_qs, u"通用全屏代码"_qs, u"extra"_qs}, "fields takes one tool"},
        {{}, "name a command"},
    };
    for (const Mistake& m : mistakes) {
        const CliRun r = cli(m.args);
        EXPECT_EQ(r.exitCode, 2) << m.says;
        EXPECT_TRUE(r.err.contains(m.says)) << r.err.toStdString();
    }
}

TEST(Cli, HelpAndVersionGoToStandardOutput) {
    for (const char* flag : {"--help", "-h", "help"}) {
        const CliRun r = cli({QString::fromLatin1(flag)});
        EXPECT_EQ(r.exitCode, 0) << flag;
        EXPECT_TRUE(r.out.startsWith("usage: vorlik-cli list [--json]\n")) << flag;
        EXPECT_TRUE(r.out.contains("--csv FILE")) << flag;
        EXPECT_TRUE(r.err.isEmpty()) << flag;
    }
    const CliRun version = cli({u"--version"_qs});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "vorlik-cli " + QByteArray(vorlik::config::kVersion) + "\n");
}

TEST(Cli, FieldsAsJsonForScripts) {
    const CliRun r = cli({u"fields"_qs, u"海报视频定位"_qs, u"--json"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(r.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    EXPECT_EQ(doc[u"tool"_qs].toString(), u"海报视频定位"_qs);
    QHash<QString, QJsonObject> controls;
    for (const QJsonValue& c : doc[u"controls"_qs].toArray())
        controls.insert(c[u"name"_qs].toString(), c.toObject());
    EXPECT_EQ(controls[u"视频距离海报顶边编辑框"_qs][u"kind"_qs].toString(), u"edit"_qs);
    EXPECT_EQ(controls[u"视频距离海报顶边编辑框"_qs][u"text"_qs].toString(), u"50"_qs);
    EXPECT_EQ(controls[u"自动播放视频选择框"_qs][u"kind"_qs].toString(), u"check"_qs);
    EXPECT_FALSE(controls[u"自动播放视频选择框"_qs][u"checked"_qs].toBool());
    const QJsonObject combo = controls[u"视频样式组合框"_qs];
    EXPECT_EQ(combo[u"kind"_qs].toString(), u"combo"_qs);
    EXPECT_EQ(combo[u"text"_qs].toString(), u"样式二"_qs);
    EXPECT_EQ(combo[u"items"_qs].toArray(), QJsonArray({u"样式一"_qs, u"样式二"_qs, u"样式三"_qs}));
    const QJsonArray buttons = doc[u"buttons"_qs].toArray();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0][u"name"_qs].toString(), u"点击生成定位视频海报按钮"_qs);

    const QString text = QString::fromUtf8(cli({u"fields"_qs, u"通用全屏代码"_qs}).out);
    EXPECT_TRUE(text.endsWith(u"\n点击生成按钮1\t(button: 点击生成并复制)\n(fetches: nothing)\n"_qs)) << text.toStdString();
}

// Rows with quoted commas, quotes and line breaks, a refused row in the middle, a name column.
const QByteArray kBatch = "name,宽度编辑框1,高度编辑框2,全屏代码内容编辑框\r\n"
                          "a,1920,600,\"<p class=\"\"x\"\">1, 2</p>\"\r\n"
                          "b,990,,<p>no height</p>\r\n"
                          "../c,800,300,\"<p>one</p>\r\n<p>two</p>\"\r\n";

QString snippetOf(const QStringList& row) {
    const CliRun r = cli(QStringList{u"generate"_qs, u"通用全屏代码"_qs} + row);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out);
}

TEST(Cli, BatchFromCsvToStandardOutput) {
    QTemporaryDir dir;
    for (const bool gbkInput : {false, true}) {
        QFile csv(dir.filePath(u"rows.csv"_qs));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
        csv.write(gbkInput ? vorlik::gbk::encode(QString::fromUtf8(kBatch)) : kBatch);
        csv.close();
        const CliRun r = cli({u"generate"_qs, u"通用全屏代码"_qs, u"--csv"_qs, csv.fileName()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(r.err), u"vorlik-cli: line 3: 高度编辑框2: 请输入高度\n"_qs);
        const QString first = snippetOf(
            {u"宽度编辑框1=1920"_qs, u"高度编辑框2=600"_qs, u"全屏代码内容编辑框=<p class=\"x\">1, 2</p>"_qs});
        const QString third =
            snippetOf({u"宽度编辑框1=800"_qs, u"高度编辑框2=300"_qs, u"全屏代码内容编辑框=<p>one</p>\n<p>two</p>"_qs});
        EXPECT_EQ(QString::fromUtf8(r.out),
                  u"<!-- line 2: a -->\n"_qs + first + u"<!-- line 4: ../c -->\n"_qs +
                      third); // snippets end in a line break
    }
}

TEST(Cli, BatchIntoFilesNamedByRowOrNameColumn) {
    QTemporaryDir dir;
    QFile csv(dir.filePath(u"rows.csv"_qs));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(kBatch + "a,100,100,<i>same name</i>\r\n");
    csv.close();
    const QString out = dir.filePath(u"out/deeper"_qs);
    const CliRun r =
        cli({u"generate"_qs, u"通用全屏代码"_qs, u"--csv"_qs, csv.fileName(), u"--out"_qs, out, u"--gbk"_qs});
    EXPECT_EQ(r.exitCode, 1);
    // Standard error stays UTF-8 with --gbk.
    EXPECT_EQ(QString::fromUtf8(r.err), u"vorlik-cli: line 3: 高度编辑框2: 请输入高度\n"
                                        "vorlik-cli: line 6: the name a.html is already used by line 2\n"
                                        "vorlik-cli: 2 rows written to "_qs +
                                            QDir::toNativeSeparators(out) + u", 2 refused\n"_qs);
    // The name cannot leave the folder.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{u"_._c.html"_qs, u"a.html"_qs}));
    QFile a(QDir(out).filePath(u"a.html"_qs));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), vorlik::gbk::encode(snippetOf({u"宽度编辑框1=1920"_qs, u"高度编辑框2=600"_qs,
                                                          u"全屏代码内容编辑框=<p class=\"x\">1, 2</p>"_qs})));

    // Without a name column the row number names the file; a row of the wrong width is refused.
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
    csv.write("宽度编辑框1,高度编辑框2,全屏代码内容编辑框\n1,2,<p>x</p>\n3\n");
    csv.close();
    const CliRun numbered = cli({u"generate"_qs, u"通用全屏代码"_qs, u"--csv"_qs, csv.fileName(), u"--out"_qs, out});
    EXPECT_EQ(numbered.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(numbered.err), u"vorlik-cli: line 3: the row has 1 fields, the header 3\n"
                                               "vorlik-cli: 1 row written to "_qs +
                                                   QDir::toNativeSeparators(out) + u", 1 refused\n"_qs);
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(u"1.html"_qs)));
}

TEST(Cli, BatchMistakesStopBeforeAnyRow) {
    QTemporaryDir dir;
    const std::pair<QByteArray, const char*> cases[] = {
        {"宽度编辑框1,无此控件\n1,2\n", "unknown control: 无此控件"},
        {"宽度编辑框1,宽度编辑框1\n1,2\n", "appears twice"},
        {"宽度编辑框1\n\"1\n", "line 2: a quoted field is not closed"},
        {"", "no header row"},
    };
    for (const auto& [text, says] : cases) {
        QFile csv(dir.filePath(u"bad.csv"_qs));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
        csv.write(text);
        csv.close();
        const CliRun r = cli({u"generate"_qs, u"通用全屏代码"_qs, u"--csv"_qs, csv.fileName()});
        EXPECT_EQ(r.exitCode, 2) << says;
        EXPECT_TRUE(r.out.isEmpty()) << says;
        EXPECT_TRUE(r.err.contains(says)) << r.err.toStdString();
    }
}

TEST(Cli, TheExampleCsvRuns) {
    const CliRun r = cli({u"generate"_qs, u"通用全屏代码"_qs, u"--csv"_qs,
                          QStringLiteral(VORLIK_SOURCE_DIR "/examples/fullscreen-batch.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count("<!-- line "), 3);
}

// Every input is read up to a bound (a file such as /dev/zero never ends): past it the command refuses,
// naming the input, and nothing is printed.
TEST(Cli, InputsPastTheBoundAreRefused) {
    const QString zero = u"/dev/zero"_qs;
    const QStringList cases[] = {
        {u"generate"_qs, u"通用全屏代码"_qs, u"全屏代码内容编辑框=@"_qs + zero},
        {u"generate"_qs, u"通用全屏代码"_qs, u"--csv"_qs, zero},
        {u"generate"_qs, u"图片热区"_qs, u"图片地址=http://127.0.0.1:1/a.jpg"_qs, u"--areas"_qs, zero},
        {u"restore"_qs, zero},
    };
    for (const QStringList& args : cases) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(r.err), u"vorlik-cli: 输入太大：/dev/zero（最多 64 MB）\n"_qs);
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Standard input through a pipe, fed one byte more than the bound.
    const QByteArray flood((qsizetype(64) << 20) + 1, 'a');
    for (const QStringList& args : {QStringList{u"generate"_qs, u"通用全屏代码"_qs, u"全屏代码内容编辑框=@-"_qs},
                                    QStringList{u"restore"_qs, u"-"_qs}}) {
        QProcess p;
        p.start(QStringLiteral(VORLIK_CLI), args);
        ASSERT_TRUE(p.waitForStarted());
        p.write(flood);
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 1) << args.join(u' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), u"vorlik-cli: 输入太大：standard input（最多 64 MB）\n"_qs);
    }
}

// A result that did not arrive whole is no success: the command says why and exits 1.
TEST(Cli, AFailedWriteIsNoSuccess) {
    QProcess full;
    full.setStandardOutputFile(u"/dev/full"_qs);
    full.start(QStringLiteral(VORLIK_CLI), {u"generate"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1920"_qs, u"高度编辑框2=600"_qs,
                                                u"全屏代码内容编辑框=<p>x</p>"_qs});
    ASSERT_TRUE(full.waitForFinished(60000));
    EXPECT_EQ(full.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(full.readAllStandardError()),
              u"vorlik-cli: cannot write standard output: No space left on device\n"_qs);

    // A batch into files where a file may not grow past 4 KB (as on a disk that fills): the row whose
    // snippet is larger is refused, and nothing of its file is left.
    QTemporaryDir dir;
    QFile csv(dir.filePath(u"rows.csv"_qs));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("name,宽度编辑框1,高度编辑框2,全屏代码内容编辑框\na,1920,600,<p>small</p>\nb,1920,600,<p>" +
              QByteArray(10 << 10, 'x') + "</p>\nc,990,100,<p>small</p>\n");
    csv.close();
    const QString out = dir.filePath(u"out"_qs);
    QProcess limited;
    limited.start(u"bash"_qs, {u"-c"_qs, u"trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\""_qs, QStringLiteral(VORLIK_CLI),
                               u"generate"_qs, u"通用全屏代码"_qs, u"--csv"_qs, csv.fileName(), u"--out"_qs, out});
    ASSERT_TRUE(limited.waitForFinished(60000));
    EXPECT_EQ(limited.exitCode(), 1);
    const QString err = QString::fromUtf8(limited.readAllStandardError());
    EXPECT_TRUE(err.startsWith(u"vorlik-cli: line 3: cannot write "_qs + QDir(out).filePath(u"b.html"_qs) + u": "_qs))
        << err.toStdString();
    EXPECT_TRUE(err.endsWith(u"vorlik-cli: 2 rows written to "_qs + QDir::toNativeSeparators(out) + u", 1 refused\n"_qs))
        << err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{u"a.html"_qs, u"c.html"_qs}));
}

} // namespace
