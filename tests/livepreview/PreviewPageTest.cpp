// The preview page in a real engine (offscreen): the widget script plays the shop's widgets from the
// snippet's own settings, the seller's scripts do not run, links never take the page away; the window
// keeps its last picture on a refused form; `vorlik-cli preview` writes pictures.
#include "app/ToolLauncher.h"
#include "cli/Cli.h"
#include "common/LoopbackTemplates.h"
#include "framework/Gbk.h"
#include "framework/ui/ToolWindow.h"
#include "platform/TestDoubles.h"
#include "preview/live/LivePreview.h"
#include "preview/live/LivePreviewWindow.h"
#include "preview/live/PreviewPage.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

using namespace vorlik;

namespace {

// Returns false after the given time and leaves the failure to the caller. The condition may
// itself call js, which waits in an event loop of its own, so one round can take longer than the
// 10 ms pause.
bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

// runJavaScript returns before the script has run, so the event loop is kept going until the
// callback delivers the value. ApplicationWorld shares the document with the page but not its
// script variables, so the tests read results from elements and attributes.
QVariant js(QWebEnginePage& page, const QString& code) {
    QVariant result;
    // A flag of its own, because a script without a result delivers an invalid QVariant, which
    // looks the same as no answer yet.
    bool done = false;
    page.runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; })) << code.toStdString();
    return result;
}

