// The picture downloader on item pages of today's shape (the item as JSON inside the page), written for
// these tests and served on loopback: the item's folder, the files in it, what the seller is told, and
// what faults of the picture servers leave behind (nothing).
#include "common/LoopbackServer.h"
#include "common/WindowFixture.h"
#include "framework/Gbk.h"
#include "ui/Fit.h"
#include "platform/Paths.h"
#include "net/NetServices.h"
#include "webtools/MainImageDownloader.h"
#include "webtools/MainImageDownloaderPage.h"
#include "webtools/MainImageDownloaderPictures.h"
#include "webtools/MainImageDownloaderWindow.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>

#include <thread>

using namespace vorlik;
using vorlik::testing::LoopbackServer;
using webtools::MainImageDownloader;
namespace itempage = webtools::itempage;

namespace {

// Returns the picture in the named format, or an empty array when Qt has no writer for it: save()
// then fails and leaves the buffer untouched. WebpBecomesJpegWhenAsked relies on that to skip
// itself.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A small picture of its own colour: the bytes of two seeds differ.
QByteArray picture(int seed, const char* format = "JPEG") {
    // The width varies with the seed too: seed 1 is 9 pixels wide, seed 23 is 11. The colour sum
    // may pass 24 bits (23 gives 0x181D35F), which is harmless because fromRgb ignores the top
    // byte.
    QImage image(8 + seed % 5, 8, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(uint(0x102030 * seed + 0x0f0f0f)));
    return encoded(image, format);
}

// A file that cannot be opened reads as empty, so a comparison with real picture bytes fails with
// a readable message instead of stopping the test run.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under `folder`, relative, sorted.
QStringList tree(const QString& folder) {
    QStringList all;
    // Hidden and system entries are asked for as well, so that a leftover under a dotted name
    // would show up in the list. Folders are not listed: an empty one goes unnoticed.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();)
        all.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, and the tests compare whole lists. An expected list must
    // therefore be sorted the same way, by code unit, with "SKU" before the Chinese names.
    all.sort();
    return all;
}

// A picture server that sends its header and then one byte every 100 ms: a trickle the client gives up on.
class DripServer {
public:
    // Binds to port 0 so that the system picks a free port, then reads the chosen one back with
    // getsockname. The thread starts last, when the socket is listening and the port is known.
    // Clients are served one at a time: a second connection waits in the backlog until the first
    // has ended.
    DripServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("bind/listen on 127.0.0.1");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_listener, POLLIN, 0};
                // The wait is cut into 50 ms slices so that the loop looks at m_stop again even
                // when no client comes. A plain blocking accept would keep the destructor waiting
                // in join.
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                const int client = ::accept(m_listener, nullptr, nullptr);
                if (client < 0)
                    continue;
                // Counted on accept, before anything is sent, so a connection the client later
                // gives up on still counts. The fault test reads this as the number of tries.
                ++m_connections;
                const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n\xff";
                // MSG_NOSIGNAL turns a send to a client that has gone into an error return.
                // Without it SIGPIPE would end the whole test process, since being hung up on is
                // the expected course here.
                bool open = ::send(client, head.constData(), size_t(head.size()), MSG_NOSIGNAL) > 0;
                // At most 300 further bytes go out over some 30 seconds, far short of the 100000
                // promised, so the body can never be complete. The loop ends sooner when the
                // client hangs up or the server is being destroyed.
                for (int i = 0; open && !m_stop && i < 300; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    open = ::send(client, "\xd8", 1, MSG_NOSIGNAL) > 0;
                }
                ::close(client);
            }
        });
    }
    ~DripServer() {
        // The flag has to be set before the join, or the thread would go on polling. The listener
        // is closed only after the thread has finished with it.
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    // Written by the test's thread and read by the server's, as m_connections is the other way
    // round, hence the atomics.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// What a server may answer instead of a picture or a page.
struct Fault {
    const char* path;
    QByteArray answer; // empty: never answered
};
// The order is part of the contract. The picture test derives file names from the position (first
// entry 主图_01, eighth 主图_08), and the page test pairs each entry with pageSays by index and treats
// the first two apart.
QList<Fault> faults() {
    // Each answer fails for one reason. The 404 carries a good picture, so the status alone must
    // rule it out; the truncated one promises 5000 bytes and closes early; the huge one starts as
    // a good JPEG but runs past the 1 MiB limit the tests set; the loop redirects to itself. The
    // garbage has an explicit length of 10 because its first byte is NUL.
    return {
        {"/garbage.jpg", LoopbackServer::response(200, QByteArray("\x00\x01garbage\xff", 10))},
        {"/placeholder.jpg", LoopbackServer::response(200, gbk::encode(u"<html>图片不存在 {{图片地址}}</html>"_qs))},
        {"/error.jpg", LoopbackServer::response(404, picture(9))},
        {"/truncated.jpg", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + picture(8)},
        {"/huge.jpg", LoopbackServer::response(200, picture(7) + QByteArray(2 * 1024 * 1024, 'z'))},
        {"/loop.jpg", LoopbackServer::response(302, "", {"Location: loop.jpg"})},
        {"/empty.jpg", LoopbackServer::response(200, "")},
        {"/hole.jpg", {}},
    };
}
// An empty answer means the request is held open. "/empty.jpg" does not fall under this: its
// answer is a full response with headers and merely has no body. The prefix lets the same faults
// stand in for pictures, pages and descriptions.
void serveFault(LoopbackServer& server, const QByteArray& prefix, const Fault& f) {
    if (f.answer.isEmpty())
        server.hold(prefix + f.path);
    else
        server.route(prefix + f.path, f.answer);
}

class TodaysPages : public ::testing::Test {
protected:
    // An address as the pages write them: scheme-relative, on this server.
    QByteArray at(const QByteArray& path) const { return "//127.0.0.1:" + QByteArray::number(server.port()) + path; }
    // The shop's host name goes into the path, since the real host is loopback. The downloader
    // still tells the shops apart by it, as the differing captions in the tests show.
    QString item(const QString& host, const QString& rest = u"/item.htm?id=1"_qs) const {
        return server.base() + u"/"_qs + host + rest;
    }
    void serve(const QByteArray& path, const QByteArray& body, int status = 200) {
        server.route(path, LoopbackServer::response(status, body));
    }
    // The job the window runs; loopback serves plain http, so "//" addresses get http here.
    MainImageDownloader::Job job() const {
        MainImageDownloader::Job j{tool, desktop.path(), {}, 4, webtools::decodedPicture};
        j.relativeScheme = u"http"_qs;
        return j;
    }
    // Main and variant pictures are ticked in every form built here; a test that wants them off
    // unticks them afterwards. Passing false for the other two leaves 7 files of the full item
    // instead of 11.
    FormState form(const QString& address, bool detail = true, bool video = true) const {
        FormState f;
        f.setText(MainImageDownloader::kAddress, address);
        f.setChecked(MainImageDownloader::kMain, true);
        f.setChecked(MainImageDownloader::kSku, true);
        f.setChecked(MainImageDownloader::kDetail, detail);
        f.setChecked(MainImageDownloader::kVideo, video);
        return f;
    }
    // Uses the fixture's short limits. Tests that need a size limit, or more patience, call job()
    // with a NetServices of their own.
    MainImageDownloader::Report run(const FormState& f) { return job().report(f, services); }

    // The Taobao and Tmall data of one item: main pictures with size and format tails, written twice and
    // scheme-less; variants whose names hold "/", "..", emoji and a repeat; a video; a description.
    QByteArray taobaoData(const QByteArray& id) const {
        // Worked through: the two image lists give m1, m2, m1 and m2, m3 once their tails are cut,
        // so three main pictures remain and the data: entry is dropped. Of the five variants the
        // last has no image, which leaves four. The id is also part of the description and video
        // addresses, so two items do not share them.
        return R"({"loaderData":{"home":{"data":{"res":{
 "item":{"itemId":")" + id + R"(","title":" 夏季 连衣裙/新款😀 ","images":[")" + at("/p/m1.jpg_400x400.jpg") +
               R"(",")" + at("/p/m2.jpg_q90.jpg") + R"(",")" + at("/p/m1.jpg") + R"("],"pcADescUrl":")" +
               at("/desc/" + id) + R"("},
 "componentsVO":{"headImageVO":{"images":[")" + at("/p/m2.jpg_.webp") + R"(",")" + at("/p/m3.jpg") +
               R"(","data:image/png;base64,AAAA"],"videos":[{"url":")" + at("/v/" + id + ".mp4") + R"("}]}},
 "skuBase":{"props":[{"name":"颜色","values":[
   {"name":"红/蓝","image":")" + at("/p/s1.jpg_220x220.jpg") + R"("},{"name":"..","image":")" + at("/p/s2.jpg") +
               R"("},
   {"name":"🌸花","image":")" + at("/p/s3.jpg") + R"("},{"name":"红/蓝","image":")" + at("/p/s4.jpg") +
               R"("},{"name":"无图"}]}]}}}}}})";
    }
    // The seeds keep the kinds apart: main pictures use 1 to 3, variants 11 to 14, detail pictures
    // 21 to 23. A test can thus tell from the bytes which address a file came from; picture(14)
    // can only be s4.
    void serveItemFiles(const QByteArray& id) {
        for (int n = 1; n <= 3; ++n)
            serve("/p/m" + QByteArray::number(n) + ".jpg", picture(n));
        for (int n = 1; n <= 4; ++n)
            serve("/p/s" + QByteArray::number(n) + ".jpg", picture(10 + n));
        // Four image tags, three pictures. The first has a placeholder in src and the real address
        // in data-src; the second uses backslash-escaped quotes and a quality tail; the third
        // repeats the first; the fourth is upper case and unquoted. The placeholder address has no
        // route, so it must not be taken for a picture.
        serve("/desc/" + id, "var desc='<p><img src=\"" + at("/spacer.gif") + "\" data-src=\"" + at("/p/d1.jpg") +
                                 "\"><img src=\\'" + at("/p/d2.jpg_q90.jpg") + "\\'><img data-src=\"" +
                                 at("/p/d1.jpg") + "\" ><IMG SRC=" + at("/p/d3.png") + "></p>';");
        serve("/p/d1.jpg", picture(21));
        serve("/p/d2.jpg", picture(22));
        serve("/p/d3.png", picture(23, "PNG"));
        serve("/v/" + id + ".mp4", "MP4-" + id);
    }

    // Has to be declared before services, which is built from its address; members are constructed
    // in the order they are declared.
    LoopbackServer server;
    // The short limits keep tests with unanswered requests quick. They are too tight for the very
    // large page and for the cancelled download, which bring their own.
    net::NetServices services{server.base(),
                              net::Limits{std::chrono::milliseconds(1000), std::chrono::milliseconds(1500)}};
    QTemporaryDir desktop;
    const MainImageDownloader tool;
    const MainImageDownloader::Hosts hosts = MainImageDownloader::configuredHosts();
};

