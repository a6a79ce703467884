// The web tools through vorlik-cli, run as a seller's script runs them.
#include "common/LoopbackServer.h"
#include "framework/Gbk.h"
#include "vorlik/BuildConfig.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using vorlik::testing::LoopbackServer;

namespace {

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

CliRun cli(const QStringList& args, const QString& home = {}) {
    QProcess p;
    if (!home.isEmpty()) {
        // The desktop folder of a user whose home is a temporary folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(VORLIK_CLI), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(WebToolsCli, TextToolsPrintTheResultAndSayWhenNothingChanged) {
    const CliRun fixed =
        cli({u"generate"_qs, u"修复图片地址"_qs, u"修复图片地址源代码编辑框=<img src=\"//i/a.jpg_.webp\">"_qs});
    EXPECT_EQ(fixed.exitCode, 0);
    EXPECT_EQ(fixed.out, u"<img src=\"http://i/a.jpg\">"_qs);
    EXPECT_TRUE(fixed.err.isEmpty()) << fixed.err.toStdString();

    const CliRun same = cli({u"generate"_qs, u"消除切片空隙"_qs, u"切片内容编辑框=<p>x</p>"_qs});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_TRUE(same.out.isEmpty()) << same.out.toStdString(); // nothing changed, nothing to print
    EXPECT_EQ(same.err, u"vorlik-cli: 没有找到图片或单元格标签（<img、<td），代码未改动，没有复制。\n"_qs);

    const CliRun swapped =
        cli({u"generate"_qs, u"切片一键换图"_qs, u"源切片代码内容编辑框1=<img src=\"a\"><img src=\"b\">"_qs,
             u"图片空间代码编辑框2=<img src=\"x\">"_qs});
    EXPECT_EQ(swapped.exitCode, 0);
    EXPECT_EQ(swapped.out, u"<img src=\"x\"><img src=\"b\">"_qs);
    EXPECT_EQ(swapped.err, u"vorlik-cli: 切片代码中有2个图片地址，图片空间代码中有1个，只替换了前1个。已复制！\n"_qs);

    const CliRun refused = cli({u"generate"_qs, u"切片批量加链接"_qs});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, u"vorlik-cli: 切片源代码编辑框: 请输入切片代码\n"_qs);
}

TEST(WebToolsCli, DownloaderSavesOnTheDesktopAndSaysWhat) {
    LoopbackServer server;
    const QString host = QString::fromUtf8(vorlik::config::kItemHostTaobao);
    server.route(("/" + host + "/item.htm").toUtf8(),
                 LoopbackServer::response(200, "itemId:\"77\"><img data-src=\"" + server.base().toUtf8() +
                                                   "/p/1.jpg_50x50.jpg\"><img data-src=\"" + server.base().toUtf8() +
                                                   "/p/2.jpg_50x50.jpg\">"));
    server.route("/p/1.jpg", LoopbackServer::response(200, "JPEG"));
    QTemporaryDir home;
    const CliRun r = cli({u"generate"_qs, u"一键下载主图"_qs,
                          u"主图宝贝地址编辑框="_qs + server.base() + u"/"_qs + host + u"/item.htm"_qs},
                         home.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"已保存到桌面！快去看看吧！\n找到2张图片，保存了1张，1张下载失败。\n"_qs);
    const QString file = home.filePath(u"Desktop/淘宝主图77_01.jpg"_qs);
    EXPECT_EQ(r.err, u"vorlik-cli: "_qs + file + u"\n"_qs);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "JPEG");
}