// Templates are stored in GBK and have to be decoded before their Chinese placeholder words can be
// found and replaced.
QString serverTemplate(const char* name) {
    QFile file(QStringLiteral(VORLIK_SOURCE_DIR "/server/content/ruanjian/1.9/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return gbk::decode(file.readAll());
}

QString bundledTemplate(const char* name) {
    QFile file(QStringLiteral(VORLIK_SOURCE_DIR "/templates/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return gbk::decode(file.readAll());
}

// Gives each test a visible view with a fresh page. The view is the page's parent and deletes it,
// so the plain pointer needs no cleanup.
class PreviewPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(1010, 700);
        page = new preview::PreviewPage(&view);
        view.setPage(page);
        view.show();
        // The widgets are timed and laid out by the engine, so the tests start only once the view
        // is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The spy is set up before the snippet is handed over, so the end of loading cannot be missed.
    // A failed ASSERT leaves only this method, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void show(const QString& snippet) {
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        page->showSnippet(snippet, 950);
        ASSERT_TRUE(loaded.wait(30000));
        ASSERT_TRUE(loaded.first().first().toBool());
    }

    QWebEngineView view;
    preview::PreviewPage* page = nullptr;
};

TEST_F(PreviewPageTest, CarouselTurnsAfterItsIntervalAndAnswersItsArrows) {
    QString snippet = serverTemplate("lunbo3_fangxing.txt");
    // A one-second interval and a 0.2 second transition keep the wait for the first turn short.
    snippet.replace(u"时间"_qs, u"1"_qs).replace(u"速度"_qs, u"0.2"_qs).replace(u"宽度"_qs, u"950"_qs).replace(u"高度"_qs, u"300"_qs);
    ASSERT_NO_FATAL_FAILURE(show(snippet));
    const QString index = u"document.querySelector('[data-widget-config]').getAttribute('data-preview-index')"_qs;
    EXPECT_EQ(js(*page, index).toString(), u"0"_qs);
    // Nothing is clicked before this point, so only the carousel's own timer can bring the index
    // from 0 to 1.
    EXPECT_TRUE(waitUntil([&] { return js(*page, index).toString() == u"1"; }));
    EXPECT_TRUE(js(*page, u"document.querySelectorAll('.vorlik_lunbo_nav li')[1].className"_qs).toString().contains(u"vorlik_lunbo_on"));
    // The arrows turn it too.
    js(*page, u"document.querySelector('.vorlik_lunbo_prev').click()"_qs);
    // Only asks that the index has left 1, which the click must have achieved by the time it is
    // read.
    EXPECT_NE(js(*page, index).toString(), u"1"_qs);
}

// The popup's top left corner is tied to the trigger's top right corner and then moved by 10
// across and 5 down. So its left edge minus the trigger's right edge must be 10, and the
// difference of the two top edges 5.
TEST_F(PreviewPageTest, PopupShowsOnHoverBesideItsTriggerAtItsOffset) {
    QString snippet = bundledTemplate("tanchuceng.txt");
    // The trigger gets a fixed size and an empty data address as its picture, so its box does not
    // depend on anything loaded from the network.
    snippet.replace(u"弹出层CLASS"_qs, u"pop7"_qs)
        .replace(u"触点对齐"_qs, u"tr"_qs)
        .replace(u"弹出对齐"_qs, u"tl"_qs)
        .replace(u"X轴"_qs, u"10"_qs)
        .replace(u"Y轴"_qs, u"5"_qs)
        .replace(u"图片宽度"_qs, u"100"_qs)
        .replace(u"图片高度"_qs, u"80"_qs)
        .replace(u"触发点图片"_qs, u"data:,"_qs)
        .replace(u"弹出层内容"_qs, u"<div style=\"width:200px;height:60px\">内容</div>"_qs);
    ASSERT_NO_FATAL_FAILURE(show(snippet));
    const QString popup = u"document.querySelector('.J_TWidget')"_qs;
    EXPECT_EQ(js(*page, popup + u".style.display"_qs).toString(), u"none"_qs);
    // dispatchEvent runs the handlers before it returns, so the popup's state can be read straight
    // away. Leaving is polled for instead, which allows a delay before the popup hides.
    js(*page, u"document.querySelector('.pop7').dispatchEvent(new MouseEvent('mouseenter'))"_qs);
    EXPECT_EQ(js(*page, popup + u".style.display"_qs).toString(), u"block"_qs);
    const QVariantList where =
        js(*page, u"(function(){var t=document.querySelector('.pop7').getBoundingClientRect(),p="_qs + popup +
                      u".getBoundingClientRect();return [p.left-t.right,p.top-t.top];})()"_qs)
            .toList();
    ASSERT_EQ(where.size(), 2);
    EXPECT_DOUBLE_EQ(where[0].toDouble(), 10);
    EXPECT_DOUBLE_EQ(where[1].toDouble(), 5);
    js(*page, u"document.querySelector('.pop7').dispatchEvent(new MouseEvent('mouseleave'))"_qs);
    EXPECT_TRUE(waitUntil([&] { return js(*page, popup + u".style.display"_qs).toString() == u"none"; }));
}

TEST_F(PreviewPageTest, CountdownCountsAndTheSellersScriptsDoNotRun) {
    QString snippet = bundledTemplate("daojishi.txt");
    // A date far ahead keeps the countdown running, with a day count of at least two digits.
    snippet.replace(u"年-月-日 时:分:秒"_qs, u"2099-1-1 0:0:0"_qs).replace(u"背景图片"_qs, QString());
    // Three ways for a snippet to run script: a script element, an event handler and a javascript
    // link. Each would set a different title, so a failure tells which of them ran.
    snippet += u"<script>document.title='ran';</script><img src=\"data:,\" onerror=\"document.title='handler ran'\">"
               u"<a id=\"js\" href=\"javascript:document.title='link ran'\">x</a>"_qs;
    ASSERT_NO_FATAL_FAILURE(show(snippet));
    const QString seconds = u"document.querySelector('.ks-s').textContent"_qs;
    const QString first = js(*page, seconds).toString();
    EXPECT_NE(first, u"00"_qs); // the widget script ran
    EXPECT_TRUE(waitUntil([&] { return js(*page, seconds).toString() != first; }));
    EXPECT_EQ(js(*page, u"document.querySelector('.ks-d').textContent.length >= 2"_qs).toBool(), true);
    js(*page, u"document.getElementById('js').click()"_qs);
    // The title still being the preview page's own shows that none of the three ran, while the
    // changing seconds above show that the widget script did.
    EXPECT_EQ(js(*page, u"document.title"_qs).toString(), u"店铺首页 - 效果预览"_qs);
}

TEST_F(PreviewPageTest, LinksOpenInTheBrowserAndNeverTakeThePageAway) {
    // Records the addresses the page wants opened, so no real browser starts.
    platform::BrowserRecorder browser;
    ASSERT_NO_FATAL_FAILURE(show(u"<a id=\"a\" href=\"https://item.taobao.com/item.htm?id=1\">一</a>"
                                 u"<a id=\"b\" target=\"_blank\" href=\"https://shop.taobao.com/\">二</a>"
                                 u"<a id=\"c\" href=\"file:///etc/passwd\">三</a>"_qs));
    const QUrl shown = page->url();
    for (const char* id : {"a", "b", "c"})
        js(*page, u"document.getElementById('"_qs + QLatin1String(id) + u"').click()"_qs);
    // Waits for two addresses, though three links are clicked. The comparison after it then
    // demands exactly those two in click order, so the file link must not be among them.
    EXPECT_TRUE(waitUntil([&] { return browser.opened.size() >= 2; }));
    EXPECT_EQ(browser.opened, QStringList({u"https://item.taobao.com/item.htm?id=1"_qs, u"https://shop.taobao.com/"_qs}));
    EXPECT_EQ(page->url(), shown);
    // The address alone could stay the same while the content changed, so the first link must also
    // still be in the document.
    EXPECT_EQ(js(*page, u"!!document.getElementById('a')"_qs).toBool(), true);
}

TEST(LivePreviewWindow, RedrawsAfterThePauseKeepsThePictureOnARefusalAndHasNoViewWhileClosed) {
    vorlik::testing::LoopbackTemplates services;
    std::unique_ptr<ToolWindow> tool(app::findTool(u"通用全屏代码")->factory(services));
    // The unique_ptr owns the tool window, so closing must not delete it as well.
    tool->setAttribute(Qt::WA_DeleteOnClose, false);
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tool.get()));
    QString error;
    ASSERT_TRUE(tool->enter(u"宽度编辑框1"_qs, u"1920"_qs, &error));
    ASSERT_TRUE(tool->enter(u"高度编辑框2"_qs, u"600"_qs, &error));
    ASSERT_TRUE(tool->enter(u"全屏代码内容编辑框"_qs, u"<p>第一版</p>"_qs, &error));

    auto* window = new preview::LivePreviewWindow(services);
    // The preview window is made with a plain new and destroys itself after closing. The QPointer
    // turns null at that moment, which is how the end of the test sees it.
    QPointer<preview::LivePreviewWindow> guard(window);
    QSignalSpy redrawn(window, &preview::LivePreviewWindow::redrawn);
    window->show();
    ASSERT_TRUE(redrawn.wait(30000));
    ASSERT_NE(window->view(), nullptr);
    EXPECT_EQ(window->columnWidth(), 1920);
    EXPECT_TRUE(window->shownSnippet().contains(u"第一版"));

    // Showing the preview may have taken the activation away, so the tool is made active again
    // before its form changes.
    tool->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tool.get()));
    ASSERT_TRUE(tool->enter(u"全屏代码内容编辑框"_qs, u"<p>第二版</p>"_qs, &error));
    ASSERT_TRUE(redrawn.wait(30000));
    EXPECT_TRUE(window->shownSnippet().contains(u"第二版"));
    // Looks into the document the engine holds, since shownSnippet alone would not prove that the
    // new version reached the page.
    EXPECT_EQ(js(*window->view()->page(), u"document.body.innerHTML.indexOf('第二版') >= 0"_qs).toBool(), true);

    ASSERT_TRUE(tool->enter(u"高度编辑框2"_qs, QString(), &error));
    auto* status = window->findChild<QLabel*>(u"状态标签"_qs);
    // The label is what to wait for here: a refusal draws no new page, and the second version has
    // to stay.
    EXPECT_TRUE(waitUntil([&] { return status->text() == u"请输入高度"; }));
    EXPECT_TRUE(window->shownSnippet().contains(u"第二版"));

    // Minimising must release the web view while the window itself lives on; closing then destroys
    // the window.
    window->showMinimized();
    EXPECT_TRUE(waitUntil([&] { return window->view() == nullptr; }));
    window->close();
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }));
}