TEST_F(TodaysPages, EveryKindGoesIntoTheItemsFolderUnderItsName) {
    // Made from the id and the title: the slash and the emoji are gone and the outer blanks
    // trimmed, while the blank inside the title stays.
    const QString taobaoFolder = u"6001_夏季 连衣裙新款"_qs;
    // The variant called ".." has nothing left after cleaning and takes its position instead,
    // hence SKU_2. The second "红/蓝" collides with the first and gets _2 appended. d3 keeps png
    // because its bytes are PNG.
    const QStringList itemFiles = {u"SKU_2.jpg"_qs,     u"SKU_红蓝.jpg"_qs,   u"SKU_红蓝_2.jpg"_qs, u"SKU_花.jpg"_qs,
                                   u"主图_01.jpg"_qs,   u"主图_02.jpg"_qs,    u"主图_03.jpg"_qs,    u"主图视频.mp4"_qs,
                                   u"详情_01.jpg"_qs,   u"详情_02.jpg"_qs,    u"详情_03.png"_qs};
    struct Case {
        QString host;
        QByteArray page;
        QString folder;
        QString caption;
    };
    // In the second page the name occurs four times: in a comparison, as the start of a longer
    // name, assigned to an object without item data, and finally assigned to the item with line
    // breaks around the equals sign. The search must pass over the first three, and must not be
    // ended by the brace inside the string "}".
    const Case cases[] = {
        {hosts.taobao,
         "<html><script>window.__ICE_APP_CONTEXT__ = " + taobaoData("6001") + ";</script><body>宝贝</body></html>",
         taobaoFolder, u"淘宝主图保存成功！"_qs},
        // An older page: the variable is read before it is assigned.
        {hosts.tmall,
         "<script>if (window.g_config == null) {} var a = window.g_configs;\nwindow.g_config={\"x\":\"}\"};"
         "window.g_config\n=\n" +
             taobaoData("6002") + "</script>",
         u"6002_夏季 连衣裙新款"_qs, u"天猫主图保存成功！"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        // The folder name starts with the four-digit item id, so the id is taken from there rather
        // than stated twice.
        const QByteArray id = c.folder.left(4).toLatin1();
        serve(("/" + c.host + "/item.htm?id=1").toUtf8(), c.page);
        serveItemFiles(id);
        const MainImageDownloader::Report r = run(form(item(c.host)));
        ASSERT_FALSE(r.outcome.refused()) << r.outcome.messages.value(0).text.toStdString();
        QStringList expected;
        for (const QString& f : itemFiles)
            expected.append(c.folder + u'/' + f);
        expected.sort();
        EXPECT_EQ(tree(desktop.path()), expected); // nothing beside the folder, no part left over
        const QDir folder(desktop.filePath(c.folder));
        EXPECT_EQ(readAll(folder.filePath(u"主图_02.jpg"_qs)), picture(2));
        // Seed 14 belongs to s4, the second variant of that name. This shows that the numbered
        // file holds the later picture and the earlier one was not overwritten.
        EXPECT_EQ(readAll(folder.filePath(u"SKU_红蓝_2.jpg"_qs)), picture(14));
        EXPECT_EQ(readAll(folder.filePath(u"SKU_2.jpg"_qs)), picture(12));
        EXPECT_EQ(readAll(folder.filePath(u"详情_01.jpg"_qs)), picture(21));
        EXPECT_EQ(readAll(folder.filePath(u"主图视频.mp4"_qs)), "MP4-" + id);
        ASSERT_EQ(r.outcome.messages.size(), 1);
        EXPECT_EQ(r.outcome.messages[0].caption, c.caption);
        EXPECT_EQ(r.outcome.messages[0].text, u"已保存！快去看看吧！\n保存位置："_qs +
                                                  QDir::toNativeSeparators(folder.path()) +
                                                  u"\n主图3张，SKU图4张，详情图3张，主图视频1个。"_qs);
        // 3 main, 4 variant and 3 detail pictures and 1 video. The first run gives one note for
        // each file saved; the repeat below saves nothing and gives none.
        ASSERT_EQ(r.files.size(), 11);
        EXPECT_EQ(r.files[0].kind, MainImageDownloader::Kind::Main);
        // The source reported is the address actually meant for download: the page wrote
        // m1.jpg_400x400.jpg without a scheme, and both the tail and the missing scheme have been
        // dealt with.
        EXPECT_EQ(r.files[0].source, u"http:"_qs + QString::fromLatin1(at("/p/m1.jpg")));
        EXPECT_EQ(r.outcome.notes.size(), 11);

        // Again: the same bytes are there already and nothing is written twice.
        const MainImageDownloader::Report again = run(form(item(c.host)));
        EXPECT_EQ(tree(desktop.path()), expected);
        EXPECT_TRUE(again.outcome.messages[0].text.endsWith(u"其中11个文件夹里已经有了（内容相同），没有重复保存。"_qs));
        EXPECT_TRUE(again.outcome.notes.isEmpty());
        // The next case expects the desktop to hold its own folder and nothing else, so this one
        // must be gone.
        QDir(desktop.filePath(c.folder)).removeRecursively();
    }
}

TEST_F(TodaysPages, AlibabaOffersAndWhatIsNotThere) {
    // The same facts as above in another shape: pictures are plain strings or objects, and a1
    // occurs twice once its ".220x220" is cut. The offer id is a JSON number too large for 32 bits
    // and must still come out digit for digit. The empty video address counts as no video.
    const QByteArray page = "<script>window.contextPath='/x';window.context = {\"result\":{\"data\":{"
                            "\"gallery\":{\"fields\":{\"offerImgList\":[\"" +
                            at("/p/a1.220x220.jpg") + "\",{\"fullPathImageURI\":\"" + at("/p/a2.jpg") +
                            "\"},\"" + at("/p/a1.jpg") +
                            "\"],\"video\":{\"videoUrl\":\"\"}}},"
                            "\"productTitle\":{\"fields\":{\"subject\":\"工厂..直销\",\"offerId\":70012345678}},"
                            "\"skuSelection\":{\"fields\":{\"skuProps\":[{\"prop\":\"颜色\",\"value\":["
                            "{\"name\":\"黑色\",\"imageUrl\":\"" +
                            at("/p/a3.jpg") + "\"},{\"name\":\"白色\"}]}]}},"
                            "\"description\":{\"fields\":{\"detailUrl\":\"" +
                            at("/desc/a") + "\"}}}}};</script>";
    const QString address = item(hosts.alibaba, u"/offer/70012345678.html"_qs);
    serve(("/" + hosts.alibaba + "/offer/70012345678.html").toUtf8(), page);
    serve("/p/a1.jpg", picture(1));
    // The address says jpg but the bytes are BMP. The file is expected as 主图_02.bmp, so the
    // extension follows the content.
    serve("/p/a2.jpg", picture(2, "BMP"));
    serve("/p/a3.jpg", picture(3));
    // No description: its address answers 404 twice.
    const MainImageDownloader::Report r = run(form(address));
    ASSERT_FALSE(r.outcome.refused());
    const QString folder = u"70012345678_工厂.直销"_qs;
    EXPECT_EQ(tree(desktop.path()), (QStringList{folder + u"/SKU_黑色.jpg"_qs, folder + u"/主图_01.jpg"_qs,
                                                 folder + u"/主图_02.bmp"_qs}));
    EXPECT_EQ(r.outcome.messages[0].caption, u"阿里主图保存成功！"_qs);
    EXPECT_EQ(r.outcome.messages[0].text,
              u"已保存！快去看看吧！\n保存位置："_qs + QDir::toNativeSeparators(desktop.filePath(folder)) +
                  u"\n主图2张，SKU图1张。\n页面中没有：视频。\n宝贝详情无法获取（http:"_qs +
                  QString::fromLatin1(at("/desc/a")) + u"），没有保存详情图。"_qs);
    int descriptionFetches = 0;
    for (const QByteArray& request : server.requests())
        descriptionFetches += LoopbackServer::targetOf(request) == "/desc/a";
    // One try and one retry. The failed description costs the detail pictures alone: the rest is
    // saved and the outcome is not a refusal.
    EXPECT_EQ(descriptionFetches, 2);
}

TEST_F(TodaysPages, PagesWithoutItemData) {
    struct Case {
        const char* what;
        QByteArray page;
        QString message;
    };
    const QString none = u"没有在宝贝页面中找到主图或颜色主图，没有保存图片。"_qs;
    // The first two are login or verification pages and get the advice to check the page; the
    // others simply hold no usable item. The cut-off page stops after 300 bytes of the data,
    // before its braces close. The "not JSON" page is valid script, but its bare keys and single
    // quotes are not JSON.
    const Case cases[] = {
        {"login", gbk::encode(u"<title>登录</title><div id=\"nocaptcha\">请输入验证码</div>"_qs),
         MainImageDownloader::kCheckPage},
        {"slider", "<script>var url='/_____tmd_____/punish?x5secdata=RGV587_ERROR';</script>",
         MainImageDownloader::kCheckPage},
        {"cut-off JSON", "<script>window.__ICE_APP_CONTEXT__ = " + taobaoData("1").left(300), none},
        {"not JSON", "<script>window.g_config = {itemId:\"5\", images:['//x/1.jpg']};</script>", none},
        {"neither shape", "<html>hello</html>", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(("/" + hosts.taobao + "/item.htm?id=1").toUtf8(), c.page);
        const Outcome o = run(form(item(hosts.taobao))).outcome;
        EXPECT_TRUE(o.refused());
        EXPECT_EQ(o.messages.value(0).text, c.message);
    }
    // Checked after all the cases together: a refused page leaves not even an item folder with
    // something in it.
    EXPECT_TRUE(tree(desktop.path()).isEmpty());
}

TEST_F(TodaysPages, AThirtyMegabytePageIsRead) {
    QByteArray page = "<html><body>" + QByteArray(30 * 1024 * 1024, 'x') + "<script>window.__ICE_APP_CONTEXT__=" +
                      taobaoData("6003") + "</script>";
    serve(("/" + hosts.taobao + "/item.htm?id=1").toUtf8(), page);
    // Gives up this test's reference to the 30 MiB, which is not needed once the page has been
    // routed.
    page.clear();
    serveItemFiles("6003");
    // The default limits apply here. They must let more than 30 MiB through, which the expectation
    // below depends on.
    net::NetServices patient{server.base()};
    const MainImageDownloader::Report r = job().report(form(item(hosts.taobao), false, false), patient);
    ASSERT_FALSE(r.outcome.refused()) << r.outcome.messages.value(0).text.toStdString();
    EXPECT_EQ(r.files.size(), 7);
}

TEST_F(TodaysPages, AFileThatIsThereIsNeverReplaced) {
    serve(("/" + hosts.taobao + "/item.htm?id=1").toUtf8(),
          "<script>window.__ICE_APP_CONTEXT__=" + taobaoData("6004") + "</script>");
    serveItemFiles("6004");
    const QDir folder(desktop.filePath(u"6004_夏季 连衣裙新款"_qs));
    // The folder is made in advance under exactly the name the downloader will derive. If that
    // naming changes, this test has to follow, or the collision it is about no longer happens.
    ASSERT_TRUE(folder.mkpath(u"."_qs));
    QFile mine(folder.filePath(u"主图_01.jpg"_qs));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the seller's own");
    mine.close();
    const MainImageDownloader::Report r = run(form(item(hosts.taobao), false, false));
    ASSERT_FALSE(r.outcome.refused());
    EXPECT_EQ(readAll(folder.filePath(u"主图_01.jpg"_qs)), "the seller's own");
    // A taken name with different content gets " (2)". The case of equal content, where nothing is
    // written, is covered by the repeated run in the first test.
    EXPECT_EQ(readAll(folder.filePath(u"主图_01 (2).jpg"_qs)), picture(1));
}

// Every way a picture server can fail: the picture is not written, it is asked for twice, and the
// message names it with its address.
TEST_F(TodaysPages, FaultsOfThePictureServersLeaveNoFile) {
    LoopbackServer faulty; // a second host, so that its held answers take no turn from the first
    net::Limits limits{std::chrono::milliseconds(1000), std::chrono::milliseconds(1500)};
    // 1 MiB is ample for the tiny pictures and the item page, while "/huge.jpg" with its 2 MiB of
    // padding goes over it.
    limits.maxBytes = 1024 * 1024;
    net::NetServices bounded{server.base(), limits};
    const QByteArray faultyBase = "//127.0.0.1:" + QByteArray::number(faulty.port());
    QByteArray images;
    for (const Fault& f : faults()) {
        images += "\"" + faultyBase + f.path + "\",";
        serveFault(faulty, "", f);
    }
    // A refused connection, a trickle.
    DripServer drip;
    // Positions 9, 10 and 11 after the eight faults. The good picture comes last on purpose: it
    // shows that ten failures before it do not stop the download. Port 1 on loopback is expected
    // to have no listener.
    images += "\"//127.0.0.1:1/refused.jpg\",\"//127.0.0.1:" + QByteArray::number(drip.port()) + "/drip.jpg\",\"" +
              at("/p/m1.jpg") + "\"";
    serve(("/" + hosts.taobao + "/item.htm?id=1").toUtf8(),
          "<script>window.__ICE_APP_CONTEXT__={\"loaderData\":{\"home\":{\"data\":{\"res\":{\"item\":{\"itemId\":"
          "\"9\",\"images\":[" +
              images + "]}}}}}}</script>");
    serve("/p/m1.jpg", picture(1));
    const MainImageDownloader::Report r = job().report(form(item(hosts.taobao), false, false), bounded);
    ASSERT_FALSE(r.outcome.refused());
    // The item has no title, so the folder is the bare id. The file keeps its place on the page,
    // 11, rather than moving up to 01 because the others failed.
    EXPECT_EQ(tree(desktop.path()), QStringList{u"9/主图_11.jpg"_qs});
    const QString text = r.outcome.messages.value(0).text;
    // The ten are the eight listed faults, the refused connection and the trickle. Detail pictures
    // and video were not ticked, so they are not named among what the page lacks.
    EXPECT_TRUE(text.contains(u"主图1张。\n页面中没有：SKU图。\n10个文件下载失败（已重试一次）：\n"_qs)) << text.toStdString();
    int n = 0;
    for (const Fault& f : faults()) {
        // Two digits, padded with zero: the first fault becomes 主图_01.jpg. The increment must
        // happen once for each fault, in the same order in which the addresses were put on the
        // page.
        const QString name = u"主图_%1.jpg"_qs.arg(++n, 2, 10, QChar(u'0'));
        EXPECT_TRUE(text.contains(name + u"：http:"_qs + QString::fromLatin1(faultyBase + f.path))) << f.path;
        int asked = 0;
        for (const QByteArray& request : faulty.requests())
            asked += LoopbackServer::targetOf(request) == f.path;
        // The loop is asked for again and again by the redirects it gives; the others twice.
        if (QByteArrayView(f.path) != "/loop.jpg") {
            EXPECT_EQ(asked, 2) << f.path;
        }
    }
    EXPECT_TRUE(text.contains(u"主图_09.jpg：http://127.0.0.1:1/refused.jpg"_qs));
    EXPECT_TRUE(text.contains(u"主图_10.jpg：http://127.0.0.1:%1/drip.jpg"_qs.arg(drip.port())));
    EXPECT_EQ(drip.connections(), 2);
}

// The same faults on the item page and on its description: said, and nothing written from them.
TEST_F(TodaysPages, FaultsOfThePageAndTheDescription) {
    LoopbackServer faulty;
    net::Limits limits{std::chrono::milliseconds(1000), std::chrono::milliseconds(1500)};
    limits.maxBytes = 1024 * 1024;
    net::NetServices bounded{server.base(), limits};
    serve("/p/m1.jpg", picture(1));
    const QString unavailable = u"无法获取宝贝页面（%1），没有保存图片。请检查宝贝地址和网络后重试。"_qs;
    const QString none = u"没有在宝贝页面中找到主图或颜色主图，没有保存图片。"_qs;
    // One entry for each fault, in the order of faults(). The first two arrive whole with status
    // 200, so they are read and found to hold no item. A bad status or an empty body is reported
    // with its status number; a truncated, oversized, looping or held answer counts as no
    // response.
    const QString pageSays[] = {none,
                                none,
                                unavailable.arg(u"服务器回答 404"_qs),
                                unavailable.arg(u"没有收到回应"_qs),
                                unavailable.arg(u"没有收到回应"_qs),
                                unavailable.arg(u"没有收到回应"_qs),
                                unavailable.arg(u"服务器回答 200"_qs),
                                unavailable.arg(u"没有收到回应"_qs)};
    const QList<Fault> all = faults();
    for (int i = 0; i < all.size(); ++i) {
        const Fault& f = all[i];
        SCOPED_TRACE(f.path);
        const QByteArray page = "/" + hosts.taobao.toUtf8() + "/page";
        serveFault(faulty, page, f);
        serveFault(faulty, "/desc", f);
        const Outcome onPage = job().report(form(faulty.base() + QString::fromUtf8(page + f.path)), bounded).outcome;
        EXPECT_TRUE(onPage.refused());
        EXPECT_EQ(onPage.messages.value(0).text, pageSays[i]);

        // The item page is routed anew each round, since the description address inside it changes
        // with the fault. It is a full http address on the second server, while the main picture
        // stays on the first.
        serve(("/" + hosts.taobao + "/item.htm?id=1").toUtf8(),
              "<script>window.__ICE_APP_CONTEXT__={\"loaderData\":{\"home\":{\"data\":{\"res\":{\"item\":{"
              "\"itemId\":\"3\",\"images\":[\"" +
                  at("/p/m1.jpg") + "\"],\"pcADescUrl\":\"" + faulty.base().toUtf8() + "/desc" + f.path +
                  "\"}}}}}}</script>");
        const Outcome onDescription = job().report(form(item(hosts.taobao), true, false), bounded).outcome;
        ASSERT_FALSE(onDescription.refused());
        const QString text = onDescription.messages.value(0).text;
        // A description that holds no picture is a description without detail pictures.
        const QString said = i < 2 ? u"页面中没有：SKU图、详情图。"_qs
                                   : u"宝贝详情无法获取（"_qs + faulty.base() + u"/desc"_qs + QString::fromLatin1(f.path) +
                                         u"），没有保存详情图。"_qs;
        EXPECT_TRUE(text.contains(said)) << text.toStdString();
        // The same item is downloaded in every round into the same folder. From the second round
        // on the picture is already there with equal bytes, so the list stays at one file.
        EXPECT_EQ(tree(desktop.path()), QStringList{u"3/主图_01.jpg"_qs});
    }
}

TEST_F(TodaysPages, ACancelEndsTheDownloadAndLeavesNoPart) {
    serve(("/" + hosts.taobao + "/item.htm?id=1").toUtf8(),
          "<script>window.__ICE_APP_CONTEXT__=" + taobaoData("6005") + "</script>");
    serveItemFiles("6005");
    // Replaces the route that serveItemFiles has just set, so it must come after that call. The
    // other pictures are answered normally.
    server.hold("/p/m3.jpg");
    std::stop_source cancel;
    MainImageDownloader::Job j = job();
    j.cancel = cancel.get_token();
    // Cancelled as soon as the held picture has been asked for.
    std::thread seller([&] {
        if (server.waitForRequest("/p/m3.jpg"))
            cancel.request_stop();
    });
    // With the fixture's short limits the held request could time out by itself, and the test
    // would no longer show that the cancel ended it.
    net::NetServices patient{server.base()};
    const Outcome o = j.run(form(item(hosts.taobao), false, false), patient);
    seller.join();
    // If the picture was never asked for, the helper thread has not cancelled anything and the
    // checks below would mean nothing. The join before it makes the flag final.
    ASSERT_TRUE(cancel.stop_requested());
    const QString text = o.messages.value(0).text;
    EXPECT_TRUE(text.contains(u"下载已取消，没下载完的文件没有保存。"_qs)) << text.toStdString();
    EXPECT_FALSE(tree(desktop.path()).join(u' ').contains(u"part"_qs));
    EXPECT_FALSE(tree(desktop.path()).contains(u"6005_夏季 连衣裙新款/主图_03.jpg"_qs));
    // Edits are applied in order, so the last one decides what the status shows.
    EXPECT_EQ(o.edits.last(), std::make_pair(MainImageDownloader::kStatus, u"已取消"_qs));
}

TEST_F(TodaysPages, SeveralAddressesOneAfterAnotherInOneMessage) {
    serve(("/" + hosts.taobao + "/item.htm?id=1").toUtf8(),
          "<script>window.__ICE_APP_CONTEXT__=" + taobaoData("6006") + "</script>");
    serveItemFiles("6006");
    FormState f = form(item(hosts.taobao), false, false);
    // Windows line ends, a blank line and leading spaces around a single address: it must count as
    // the second item and not as the third. Nothing is routed at "/gone", so the server answers
    // 404.
    f.setText(MainImageDownloader::kMoreAddresses, u"\r\n  "_qs + item(hosts.tmall, u"/gone"_qs) + u"\r\n\r\n"_qs);
    const Outcome o = run(f).outcome;
    // One item saved is enough for the whole run not to count as refused, although the second one
    // failed.
    ASSERT_FALSE(o.refused());
    const QString text = o.messages.value(0).text;
    EXPECT_TRUE(text.startsWith(u"【第1个宝贝】"_qs + item(hosts.taobao) + u"\n已保存！"_qs)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u"\n\n【第2个宝贝】"_qs + item(hosts.tmall, u"/gone"_qs) +
                              u"\n无法获取宝贝页面（服务器回答 404），没有保存图片。请检查宝贝地址和网络后重试。"_qs))
        << text.toStdString();

    // Every line is checked before anything is fetched.
    f.setText(MainImageDownloader::kMoreAddresses, u"https://example.com/1"_qs);
    // check() takes only the form and no network services. The message ends with the offending
    // line, and the focus goes to the field it stands in.
    const Outcome refused = *tool.check(f);
    EXPECT_TRUE(refused.messages[0].text.endsWith(u"https://example.com/1"_qs));
    EXPECT_EQ(refused.focus, MainImageDownloader::kMoreAddresses);
    f.setText(MainImageDownloader::kMoreAddresses, {});
    for (const QString& box : {MainImageDownloader::kMain, MainImageDownloader::kSku})
        f.setChecked(box, false);
    EXPECT_EQ(tool.check(f)->messages[0].text, u"请至少勾选一种要下载的内容：主图、SKU图、详情图或视频"_qs);
}

TEST(ItemPage, AddressesNamesAndTheScan) {
    // A tail is cut when it follows a picture extension, and several are cut in turn:
    // "a.png_60x60q90.jpg_.webp" goes back to "a.png". The form with a dot, "a.220x220.jpg", keeps
    // its extension. The last address comes back unchanged: no extension stands before its size,
    // and a query follows.
    const std::pair<QString, QString> originals[] = {
        {u"https://img.alicdn.com/i1/O1CN01a_!!0.jpg_400x400.jpg"_qs, u"https://img.alicdn.com/i1/O1CN01a_!!0.jpg"_qs},
        {u"https://img.alicdn.com/a.jpg_q90.jpg"_qs, u"https://img.alicdn.com/a.jpg"_qs},
        {u"https://img.alicdn.com/a.jpg_.webp"_qs, u"https://img.alicdn.com/a.jpg"_qs},
        {u"https://img.alicdn.com/a.png_60x60q90.jpg_.webp"_qs, u"https://img.alicdn.com/a.png"_qs},
        {u"https://cbu01.alicdn.com/img/ibank/a.220x220.jpg"_qs, u"https://cbu01.alicdn.com/img/ibank/a.jpg"_qs},
        {u"https://img.alicdn.com/a_400x400.jpg?t=1"_qs, u"https://img.alicdn.com/a_400x400.jpg?t=1"_qs},
    };
    for (const auto& [thumb, original] : originals)
        EXPECT_EQ(itempage::originalPicture(thumb), original) << thumb.toStdString();

    EXPECT_EQ(itempage::wholeAddress(u" //img.alicdn.com/a.jpg"_qs, u"https"_qs), u"https://img.alicdn.com/a.jpg"_qs);
    // Other schemes, a local path and an address without a host all give an empty result, which
    // callers can treat as no picture.
    for (const QString& refused : {u"javascript:alert(1)"_qs, u"/local/a.jpg"_qs, u"file:///etc/passwd"_qs,
                                   u"data:image/png;base64,AA"_qs, u"https://"_qs})
        EXPECT_TRUE(itempage::wholeAddress(refused, u"https"_qs).isEmpty()) << refused.toStdString();

    EXPECT_EQ(itempage::safeName(u"../../etc/红色 😀✨️ "_qs, 100), u"etc红色"_qs);
    // The control character that reverses the reading direction would let a name display
    // differently from what it is. It is dropped along with the tab.
    EXPECT_EQ(itempage::safeName(u"a\u202Eb\tc"_qs, 100), u"abc"_qs);
    // The limit counts UTF-8 bytes, not characters. 宝 takes three, so 200 of them are cut to 50,
    // which is exactly 150 bytes with no character split.
    EXPECT_EQ(itempage::safeName(QString(200, u'宝'), 150).toUtf8().size(), 150);
    EXPECT_EQ(MainImageDownloader::itemFolderName({}, u"/"_qs), u"宝贝"_qs);

    // Braces inside strings do not end the object; a comparison is no assignment.
    EXPECT_EQ(itempage::assignedObject(R"(x.window.g_config==1; window.g_config = {"a":"}{\"","b":[{}]};)",
                                       "window.g_config")
                  ->value(u"a"_qs)
                  .toString(),
              u"}{\""_qs);
    EXPECT_FALSE(itempage::assignedObject(R"(window.g_config = {"a":"x")", "window.g_config"));
    // A GBK page's object is read as well.
    EXPECT_EQ(itempage::assignedObject(gbk::encode(u"window.context={\"t\":\"工厂\"}"_qs), "window.context")
                  ->value(u"t"_qs)
                  .toString(),
              u"工厂"_qs);
}

