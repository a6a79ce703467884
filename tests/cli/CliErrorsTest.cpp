// What a script sees when a command line goes wrong, or nearly: the message, the stream it goes to and
// the exit status, for each path the built vorlik-cli can take.
#include "common/LoopbackServer.h"
#include "framework/Gbk.h"

#include <gtest/gtest.h>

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

CliRun cli(const QStringList& args, const QByteArray& input = {}, const QString& server = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"VORLIK_TEMPLATE_SERVER"_qs);
    if (!server.isEmpty())
        env.insert(u"VORLIK_TEMPLATE_SERVER"_qs, server);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VORLIK_CLI), args);
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// An address where nothing listens: a loopback server's port, free again once it is gone.
QString closedAddress() {
    vorlik::testing::LoopbackServer gone;
    return gone.base();
}

const QString kFull = u"通用全屏代码"_qs;
const QStringList kFullValues = {u"宽度编辑框1=1920"_qs, u"高度编辑框2=600"_qs, u"全屏代码内容编辑框=<p>x</p>"_qs};
const QStringList kGapValues = {u"宽度编辑框1=950"_qs, u"高度编辑框2=400"_qs, u"消除上间距=10"_qs,
                                u"内容编辑框1=<p>x</p>"_qs};

struct Case {
    const char* what;
    QStringList args;
    QByteArray input;   // standard input
    int exit;
    QStringList err;    // lines standard error holds, each without the "vorlik-cli: " prefix
    QByteArray outHas;  // what standard output holds ("" for nothing at all)
    QString server = {}; // VORLIK_TEMPLATE_SERVER
};