TEST(PreviewCommand, WritesAPictureOfThePageAndRefusesAsGenerateDoes) {
    vorlik::testing::LoopbackTemplates services;
    QTemporaryDir dir;
    // Drops standard output and appends to err, so err has to be cleared before each further run
    // whose text is checked.
    auto run = [&](const QStringList& args, QByteArray* err) {
        return cli::run(args, services, {[](const QByteArray&) {}, [err](const QByteArray& b) { *err += b; }});
    };
    QByteArray err;
    const QString png = dir.filePath(u"one.png"_qs);
    ASSERT_EQ(run({u"preview"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1920"_qs, u"高度编辑框2=600"_qs,
                   u"全屏代码内容编辑框=<div style=\"height:600px;background:#123456\">x</div>"_qs, u"--png"_qs, png},
                  &err),
              cli::kOk)
        << err.toStdString();
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 1920);
    EXPECT_GT(picture.height(), 600); // the shop page's head, the snippet and the rest of the page
    bool snippetDrawn = false;
    // Walks down the middle column of the 1920 pixel picture in steps of 10. The coloured block is
    // 600 pixels high and so cannot fall between two samples, wherever the page's head ends.
    for (int y = 0; y < picture.height() && !snippetDrawn; y += 10)
        snippetDrawn = picture.pixelColor(960, y) == QColor(0x12, 0x34, 0x56);
    EXPECT_TRUE(snippetDrawn);

    err.clear();
    EXPECT_EQ(run({u"preview"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1920"_qs, u"--png"_qs, dir.filePath(u"no.png"_qs)}, &err),
              cli::kRefused);
    // A refusal prints the tool's bare message, without the program name that starts the usage
    // errors below, and must leave no picture behind.
    EXPECT_EQ(QString::fromUtf8(err), u"请输入高度\n"_qs);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"no.png"_qs)));

    // Three kinds of wrong use: a tool that makes no snippet, a page width the command does not
    // accept, and no place to write the picture. They return the usage code, not the refusal code.
    for (const QStringList& wrong : {QStringList{u"preview"_qs, u"一键下载主图"_qs, u"--png"_qs, png},
                                     QStringList{u"preview"_qs, u"通用全屏代码"_qs, u"--width"_qs, u"800"_qs, u"--png"_qs, png},
                                     QStringList{u"preview"_qs, u"通用全屏代码"_qs}}) {
        err.clear();
        EXPECT_EQ(run(wrong, &err), cli::kUsage) << wrong.join(u' ').toStdString();
        EXPECT_TRUE(err.startsWith("vorlik-cli: ")) << err.toStdString();
    }
}

