// The item picture downloader against item pages written for these tests, served on loopback: which
// files appear in the (temporary) desktop folder, with which bytes, and what the seller is told.
#include "common/LoopbackServer.h"
#include "common/WindowFixture.h"
#include "framework/BackgroundWork.h"
#include "framework/Gbk.h"
#include "framework/WorkProgress.h"
#include "net/NetServices.h"
#include "net/Printing.h"
#include "platform/Paths.h"
#include "webtools/MainImageDownloaderWindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorlik;
using vorlik::testing::LoopbackServer;
using webtools::MainImageDownloader;

namespace {

QByteArray jpeg(const QByteArray& tag) {
    // The hex escape ends at J, which is no hex digit, so the literal needs no split here.
    return "\xff\xd8\xff\xe0JFIF-" + tag; // enough of a JPEG for the bytes to be told apart
}

// Plain files only, sorted by name: callers sort what they expect before comparing, and a folder
// that does not exist gives an empty list.
QStringList files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A file that cannot be opened reads as empty, so comparing with a picture's bytes also fails when
// the file is missing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

FormState form(const QString& address) {
    FormState f;
    f.setText(MainImageDownloader::kAddress, address);
    return f;
}

// Runs the downloader without its window: page() and picture() set what the loopback server
// answers, run() fetches it, and saved() and files() look at the temporary desktop folder. A path
// with no route is answered with 404, which several tests use as their missing page or picture.
class DownloaderTest : public ::testing::Test {
protected:
    // A picture address as item pages write it: scheme-relative.
    QString pic(const QString& path) const {
        return u"//127.0.0.1:"_qs + QString::number(server.port()) + u"/p/"_qs + path;
    }
    // The marketplace's host name stands in the path, not in the host part. Recognition looks for
    // that text anywhere in the address, so a page served on loopback is still taken for that
    // marketplace's.
    QString item(const QString& host) const { return server.base() + u"/"_qs + host + u"/item.htm?id=1"_qs; }
    // The route includes the query and must match what item() builds. The page goes out in GBK, so
    // the downloader has to decode it before it searches for markers.
    void page(const QString& host, const QString& html) {
        server.route(("/" + host + "/item.htm?id=1").toUtf8(), LoopbackServer::response(200, gbk::encode(html)));
    }
    void picture(const QString& path, const QByteArray& bytes, int status = 200) {
        server.route(("/p/" + path).toUtf8(), LoopbackServer::response(status, bytes));
    }
    Outcome run(const QString& address, const QString& folder = {}) {
        return tool.download(form(address), services, folder.isEmpty() ? desktop.path() : folder, {}, 3);
    }
    QByteArray saved(const QString& name) const { return readAll(desktop.filePath(name)); }
    void emptyDesktop() {
        for (const QString& f : files(desktop.path()))
            QFile::remove(desktop.filePath(f));
    }