TEST(CliErrors, EachPathSaysWhatAndWhereWithItsStatus) {
    const QString closed = closedAddress();
    const Case cases[] = {
        {"mistyped tool", {u"generate"_qs, u"获取店铺css"_qs}, {}, 2,
         {u"unknown tool: 获取店铺css"_qs, u"是不是：获取店铺CSS？"_qs, u"`vorlik-cli list` prints the tools."_qs}, ""},
        {"mistyped control", QStringList{u"generate"_qs, kFull, u"宽度编辑框=1920"_qs}, {}, 2,
         {u"unknown control: 宽度编辑框"_qs, u"`vorlik-cli fields 通用全屏代码` prints its controls."_qs}, ""},
        {"mistyped command", {u"genrate"_qs}, {}, 2, {u"unknown command: genrate"_qs, u"是不是：generate？"_qs}, ""},
        {"mistyped option", {u"fields"_qs, kFull, u"--jsn"_qs}, {}, 2,
         {u"unknown option: --jsn"_qs, u"是不是：--json？"_qs}, ""},
        {"option of another command", {u"fields"_qs, kFull, u"--csv"_qs, u"x.csv"_qs}, {}, 2,
         {u"unknown option: --csv"_qs}, ""},
        {"flag with a value", {u"list"_qs, u"--json=yes"_qs}, {}, 2, {u"--json takes no value"_qs}, ""},
        {"a label takes no value", QStringList{u"generate"_qs, kFull, u"宽度1=x"_qs} + kFullValues, {}, 2,
         {u"宽度1 is a label (read-only): it shows what the tool says and takes no value"_qs}, ""},
        {"a label as a CSV column", {u"generate"_qs, kFull, u"--csv"_qs, u"-"_qs}, "宽度1\nx\n", 2,
         {u"standard input: 宽度1 is a label (read-only): it shows what the tool says and takes no value"_qs}, ""},
        {"refusal names its control", QStringList{u"generate"_qs, kFull, u"宽度编辑框1=1920"_qs}, {}, 1,
         {u"高度编辑框2: 请输入高度"_qs}, ""},
        {"one-line value from standard input", QStringList{u"generate"_qs, kFull, u"宽度编辑框1=@-"_qs, u"高度编辑框2=600"_qs, u"全屏代码内容编辑框=<p>x</p>"_qs},
         "1920\n", 0, {}, "width:1920px;"},
        {"a carousel wider than any shop page", {u"generate"_qs, u"通用轮播代码"_qs, u"轮播宽度编辑框=99999"_qs}, {}, 1,
         {u"轮播宽度编辑框: 轮播宽度请输入 1 到 1920 之间的数字（店铺页面最宽 1920 像素）"_qs}, ""},
        {"a value longer than its one-line box", QStringList{u"generate"_qs, kFull, u"宽度编辑框1=@-"_qs, u"高度编辑框2=600"_qs, u"全屏代码内容编辑框=<p>x</p>"_qs},
         QByteArray(40000, '1'), 2, {u"宽度编辑框1 takes at most 32767 characters; the value has 40000"_qs}, ""},
        {"standard input read twice", {u"generate"_qs, kFull, u"--csv"_qs, u"-"_qs, u"宽度编辑框1=@-"_qs}, "", 2,
         {u"standard input can be read only once (@- or --csv -)"_qs}, ""},
        {"CSV from standard input", {u"generate"_qs, kFull, u"--csv"_qs, u"-"_qs},
         "name,宽度编辑框1,高度编辑框2,全屏代码内容编辑框\nsummer,1920,600,<p>x</p>\n", 0, {}, "<!-- line 2: summer -->\n"},
        {"header-only CSV", {u"generate"_qs, kFull, u"--csv"_qs, u"-"_qs}, "宽度编辑框1,高度编辑框2\r\n", 0,
         {u"standard input: no rows"_qs}, ""},
        {"--out -", {u"generate"_qs, kFull, u"--csv"_qs, u"x.csv"_qs, u"--out"_qs, u"-"_qs}, {}, 2,
         {u"--out needs a folder; without --out the snippets go to standard output"_qs}, ""},
        {"--gbk with an emoji", QStringList{u"generate"_qs, kFull, u"--gbk"_qs} + kFullValues + QStringList{u"全屏代码内容编辑框=<p>😀</p>"_qs},
         {}, 0, {u"GBK cannot hold 😀 (U+1F600); written as \"?\""_qs}, "<p>?</p>"},
        {"--gbk --strict with an emoji",
         QStringList{u"generate"_qs, kFull, u"--gbk"_qs, u"--strict"_qs} + kFullValues +
             QStringList{u"全屏代码内容编辑框=<p>😀</p>"_qs},
         {}, 1,
         {u"GBK cannot hold 😀 (U+1F600); written as \"?\""_qs}, ""},
        {"--strict alone", {u"list"_qs, u"--strict"_qs}, {}, 2, {u"--strict goes with --gbk"_qs}, ""},
        {"--server to a closed port", QStringList{u"generate"_qs, u"消除模块间隙"_qs, u"--server"_qs, closed} + kGapValues, {}, 1,
         {u"获取代码模板失败，请检查网络连接后重试！"_qs,
          u"模板服务器 "_qs + closed + u" 没有给出代码模板（换地址：--server URL 或 VORLIK_TEMPLATE_SERVER）"_qs},
         ""},
        {"the environment's server", QStringList{u"generate"_qs, u"消除模块间隙"_qs} + kGapValues, {}, 1,
         {u"获取代码模板失败，请检查网络连接后重试！"_qs,
          u"模板服务器 "_qs + closed + u" 没有给出代码模板（换地址：--server URL 或 VORLIK_TEMPLATE_SERVER）"_qs},
         "", closed},
        {"--server not http", {u"list"_qs, u"--server=ftp://example.com"_qs}, {}, 2,
         {u"--server needs an http or https address such as http://127.0.0.1:8080, not ftp://example.com"_qs}, ""},
        {"no command", {}, {}, 2,
         {u"name a command: list, fields, generate, check, history, restore, preview, slice, download"_qs}, ""},
        {"help after a command", {u"generate"_qs, kFull, u"--help"_qs}, {}, 0, {}, "usage: vorlik-cli generate TOOL"},
        {"options before the words", {u"fields"_qs, u"--json"_qs, kFull}, {}, 0, {}, "\"tool\": \"通用全屏代码\""},
        {"-- ends the options", QStringList{u"generate"_qs, kFull, u"--"_qs, u"--gbk=1"_qs}, {}, 2,
         {u"unknown control: --gbk"_qs}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = cli(c.args, c.input, c.server);
        EXPECT_EQ(r.exitCode, c.exit) << r.err.toStdString();
        const QString err = QString::fromUtf8(r.err); // UTF-8 whatever --gbk says
        for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(u"vorlik-cli: "_qs)) << line.toStdString();
        for (const QString& line : c.err)
            EXPECT_TRUE(err.contains(u"vorlik-cli: "_qs + line + u'\n')) << line.toStdString() << "\nin:\n"
                                                                           << err.toStdString();
        if (c.outHas.isEmpty()) {
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        } else {
            EXPECT_TRUE(r.out.contains(c.outHas)) << r.out.toStdString();
        }
    }
}