TEST(WebToolsCli, DownloadSavesTodaysPageIntoItsFolderAndListsTheFiles) {
    LoopbackServer server;
    const QString host = QString::fromUtf8(vorlik::config::kItemHostTmall);
    const QByteArray at = server.base().toUtf8() + "/p/";
    server.route(("/" + host + "/item.htm").toUtf8(),
                 LoopbackServer::response(
                     200, "<script>window.__ICE_APP_CONTEXT__ = {\"loaderData\":{\"home\":{\"data\":{\"res\":{"
                          "\"item\":{\"itemId\":\"90\",\"title\":\"T恤\",\"images\":[\"" +
                              at + "1.jpg_q90.jpg\",\"" + at +
                              "2.jpg\"]},\"skuBase\":{\"props\":[{\"values\":[{\"name\":\"黑/白\",\"image\":\"" + at +
                              "3.jpg\"}]}]}}}}}};</script>"));
    QImage image(4, 4, QImage::Format_RGB32);
    for (int n = 1; n <= 3; ++n) {
        image.fill(QColor::fromRgb(uint(0x303030 * n)));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        server.route("/p/" + QByteArray::number(n) + ".jpg", LoopbackServer::response(200, jpeg));
    }
    QTemporaryDir out;
    const QString address = server.base() + u"/"_qs + host + u"/item.htm"_qs;
    const CliRun r = cli({u"download"_qs, address, u"--out"_qs, out.path(), u"--json"_qs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_FALSE(json.value(u"refused"_qs).toBool());
    const QJsonArray files = json.value(u"files"_qs).toArray();
    ASSERT_EQ(files.size(), 3);
    const QString folder = QDir(out.path()).filePath(u"90_T恤"_qs);
    const std::tuple<QString, QString, QString> expected[] = {
        {u"主图_01.jpg"_qs, u"main"_qs, u"1.jpg"_qs},
        {u"主图_02.jpg"_qs, u"main"_qs, u"2.jpg"_qs},
        {u"SKU_黑白.jpg"_qs, u"sku"_qs, u"3.jpg"_qs},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& [name, kind, source] = expected[i];
        const QJsonObject f = files[i].toObject();
        EXPECT_EQ(f.value(u"file"_qs).toString(), QDir(folder).filePath(name));
        EXPECT_EQ(f.value(u"kind"_qs).toString(), kind);
        EXPECT_EQ(f.value(u"source"_qs).toString(), QString::fromUtf8(at) + source);
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(name))) << name.toStdString();
    }
    EXPECT_TRUE(json.value(u"message"_qs).toString().contains(u"主图2张，SKU图1张。"_qs));

    // Again, without --json: the message, and no file written twice.
    const CliRun again = cli({u"download"_qs, address, u"--out"_qs, out.path(), u"--kinds"_qs, u"main"_qs});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, u"已保存！快去看看吧！\n保存位置："_qs + folder +
                             u"\n主图2张。\n其中2个文件夹里已经有了（内容相同），没有重复保存。\n"_qs);
    EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();

    const CliRun badKind = cli({u"download"_qs, address, u"--kinds"_qs, u"main,photo"_qs});
    EXPECT_EQ(badKind.exitCode, 2);
    EXPECT_TRUE(badKind.err.contains(u"photo"_qs)) << badKind.err.toStdString();
    const CliRun otherHost = cli({u"download"_qs, u"https://example.com/item"_qs, u"--out"_qs, out.path()});
    EXPECT_EQ(otherHost.exitCode, 1);
    EXPECT_EQ(otherHost.err, u"vorlik-cli: 请输入宝贝地址哦！\n"_qs);
}

TEST(WebToolsCli, CssFetcherPrintsTheSheetWithEditionAndTemplateBeside) {
    LoopbackServer server;
    server.route("/shop",
                 LoopbackServer::response(200, vorlik::gbk::encode(u"<a href=\"//www.Tmall.com\">"
                                                                   u"店铺设计：<a>极简</a>J_TShowForSeller"_qs)));
    const CliRun r = cli({u"generate"_qs, u"获取店铺CSS"_qs, u"获取CSS店铺地址1="_qs + server.base() + u"/shop"_qs});
    // The configured picture server is not on loopback, so no style sheet link is found in this page.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, u"vorlik-cli: 获取CSS店铺地址1: 没有在店铺首页找到店铺的CSS样式表，剪贴板未改变。\n"
                     "vorlik-cli: 旺铺版本：天猫版\nvorlik-cli: 店铺设计：极简\n"_qs);
}

} // namespace