TEST(ItemPage, WebpBecomesJpegWhenAsked) {
    QImage image(6, 6, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QByteArray webp = encoded(image, "WEBP");
    if (webp.isEmpty())
        GTEST_SKIP() << "no WebP plugin (qt6-image-formats-plugins)";
    // Conversion happens on request and, as the PNG and AVIF below show, leaves those formats
    // alone. Bytes that merely begin like a JPEG but cannot be decoded give no picture.
    EXPECT_EQ(webtools::decodedPicture(webp, false)->extension, u"webp"_qs);
    const auto jpeg = webtools::decodedPicture(webp, true);
    EXPECT_EQ(jpeg->extension, u"jpg"_qs);
    EXPECT_TRUE(jpeg->bytes.startsWith("\xff\xd8\xff"));
    EXPECT_FALSE(webtools::decodedPicture("\xff\xd8\xff\xe0 not really", true));
    EXPECT_EQ(webtools::decodedPicture(picture(1, "PNG"), true)->extension, u"png"_qs);
    // An AVIF picture's header: no reader decodes it here, it is kept as it came.
    const QByteArray avif = QByteArray("\x00\x00\x00\x1c", 4) + "ftypavif" + QByteArray(16, '\0');
    EXPECT_EQ(webtools::decodedPicture(avif, true)->extension, u"avif"_qs);
    EXPECT_EQ(webtools::decodedPicture(avif, true)->bytes, avif);
}

} // namespace