    // Declared before the services, which take the server's address when they are constructed.
    LoopbackServer server;
    net::NetServices services{server.base()};
    QTemporaryDir desktop;
    MainImageDownloader tool;
    const MainImageDownloader::Hosts hosts = MainImageDownloader::configuredHosts();
};

// Each page gives its pictures under a small-size address, while the server has them only under
// the full-size one. An address that was not rewritten would get a 404 and leave its file missing.
TEST_F(DownloaderTest, EachMarketplaceCutsRewritesAndNamesItsPictures) {
    struct Case {
        QString host;
        QString html;
        QList<std::pair<QString, QByteArray>> pictures; // served path -> bytes
        QList<std::pair<QString, QByteArray>> expected; // saved file -> bytes
        QString caption;
    };
    // In the first case the page names t1.jpg_60x60q90.jpg, the size ending is cut and t1.jpg is
    // fetched. Its identifier 41 and its place in the main list give the file ending 41_01.jpg.
    // The colour picture t3 starts again at _01, because each list has its own count.
    const Case cases[] = {
        {hosts.tmall,
         u"<script>g_config={itemId:\"41\"};</script><ul><li><a href=\"#\"><img src=\""_qs + pic(u"t1.jpg"_qs) +
             u"_60x60q90.jpg\"></a></li><li><a href=\"#\"><img src=\""_qs + pic(u"t2.jpg"_qs) +
             u"_60x60q90.jpg\"></a></li></ul><a href=\"#\" style=\"background:url("_qs + pic(u"t3.jpg"_qs) +
             u"_40x40q90.jpg) center no-repeat;\">"_qs,
         {{u"t1.jpg"_qs, jpeg("t1")}, {u"t2.jpg"_qs, jpeg("t2")}, {u"t3.jpg"_qs, jpeg("t3")}},
         {{u"天猫主图41_01.jpg"_qs, jpeg("t1")},
          {u"天猫主图41_02.jpg"_qs, jpeg("t2")},
          {u"天猫颜色主图41_01.jpg"_qs, jpeg("t3")}},
         u"天猫主图保存成功！"_qs},
        // An address that already has its scheme is fetched as written, not turned into "https:http://".
        {hosts.taobao,
         u"itemId:\"42\"<li><img data-src=\"http://127.0.0.1:"_qs + QString::number(server.port()) +
             u"/p/b1.jpg_50x50.jpg\"></li><a href=\"#\" style=\"background:url("_qs + pic(u"b2.jpg"_qs) +
             u"_30x30.jpg)\">"_qs,
         {{u"b1.jpg"_qs, jpeg("b1")}, {u"b2.jpg"_qs, jpeg("b2")}},
         {{u"淘宝主图42_01.jpg"_qs, jpeg("b1")}, {u"淘宝颜色主图42_01.jpg"_qs, jpeg("b2")}},
         u"淘宝主图保存成功！"_qs},
        // JD: the size code n5 (main) and n9 (colour) becomes n12 before collecting.
        {hosts.jd,
         u"<div class=\"item-43 POP POP-2\"><div class=\"spec-items\"><ul><li><img src='"_qs + pic(u"n5/j1.jpg"_qs) +
             u"'></li></ul></div><div id=\"choose-color\" class=\"li choose-color-shouji p-choose\"><img src=\""_qs +
             pic(u"n9/j2.jpg"_qs) + u"\"></div><div id=\"choose-version\" class=\"li p-choose\">"_qs,
         {{u"n12/j1.jpg"_qs, jpeg("j1")}, {u"n12/j2.jpg"_qs, jpeg("j2")}},
         {{u"京东主图43_01.jpg"_qs, jpeg("j1")}, {u"京东颜色主图43_01.jpg"_qs, jpeg("j2")}},
         u"京东主图保存成功！"_qs},
        // Yihaodian and Dangdang have a main list only.
        {hosts.yhd,
         u"<a class=\"YHD_DETAIL.44\">x</a><div class=\"hideBox\"><img src=\""_qs + pic(u"y1_58*82.jpg"_qs) +
             u"\"></div>"_qs,
         {{u"y1.jpg"_qs, jpeg("y1")}},
         {{u"一号店主图44_01.jpg"_qs, jpeg("y1")}},
         u"一号店主图保存成功！"_qs},
        {hosts.dangdang,
         u"<script>DD_AD.cpc_pid=45;</script><div id=\"mainimg_pic\" class=\"overflow\"><img src=\""_qs +
             pic(u"d1-x_1.jpg"_qs) + u"\"></div>"_qs,
         {{u"d1-u_1.jpg"_qs, jpeg("d1")}},
         {{u"当当主图45_01.jpg"_qs, jpeg("d1")}},
         u"当当主图保存成功！"_qs},
        {hosts.alibaba,
         u"<a href=\"fillProductInfo.htm?offerId=46&operator=edit\">x</a><ul class=\"nav nav-tabs fd-clr\"><li "
         u"data-imgs='{\"preview\":\""_qs +
             pic(u"a1.310x310.jpg"_qs) +
             u"\",\"original\":\"x\"}'></li></ul><ul class=\"list-leading\"><li data-imgs='{\"preview\":\""_qs +
             pic(u"a2.310x310.jpg"_qs) + u"\",\"original\":\"y\"}'></li></ul>"_qs,
         {{u"a1.jpg"_qs, jpeg("a1")}, {u"a2.jpg"_qs, jpeg("a2")}},
         {{u"阿里主图46_01.jpg"_qs, jpeg("a1")}, {u"阿里颜色主图46_01.jpg"_qs, jpeg("a2")}},
         u"阿里主图保存成功！"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        // The whole folder listing is compared below, so files from the case before must be gone.
        emptyDesktop();
        page(c.host, c.html);
        for (const auto& [path, bytes] : c.pictures)
            picture(path, bytes);
        const Outcome o = run(item(c.host));
        ASSERT_FALSE(o.refused()) << o.messages.value(0).text.toStdString();
        QStringList names;
        for (const auto& [name, bytes] : c.expected) {
            names.append(name);
            EXPECT_EQ(saved(name), bytes) << name.toStdString();
        }
        names.sort();
        // Compares the full listing, so an extra file fails the case as well as a missing one.
        EXPECT_EQ(files(desktop.path()), names);
        ASSERT_EQ(o.messages.size(), 1);
        EXPECT_EQ(o.messages[0].caption, c.caption);
        // The text holds %1 twice and one arg() fills both: here every picture found is also
        // saved, so the two numbers are equal.
        EXPECT_EQ(o.messages[0].text,
                  u"已保存到桌面！快去看看吧！\n找到%1张图片，保存了%1张。"_qs.arg(c.expected.size()));
        // Only the last edit counts: whatever the status was set to on the way, it must end as
        // done.
        EXPECT_EQ(o.edits.last(), std::make_pair(MainImageDownloader::kStatus, MainImageDownloader::kDone));
    }
}

TEST_F(DownloaderTest, OnlyWholePicturesAreSavedAndTheCountsSaid) {
    // Eleven main pictures: _01 … _09, _010, _011; the 2nd answers 404, the 3rd is empty, the 11th is
    // not there at all. The identifier tries to climb out of the folder.
    QString html = u"{itemId:\"../../x/9\"}"_qs;
    for (int n = 1; n <= 11; ++n)
        html += u"<a href=\"#\"><img src=\""_qs + pic(u"m%1.jpg"_qs.arg(n)) + u"_60x60q90.jpg\"></a>"_qs;
    // A match that holds only blanks ends the list: the picture after it is not fetched.
    html += u"<a href=\"#\" style=\"background:url("_qs + pic(u"c1.jpg"_qs) +
            u"_40x40q90.jpg)\"><a href=\"#\" style=\"background:url(  _40x40q90.jpg)\">"
            u"<a href=\"#\" style=\"background:url("_qs +
            pic(u"c2.jpg"_qs) + u"_40x40q90.jpg)\">"_qs;
    page(hosts.tmall, html);
    // Serves only ten of the eleven pictures, so m11.jpg is answered with 404, as m2.jpg is on
    // purpose.
    for (int n = 1; n <= 10; ++n)
        picture(u"m%1.jpg"_qs.arg(n), jpeg(QByteArray::number(n)), n == 2 ? 404 : 200);
    // Comes after the loop, because it replaces the route that the loop set for m3.jpg. The answer
    // is a 200 with no bytes, which must count as a failed download and not leave an empty file.
    picture(u"m3.jpg"_qs, "");
    picture(u"c1.jpg"_qs, jpeg("c1"));
    picture(u"c2.jpg"_qs, jpeg("c2"));

    const Outcome o = run(item(hosts.tmall));
    ASSERT_FALSE(o.refused());
    // Eleven main pictures and c1.jpg make 12 found; numbers 2, 3 and 11 fail, which leaves 9. The
    // picture behind the blank match is in neither count, or 13 would be found.
    EXPECT_EQ(o.messages[0].text, u"已保存到桌面！快去看看吧！\n找到12张图片，保存了9张，3张下载失败。"_qs);
    // Dropping the separators from ../../x/9 gives four dots and x9, and the run of dots then
    // becomes one. Folding the dots first would still leave two of them together once the
    // separators went.
    const QString id = u".x9"_qs; // no separators, no ".."
    QStringList expected = {u"天猫颜色主图"_qs + id + u"_01.jpg"_qs};
    // Numbers 2, 3 and 11 are absent, and the others keep their place in the page: a failed
    // picture leaves a gap, so the fourth is still saved as _04.
    for (int n : {1, 4, 5, 6, 7, 8, 9, 10})
        expected.append(u"天猫主图"_qs + id + u"_0"_qs + QString::number(n) + u".jpg"_qs);
    expected.sort();
    EXPECT_EQ(files(desktop.path()), expected);
    EXPECT_EQ(saved(u"天猫主图.x9_010.jpg"_qs), jpeg("10"));
    EXPECT_EQ(saved(u"天猫主图.x9_01.jpg"_qs), jpeg("1"));
    // The command line is told which files were written.
    EXPECT_EQ(o.notes.size(), 9);
    EXPECT_TRUE(o.notes.contains(desktop.filePath(u"天猫主图.x9_010.jpg"_qs)));

    // A second run overwrites what the first saved.
    picture(u"m1.jpg"_qs, jpeg("new"));
    // Runs against the same page with one picture's bytes changed: the name is the same, so the
    // old file must give way and no second copy is made under another name.
    run(item(hosts.tmall));
    EXPECT_EQ(saved(u"天猫主图.x9_01.jpg"_qs), jpeg("new"));
}

TEST_F(DownloaderTest, FailuresAreSaidNotReportedAsSuccess) {
    // No identifier markers: the pictures are saved without one.
    page(hosts.dangdang,
         u"<div id=\"mainimg_pic\" class=\"overflow\"><img src=\""_qs + pic(u"d.jpg"_qs) + u"\"></div>"_qs);
    picture(u"d.jpg"_qs, jpeg("d"));
    EXPECT_FALSE(run(item(hosts.dangdang)).refused());
    EXPECT_EQ(files(desktop.path()), QStringList{u"当当主图_01.jpg"_qs});

    struct Case {
        QString address;
        QString message;
    };
    // The page arrives but has no picture markers, whereas the next one has a marker whose picture
    // is not served. The two must end in different messages.
    page(hosts.jd, u"<html>no markers here</html>"_qs);
    page(hosts.yhd, u"<div class=\"hideBox\"><img src=\""_qs + pic(u"gone.jpg"_qs) + u"\"></div>"_qs);
    // The first address has no route here, so the server itself answers 404. The second goes to a
    // port where no answer is expected, with the host name in its path so that it is still
    // recognised and gets as far as the fetch.
    const Case cases[] = {
        {item(hosts.taobao), u"无法获取宝贝页面（服务器回答 404），没有保存图片。请检查宝贝地址和网络后重试。"_qs},
        {u"http://127.0.0.1:1/"_qs + hosts.taobao + u"/x"_qs,
         u"无法获取宝贝页面（没有收到回应），没有保存图片。请检查宝贝地址和网络后重试。"_qs},
        {item(hosts.jd), u"没有在宝贝页面中找到主图或颜色主图，没有保存图片。"_qs},
        {item(hosts.yhd), u"没有保存任何图片：找到1张图片，保存了0张，1张下载失败。"_qs},
    };
    // Removes the picture saved above, so that the empty listing after the loop speaks for these
    // four cases alone.
    emptyDesktop();
    for (const Case& c : cases) {
        const Outcome o = run(c.address);
        EXPECT_TRUE(o.refused());
        EXPECT_EQ(o.messages.value(0).text, c.message);
    }
    EXPECT_TRUE(files(desktop.path()).isEmpty());

    // A folder that cannot be written: every picture counts as failed.
    QFile blocker(desktop.filePath(u"blocker"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The page and picture routed at the start are still served, so the download itself works and
    // only the saving fails. The message must therefore speak of writing, not of downloading.
    const Outcome o = run(item(hosts.dangdang), blocker.fileName() + u"/sub"_qs);
    EXPECT_TRUE(o.refused());
    EXPECT_EQ(o.messages.value(0).text, u"没有保存任何图片：找到1张图片，保存了0张，1张无法写入桌面文件夹。"_qs);
}

TEST(MainImageDownloader, RecognitionNamesAndIdentifiers) {
    const MainImageDownloader tool;
    const auto hosts = MainImageDownloader::configuredHosts();
    // First match in the order Tmall, Taobao, JD, Yihaodian, Dangdang, 1688; letter case counts.
    EXPECT_EQ(tool.recognise(u"https://"_qs + hosts.taobao + u"/item.htm?from="_qs + hosts.tmall)->name, u"天猫"_qs);
    EXPECT_EQ(tool.recognise(u"https://"_qs + hosts.alibaba + u"/offer/1.html"_qs)->name, u"1688"_qs);
    EXPECT_EQ(tool.recognise(u"https://"_qs + hosts.tmall.toUpper() + u"/item.htm"_qs), nullptr);

    // An address that no marketplace matches is refused with its own message and an edit that
    // empties the address box. An empty address gets a different message.
    const Outcome unknown = *tool.check(form(u"https://"_qs + hosts.tmall.toUpper()));
    EXPECT_EQ(unknown.messages[0].text, u"请输入宝贝地址哦！"_qs);
    EXPECT_EQ(unknown.edits, (QList<std::pair<QString, QString>>{{MainImageDownloader::kAddress, QString()}}));
    EXPECT_EQ(tool.check(form(QString()))->messages[0].text, u"请输入宝贝地址"_qs);

    // The number always gets a leading 0 and is not padded to a width: 3 gives 03 and 10 gives
    // 010.
    EXPECT_EQ(MainImageDownloader::fileName(u"淘宝主图"_qs, u"123"_qs, 3), u"淘宝主图123_03.jpg"_qs);
    EXPECT_EQ(MainImageDownloader::fileName(u"淘宝主图"_qs, u"123"_qs, 10), u"淘宝主图123_010.jpg"_qs);

    // One literal below is split after \x01 because the 4 that follows is a hex digit and would
    // otherwise be read as part of the escape.
    const std::pair<QString, QString> ids[] = {
        {u"123456"_qs, u"123456"_qs},
        {u"../../etc/passwd"_qs, u".etcpasswd"_qs},
        {u"a\\b:c*d?e\"f<g>h|i"_qs, u"abcdefghi"_qs},
        {u"1\r\n2\t3\x01"
         u"4"_qs,
         u"1234"_qs},
        {u"....x"_qs, u".x"_qs},
    };
    for (const auto& [raw, clean] : ids)
        EXPECT_EQ(MainImageDownloader::cleanIdentifier(raw), clean) << raw.toStdString();
    // A page-long identifier is cut so the whole name stays under 255 bytes, by whole characters.
    const QString longId = MainImageDownloader::cleanIdentifier(QString(300, u'宝'));
    EXPECT_LE(MainImageDownloader::fileName(u"一号店颜色主图"_qs, longId, 1000000000).toUtf8().size(), 255);
    // Holds only if what is left is made of the same whole character; a cut inside its three bytes
    // would show as something else.
    EXPECT_EQ(longId, QString(longId.size(), u'宝'));
}

class DownloaderWindowTest : public vorlik::testing::WindowFixture<webtools::MainImageDownloaderWindow> {
protected:
    // The folder named here is not created by the test, so the download has to make it before it
    // can save. It is set before the window opens and taken back after the window is deleted.
    void SetUp() override {
        platform::overrideDesktopDir(desktop.filePath(u"桌面"_qs));
        open(services);
    }
    void TearDown() override {
        WindowFixture::TearDown();
        platform::overrideDesktopDir({});
    }
    QString status() const { return control<QLabel>(u"主图透明标签")->text(); }
    // The spy sees only signals sent after it is made, so call this straight after the click,
    // before any other wait that runs the event loop. Returns false if the work has not ended
    // within 15 seconds.
    bool waitDone() {
        QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
        return done.wait(15000);
    }

    LoopbackServer server;
    // Both bounds are at most 1.5 seconds, so a fetch from a silent server gives up well inside
    // the 15 seconds that waitDone() allows.
    net::NetServices services{server.base(),
                              net::Limits{std::chrono::milliseconds(1000), std::chrono::milliseconds(1500)}};
    QTemporaryDir desktop;
};

TEST_F(DownloaderWindowTest, DownloadsInTheBackgroundOnceAtATime) {
    EXPECT_EQ(window->windowTitle(), u"一键下载宝贝主图和颜色主图"_qs);
    EXPECT_EQ(window->size(), QSize(376, 370)); // inside fitted to the controls
    EXPECT_TRUE(focused(u"主图宝贝地址编辑框"));

    const QString host = MainImageDownloader::configuredHosts().taobao;
    const QString address = server.base() + u"/"_qs + host + u"/item.htm"_qs;
    // The route has no query here, unlike the one page() sets, and matches the address typed
    // below.
    server.route(("/" + host + "/item.htm").toUtf8(),
                 LoopbackServer::response(200, "itemId:\"7\"><img data-src=\"" + server.base().toUtf8() +
                                                   "/p/1.jpg_50x50.jpg\">"));
    server.route("/p/1.jpg", LoopbackServer::response(200, jpeg("w")));
    setText(u"主图宝贝地址编辑框", address);
    click(u"一键下载主图按钮");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(status(), u"下载完毕！"_qs);
    EXPECT_EQ(readAll(desktop.filePath(u"桌面/淘宝主图7_01.jpg"_qs)), jpeg("w"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].caption, u"淘宝主图保存成功！"_qs);

    // A server that never answers: the window keeps working, the button is off, a second click does
    // nothing, and the end is said.
    messages.messages.clear();
    server.setSilent(true);
    const qsizetype before = server.requests().size();
    click(u"一键下载主图按钮");
    // Read straight after the click, with no wait between: the status and the disabled button must
    // be set before the work goes to the background.
    EXPECT_EQ(status(), u"正在下载中..."_qs);
    EXPECT_FALSE(control<QPushButton>(u"一键下载主图按钮")->isEnabled());
    click(u"一键下载主图按钮");
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(control<QPushButton>(u"一键下载主图按钮")->isEnabled());
    EXPECT_EQ(messages.texts(),
              QStringList{u"无法获取宝贝页面（没有收到回应），没有保存图片。请检查宝贝地址和网络后重试。"_qs});
    EXPECT_EQ(status(), u"下载失败！"_qs);
    // The first click may add one page request; a second download started by the other click would
    // add another.
    EXPECT_LE(server.requests().size(), before + 1);

    click(u"清除一键下载主图按钮1");
    EXPECT_TRUE(control<QLineEdit>(u"主图宝贝地址编辑框")->text().isEmpty());
    EXPECT_TRUE(status().isEmpty());
}

// Three pictures give three progress reports, each with the number done and the total, and the
// status must already show the same numbers when the test reads it.
TEST_F(DownloaderWindowTest, EachSavedPictureIsShownInTheStatusAsItComes) {
    const QString host = MainImageDownloader::configuredHosts().taobao;
    QByteArray page = "itemId:\"8\">";
    for (int n = 1; n <= 3; ++n) {
        page += "<img data-src=\"" + server.base().toUtf8() + "/p/" + QByteArray::number(n) + ".jpg_50x50.jpg\">";
        server.route("/p/" + QByteArray::number(n) + ".jpg",
                     LoopbackServer::response(200, jpeg(QByteArray::number(n))));
    }
    server.route(("/" + host + "/item.htm").toUtf8(), LoopbackServer::response(200, page));
    // Each report and what the status said then, read on the UI thread where the reports arrive.
    QStringList seen;
    // Qt calls the slots of a signal in the order they were connected, so the expected lines hold
    // only if the window has updated its label before this one runs.
    QObject::connect(&window->progress(), &WorkProgress::advanced, window, [&](int done, int total) {
        seen.append(QStringLiteral("%1/%2: ").arg(done).arg(total) + status());
    });
    setText(u"主图宝贝地址编辑框", server.base() + u"/"_qs + host + u"/item.htm"_qs);
    click(u"一键下载主图按钮");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(seen,
              (QStringList{u"1/3: 正在下载中... 1/3"_qs, u"2/3: 正在下载中... 2/3"_qs, u"3/3: 正在下载中... 3/3"_qs}));
    EXPECT_EQ(status(), u"下载完毕！"_qs);
    EXPECT_EQ(files(desktop.filePath(u"桌面"_qs)).size(), 3);
}

// Closing the window ends a download whose pictures never arrive, long before the fetches' own
// time bound would.
TEST(DownloaderWindow, ClosingTheWindowCancelsThePictureFetches) {
    LoopbackServer server;
    // Two minutes is longer than the 60 seconds waited after the close, so work that ends within
    // that wait was cancelled and did not merely time out.
    net::Limits patient;
    patient.total = std::chrono::minutes(2);
    patient.lowSpeedTime = std::chrono::minutes(2);
    net::NetServices services{server.base(), patient};
    BackgroundWork work;
    platform::MessageRecorder messages;
    QTemporaryDir desktop;
    platform::overrideDesktopDir(desktop.path());

    const QString host = MainImageDownloader::configuredHosts().tmall;
    QByteArray page = "itemId:\"9\"";
    for (int n = 1; n <= 3; ++n) {
        page += "<a href=\"#\"><img src=\"" + server.base().toUtf8() + "/p/" + QByteArray::number(n) +
                ".jpg_60x60q90.jpg\">";
        // The request is received and recorded but gets no answer, which keeps the fetch open
        // until something cancels it.
        server.hold("/p/" + QByteArray::number(n) + ".jpg");
    }
    server.route(("/" + host + "/item.htm").toUtf8(), LoopbackServer::response(200, page));
    auto* window = new webtools::MainImageDownloaderWindow(services);
    window->show();
    window->findChild<QLineEdit*>(u"主图宝贝地址编辑框"_qs)->setText(server.base() + u"/"_qs + host + u"/item.htm"_qs);
    QTest::mouseClick(window->findChild<QPushButton*>(u"一键下载主图按钮"_qs), Qt::LeftButton);
    // All three pictures are being fetched at once when the window goes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            int pictures = 0;
            // Counts only picture requests; the one for the item page has a target that starts
            // with the host name. Since no picture is answered, reaching 3 also shows that no
            // fetch waits for another to finish.
            for (const QByteArray& request : server.requests())
                pictures += LoopbackServer::targetOf(request).startsWith("/p/");
            return pictures == 3;
        },
        30000));
    window->close(); // deletes it
    EXPECT_TRUE(QTest::qWaitFor([&] { return work.pending() == 0; }, 60000));
    // A cancelled download ends quietly, with no failure message for a window that is gone and no
    // partly saved file on the desktop.
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(files(desktop.path()).isEmpty());
    platform::overrideDesktopDir({});
}

// There is no waitDone() here: the refusal has to come within the click itself, with the address
// emptied and the focus back in its box for another try.
TEST_F(DownloaderWindowTest, UnknownAddressIsRefusedAtOnce) {
    setText(u"主图宝贝地址编辑框", u"https://example.com/item"_qs);
    click(u"一键下载主图按钮");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入宝贝地址哦！"_qs});
    EXPECT_TRUE(control<QLineEdit>(u"主图宝贝地址编辑框")->text().isEmpty());
    EXPECT_TRUE(focused(u"主图宝贝地址编辑框"));
}

} // namespace