TEST(PreviewCommand, OnePicturePerCsvRowNamedAsGenerateNamesItsFiles) {
    vorlik::testing::LoopbackTemplates services;
    QTemporaryDir dir;
    QFile csv(dir.filePath(u"rows.csv"_qs));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // The file has a header and three rows. The second row lacks its height and the third its
    // name; the width comes from the command line and applies to each row.
    csv.write(u"name,高度编辑框2,全屏代码内容编辑框\r\n春季,300,<p>春</p>\r\n夏季,,<p>夏</p>\r\n,200,<p>秋</p>\r\n"_qs.toUtf8());
    csv.close();
    QByteArray err;
    const int status = cli::run({u"preview"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=950"_qs, u"--csv"_qs, csv.fileName(),
                                 u"--out"_qs, dir.filePath(u"out"_qs)},
                                services, {[](const QByteArray&) {}, [&](const QByteArray& b) { err += b; }});
    EXPECT_EQ(status, cli::kRefused);
    EXPECT_EQ(QString::fromUtf8(err), u"line 3: 请输入高度\n"_qs);
    EXPECT_EQ(QDir(dir.filePath(u"out"_qs)).entryList(QDir::Files), QStringList({u"3.png"_qs, u"春季.png"_qs}));
    // The tool's width is 950, but the picture is 1010 wide: a narrow snippet does not shrink the
    // page to its own width.
    EXPECT_EQ(QImage(dir.filePath(u"out/春季.png"_qs)).width(), 1010);
}

} // namespace