namespace {

class TodaysPagesWindow : public vorlik::testing::WindowFixture<webtools::MainImageDownloaderWindow> {
protected:
    // The desktop is redirected before the window opens, so nothing can reach the real one. The
    // scheme is set afterwards because it needs the window to exist.
    void SetUp() override {
        platform::overrideDesktopDir(desktop.path());
        open(net);
        window->setRelativeScheme(u"http"_qs);
    }
    void TearDown() override {
        WindowFixture::TearDown();
        // The redirection is global to the process and would otherwise point later tests at a
        // folder that has been deleted.
        platform::overrideDesktopDir({});
    }
    QString bar() const { return control<QProgressBar>(u"下载进度条")->format(); }

    LoopbackServer server;
    net::NetServices net{server.base(), net::Limits{std::chrono::milliseconds(1000), std::chrono::milliseconds(1500)}};
    QTemporaryDir desktop;
};

TEST_F(TodaysPagesWindow, KindsProgressCancelAndTheFolder) {
    // What a seller finds: main and variant pictures ticked, detail pictures and the video not.
    EXPECT_TRUE(control<QCheckBox>(u"下载主图选择框")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(u"下载SKU图选择框")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(u"下载详情图选择框")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(u"下载视频选择框")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(u"转存JPEG选择框")->isChecked());
    EXPECT_FALSE(control<QPushButton>(u"取消下载按钮")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(u"打开文件夹按钮")->isEnabled());
    EXPECT_TRUE(fit::clippedTexts(window).isEmpty()) << fit::clippedTexts(window).join(u'\n').toStdString();

    const QString host = MainImageDownloader::configuredHosts().tmall;
    const QByteArray pic = "//127.0.0.1:" + QByteArray::number(server.port()) + "/p/";
    server.route(("/" + host + "/item.htm").toUtf8(),
                 LoopbackServer::response(200, "<script>window.__ICE_APP_CONTEXT__={\"loaderData\":{\"home\":{\"data\":"
                                               "{\"res\":{\"item\":{\"itemId\":\"81\",\"title\":\"裙\",\"images\":[\"" +
                                                   pic + "1.jpg\",\"" + pic + "2.jpg\"]}}}}}}</script>"));
    server.route("/p/1.jpg", LoopbackServer::response(200, picture(1)));
    server.route("/p/2.jpg", LoopbackServer::response(200, picture(2)));
    QStringList seen;
    // The bar's text is collected at each change of value, since the intermediate "主图 1/2" is gone
    // by the time the download has ended.
    QObject::connect(control<QProgressBar>(u"下载进度条"), &QProgressBar::valueChanged, window,
                     [&] { seen.append(bar()); });
    const QString address = server.base() + u"/"_qs + host + u"/item.htm"_qs;
    setText(u"主图宝贝地址编辑框", address);
    clickAndWait(u"一键下载主图按钮");
    const QString folder = desktop.filePath(u"81_裙"_qs);
    EXPECT_EQ(tree(desktop.path()), (QStringList{u"81_裙/主图_01.jpg"_qs, u"81_裙/主图_02.jpg"_qs}));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts()[0], u"已保存！快去看看吧！\n保存位置："_qs + QDir::toNativeSeparators(folder) +
                                       u"\n主图2张。\n页面中没有：SKU图。"_qs);
    EXPECT_TRUE(seen.contains(u"主图 1/2"_qs)) << seen.join(u',').toStdString();
    EXPECT_TRUE(seen.contains(u"主图 2/2"_qs)) << seen.join(u',').toStdString();
    EXPECT_EQ(bar(), u"完成"_qs);
    ASSERT_TRUE(control<QPushButton>(u"打开文件夹按钮")->isEnabled());
    click(u"打开文件夹按钮");
    EXPECT_EQ(browser.opened, QStringList{folder});

