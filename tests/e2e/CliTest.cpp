// Runs the built vorlik-cli as a seller's script would.
#include "framework/Gbk.h"
#include "vorlik/BuildConfig.h"

#include <gtest/gtest.h>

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

const QString kSnippet = u"<div data-title=\"Vorlik全屏代码生成器 QQ"_qs + QString::fromUtf8(vorlik::config::kContactNumber) +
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
    for (const auto& [path, expected] : {std::pair{utf8Path, u"<b>内容</b>"_qs}, std::pair{gbkPath, u"<i>内容</i>"_qs}}) {
        const CliRun r = cli({u"generate"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1"_qs, u"高度编辑框2=1"_qs,
                           u"全屏代码内容编辑框=@"_qs + path});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(u"\r\n"_qs + expected + u"\r\n"_qs)) << r.out.toStdString();
    }
}

TEST(Cli, RefusalsAndMistakes) {
    const CliRun refused = cli({u"generate"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1920"_qs});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(refused.err), u"请输入高度\n"_qs);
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
        {{u"generate"_qs, u"更多正在开发中"_qs}, "opens no tool"},
        {{u"frobnicate"_qs}, "unknown command"},
        {{}, "usage"},
    };
    for (const Mistake& m : mistakes) {
        const CliRun r = cli(m.args);
        EXPECT_EQ(r.exitCode, 2) << m.says;
        EXPECT_TRUE(r.err.contains(m.says)) << r.err.toStdString();
    }
}

} // namespace