// A value file ends in a line break as editors write it: a one-line box takes the line without it, a
// multi-line box keeps the text as it stands.
TEST(CliErrors, ValueFileLineBreak) {
    QTemporaryDir dir;
    QFile url(dir.filePath(u"url.txt"_qs));
    ASSERT_TRUE(url.open(QIODevice::WriteOnly));
    url.write("https://img.example.com/a.jpg\r\n");
    url.close();
    const CliRun r = cli({u"generate"_qs, u"基础版店招全屏"_qs, u"页头背景图片编辑框1=@"_qs + url.fileName()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("https://img.example.com/a.jpg)")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("a.jpg\n")) << r.out.toStdString();

    const CliRun multi = cli(QStringList{u"generate"_qs, kFull} + kFullValues + QStringList{u"全屏代码内容编辑框=@-"_qs},
                             "<p>y</p>\n");
    EXPECT_TRUE(multi.out.contains("<p>y</p>\r\n\r\n")) << multi.out.toStdString();
}

TEST(CliErrors, JsonForScripts) {
    const CliRun g = cli(QStringList{u"generate"_qs, kFull, u"--json"_qs} + kFullValues);
    ASSERT_EQ(g.exitCode, 0) << g.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(g.out).object();
    EXPECT_EQ(doc[u"tool"_qs].toString(), kFull);
    EXPECT_EQ(doc[u"button"_qs].toString(), u"点击生成按钮1"_qs);
    EXPECT_TRUE(doc[u"snippet"_qs].toString().contains(u"width:1920px;height:600px;"_qs));
    EXPECT_TRUE(doc[u"notes"_qs].isArray());

    const CliRun l = cli({u"list"_qs, u"--json"_qs});
    ASSERT_EQ(l.exitCode, 0);
    const QJsonArray tools = QJsonDocument::fromJson(l.out).array();
    ASSERT_FALSE(tools.isEmpty());
    EXPECT_EQ(tools[0][u"tool"_qs].toString(), kFull);
    EXPECT_EQ(tools[0][u"page"_qs].toInt(), 1);
    EXPECT_EQ(tools[0][u"caption"_qs].toString(), kFull);

    // fields names what a tool fetches, and from where.
    const QString gap = QString::fromUtf8(
        cli({u"fields"_qs, u"消除模块间隙"_qs, u"--server"_qs, u"http://127.0.0.1:9/"_qs}).out);
    EXPECT_TRUE(gap.endsWith(u"(fetches: its code template from the template server http://127.0.0.1:9)\n"_qs))
        << gap.toStdString();
    const QString full = QString::fromUtf8(cli({u"fields"_qs, kFull}).out);
    EXPECT_TRUE(full.endsWith(u"(fetches: nothing)\n"_qs)) << full.toStdString();
    EXPECT_TRUE(full.startsWith(u"宽度1=宽度\t(label, read-only)\n"_qs)) << full.toStdString();
}

} // namespace