    // A second address whose pictures never come, cancelled: the end is said and nothing is half there.
    messages.messages.clear();
    server.hold("/p/1.jpg");
    server.hold("/p/2.jpg");
    QDir(folder).removeRecursively();
    // Set up before the click, so that the end of the work cannot slip by unseen.
    QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
    setText(u"批量宝贝地址编辑框", address);
    setText(u"主图宝贝地址编辑框", QString());
    click(u"一键下载主图按钮");
    EXPECT_TRUE(control<QPushButton>(u"取消下载按钮")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The server keeps the requests of the first download as well, so two are there from
            // the start. Waiting for four ensures that both held pictures are under way when the
            // cancel is clicked.
            int held = 0;
            for (const QByteArray& request : server.requests())
                held += LoopbackServer::targetOf(request).startsWith("/p/");
            return held >= 4; // the two from before and the two held now
        },
        15000));
    click(u"取消下载按钮");
    ASSERT_TRUE(done.wait(15000));
    EXPECT_FALSE(control<QPushButton>(u"取消下载按钮")->isEnabled());
    EXPECT_EQ(control<QLabel>(u"主图透明标签")->text(), u"已取消"_qs);
    EXPECT_EQ(bar(), u"已取消"_qs);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(u"下载已取消，没下载完的文件没有保存。"_qs));
    EXPECT_EQ(tree(desktop.path()), QStringList{});
}

} // namespace
