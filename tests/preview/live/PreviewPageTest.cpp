// The preview page in a real engine (offscreen), driven directly: the widget script plays the shop's
// widgets from the snippet's own settings, the seller's scripts do not run, links never take the page away.
#include "common/LoopbackServer.h"
#include "framework/Gbk.h"
#include "preview/live/PreviewDocument.h"
#include "preview/live/PreviewPage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

using namespace vorlik;

namespace {

// Waits on the condition itself; the bound only ends a real hang.
bool waitUntil(const std::function<bool()>& done, int ms = 60000) {
    return QTest::qWaitFor(done, ms);
}

QVariant js(QWebEnginePage& page, const QString& code) {
    QVariant result;
    bool done = false;
    page.runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; })) << code.toStdString();
    return result;
}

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

class PreviewPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(1010, 700);
        page = new preview::PreviewPage([this](const QUrl& address) { opened.append(address.toString()); }, &view);
        view.setPage(page);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void show(const QString& snippet) {
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        page->showDocument(preview::previewDocument(snippet, 950), preview::previewBaseUrl());
        ASSERT_TRUE(loaded.wait(30000));
        ASSERT_TRUE(loaded.first().first().toBool());
    }

    QWebEngineView view;
    preview::PreviewPage* page = nullptr;
    QStringList opened; // links handed to the browser
};

TEST_F(PreviewPageTest, CarouselTurnsAfterItsIntervalAndAnswersItsArrows) {
    QString snippet = serverTemplate("lunbo3_fangxing.txt");
    snippet.replace(u"时间"_qs, u"1"_qs).replace(u"速度"_qs, u"0.2"_qs).replace(u"宽度"_qs, u"950"_qs).replace(u"高度"_qs, u"300"_qs);
    ASSERT_NO_FATAL_FAILURE(show(snippet));
    const QString index = u"document.querySelector('[data-widget-config]').getAttribute('data-preview-index')"_qs;
    EXPECT_EQ(js(*page, index).toString(), u"0"_qs);
    EXPECT_TRUE(waitUntil([&] { return js(*page, index).toString() == u"1"; }));
    EXPECT_TRUE(js(*page, u"document.querySelectorAll('.vorlik_lunbo_nav li')[1].className"_qs).toString().contains(u"vorlik_lunbo_on"));
    // The arrows turn it too.
    js(*page, u"document.querySelector('.vorlik_lunbo_prev').click()"_qs);
    EXPECT_NE(js(*page, index).toString(), u"1"_qs);
}

TEST_F(PreviewPageTest, PopupShowsOnHoverBesideItsTriggerAtItsOffset) {
    QString snippet = bundledTemplate("tanchuceng.txt");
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

// Hot spots show while the pointer is over their picture: the map's areas as marks over it (scaled with
// the picture as shown), the percent form's links outlined; nothing once the pointer leaves.
TEST_F(PreviewPageTest, HotSpotsAreOutlinedWhileThePointerIsOverThePicture) {
    ASSERT_NO_FATAL_FAILURE(show(
        u"<img src=\"data:,\" width=\"400\" height=\"200\" style=\"width:200px;height:100px\" usemap=\"#m\">"
        "<map name=\"m\"><area shape=\"rect\" coords=\"20,40,120,140\" href=\"https://a.example/\">"
        "<area shape=\"rect\" coords=\"200,0,400,200\" href=\"https://b.example/\"></map>"
        "<div style=\"position:relative;width:300px\"><img src=\"data:,\" style=\"display:block;width:300px;height:100px\">"
        "<a href=\"https://c.example/\" style=\"position:absolute;left:10%;top:10%;width:20%;height:20%;display:block\"></a></div>"_qs));
    auto move = [&](const QString& target) {
        js(*page, u"(function(){var r=document.querySelector('"_qs + target +
                      u"').getBoundingClientRect();document.dispatchEvent(new MouseEvent('mousemove',"
                      "{clientX:r.left+r.width/2,clientY:r.top+r.height/2}));})()"_qs);
    };
    const QString marks = u"Array.prototype.map.call(document.querySelectorAll('body > div[style*=\"dashed\"]'),"
                          "function(m){var r=m.getBoundingClientRect(),i=document.querySelector('img[usemap]')"
                          ".getBoundingClientRect();return [r.left-i.left,r.top-i.top,r.width,r.height].join(',');})"
                          ".join(' ')"_qs;
    move(u"img[usemap]"_qs);
    EXPECT_EQ(js(*page, marks).toString(), u"10,20,50,50 100,0,100,100"_qs);
    const QString outline = u"document.querySelector('a[href=\"https://c.example/\"]').style.outline"_qs;
    EXPECT_EQ(js(*page, outline).toString(), QString());
    move(u"div[style*=\"relative\"] img"_qs);
    EXPECT_EQ(js(*page, marks).toString(), QString());
    EXPECT_TRUE(js(*page, outline).toString().contains(u"dashed"_qs));
    move(u"#ft"_qs);
    EXPECT_EQ(js(*page, outline).toString(), QString());
}

TEST_F(PreviewPageTest, CountdownCountsAndTheSellersScriptsDoNotRun) {
    QString snippet = bundledTemplate("daojishi.txt");
    snippet.replace(u"年-月-日 时:分:秒"_qs, u"2099-1-1 0:0:0"_qs).replace(u"背景图片"_qs, QString());
    snippet += u"<script>document.title='ran';</script><img src=\"data:,\" onerror=\"document.title='handler ran'\">"
               u"<a id=\"js\" href=\"javascript:document.title='link ran'\">x</a>"_qs;
    ASSERT_NO_FATAL_FAILURE(show(snippet));
    // The days to 2099 are thousands: once they show, the widget script has run.
    const QString days = u"document.querySelector('.ks-d').textContent"_qs;
    EXPECT_TRUE(waitUntil([&] { return js(*page, days).toString().toInt() > 1000; }));
    const QString seconds = u"document.querySelector('.ks-s').textContent"_qs;
    const QString first = js(*page, seconds).toString();
    EXPECT_TRUE(waitUntil([&] { return js(*page, seconds).toString() != first; }));
    js(*page, u"document.getElementById('js').click()"_qs);
    EXPECT_EQ(js(*page, u"document.title"_qs).toString(), u"店铺首页 - 效果预览"_qs);
}

// Up to the coming 11 November the days are three digits: "311" shows whole, clear of the hours' field.
TEST_F(PreviewPageTest, CountdownDaysOfThreeDigitsStayInTheirField) {
    QString snippet = bundledTemplate("daojishi.txt");
    const QDateTime end = QDateTime::currentDateTime().addDays(311).addSecs(3600);
    snippet.replace(u"年-月-日 时:分:秒"_qs, end.toString(u"yyyy-M-d H:m:s"_qs)).replace(u"背景图片"_qs, QString());
    ASSERT_NO_FATAL_FAILURE(show(snippet));
    EXPECT_TRUE(waitUntil([&] { return js(*page, u"document.querySelector('.ks-d').textContent"_qs).toString() == u"311"; }));
    const QVariantList edges =
        js(*page, u"(function(){var r=document.createRange();r.selectNodeContents(document.querySelector('.ks-d'));"
                  u"return [r.getBoundingClientRect().right,"
                  u"document.querySelector('.ks-h').getBoundingClientRect().left];})()"_qs)
            .toList();
    ASSERT_EQ(edges.size(), 2);
    EXPECT_LE(edges[0].toDouble() + 8, edges[1].toDouble());
}

// Tabs switch when the mouse comes over a trigger, and stand still otherwise.
TEST_F(PreviewPageTest, TabsSwitchOnHover) {
    ASSERT_NO_FATAL_FAILURE(show(
        u"<div class=\"J_TWidget\" data-widget-type=\"Tabs\" data-widget-config=\"{'navCls':'t-nav','contentCls':'t-body',"
        u"'activeTriggerCls':'on'}\"><ul class=\"t-nav\"><li>一</li><li>二</li></ul>"
        u"<div class=\"t-body\"><div id=\"p1\">甲</div><div id=\"p2\">乙</div></div></div>"_qs));
    const QString shown = u"[document.getElementById('p1').style.display, document.getElementById('p2').style.display]"_qs;
    EXPECT_EQ(js(*page, shown).toStringList(), QStringList({QString(), u"none"_qs}));
    js(*page, u"document.querySelectorAll('.t-nav li')[1].dispatchEvent(new MouseEvent('mouseenter'))"_qs);
    EXPECT_EQ(js(*page, shown).toStringList(), QStringList({u"none"_qs, QString()}));
    EXPECT_TRUE(js(*page, u"document.querySelectorAll('.t-nav li')[1].classList.contains('on')"_qs).toBool());
}

// A marquee (the image-and-text scroller's) scrolls on its own: the engine plays the element itself.
TEST_F(PreviewPageTest, MarqueeScrolls) {
    ASSERT_NO_FATAL_FAILURE(show(u"<marquee width=\"600\" height=\"40\" loop=\"-1\" scrollamount=\"6\" direction=\"left\" "
                                 u"behavior=\"scroll\"><span id=\"s\">滚动的文字</span></marquee>"_qs));
    const QString left = u"document.getElementById('s').getBoundingClientRect().left"_qs;
    const double first = js(*page, left).toDouble();
    EXPECT_TRUE(waitUntil([&] { return js(*page, left).toDouble() != first; }));
}

// A floated snippet (a pop-up's trigger) stays inside its module: the next module does not slide under
// it and take the mouse away from the trigger.
TEST_F(PreviewPageTest, AModuleHoldsWhatFloatsInIt) {
    ASSERT_NO_FATAL_FAILURE(show(u"<div style=\"float:left;width:200px;height:300px\"><img src=\"data:,\"></div>"_qs));
    EXPECT_GE(js(*page, u"document.querySelector('.skin-box-bd').getBoundingClientRect().height"_qs).toDouble(), 300);
}

// The page's navigation is the marketplace's navigation module: it looks as before, and a sign's rule that
// hides the shop's own navigation (as 店招950×150 writes it) hides it here too.
TEST_F(PreviewPageTest, TheNavigationIsTheOneASnippetsRuleForTheShopsNavigationActsOn) {
    const QString nav = u"getComputedStyle(document.querySelector('#hd .shop-nav'))"_qs;
    ASSERT_NO_FATAL_FAILURE(show(u"<p>好</p>"_qs));
    EXPECT_EQ(js(*page, nav + u".display"_qs).toString(), u"block"_qs);
    EXPECT_EQ(js(*page, nav + u".backgroundColor"_qs).toString(), u"rgb(45, 45, 45)"_qs);
    EXPECT_EQ(js(*page, u"document.querySelector('#hd .shop-nav').getBoundingClientRect().height"_qs).toDouble(), 30);
    ASSERT_NO_FATAL_FAILURE(show(u"<style>\r\n.tshop-pbsm-shop-nav-ch{display:none;}\r\n</style>\r\n<p>好</p>"_qs));
    EXPECT_EQ(js(*page, nav + u".display"_qs).toString(), u"none"_qs);
}

TEST_F(PreviewPageTest, LinksOpenInTheBrowserAndNeverTakeThePageAway) {
    ASSERT_NO_FATAL_FAILURE(show(u"<a id=\"a\" href=\"https://item.taobao.com/item.htm?id=1\">一</a>"
                                 u"<a id=\"b\" target=\"_blank\" href=\"https://shop.taobao.com/\">二</a>"
                                 u"<a id=\"c\" href=\"file:///etc/passwd\">三</a>"_qs));
    const QUrl shown = page->url();
    for (const char* id : {"a", "b", "c"})
        js(*page, u"document.getElementById('"_qs + QLatin1String(id) + u"').click()"_qs);
    EXPECT_TRUE(waitUntil([&] { return opened.size() >= 2; }));
    EXPECT_EQ(opened, QStringList({u"https://item.taobao.com/item.htm?id=1"_qs, u"https://shop.taobao.com/"_qs}));
    EXPECT_EQ(page->url(), shown);
    EXPECT_EQ(js(*page, u"!!document.getElementById('a')"_qs).toBool(), true);
}

// Every address the engine is asked for by any page of the profile.
class RequestRecorder : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QMutexLocker lock(&mutex);
        asked.append(info.requestUrl());
    }
    QList<QUrl> requests() {
        const QMutexLocker lock(&mutex);
        return asked;
    }
    QMutex mutex;
    QList<QUrl> asked;
};

// The page is shown under an address that needs no look-up: nothing it asks for, its icon or a relative
// address of the snippet, sends a query to a name server (and the page's own origin is refused at once).
TEST_F(PreviewPageTest, AsksNothingOfItsOwnAddressAndNeedsNoNameLookedUp) {
    EXPECT_FALSE(QHostAddress(preview::previewBaseUrl().host()).isNull()) << "the page's host is a name";
    RequestRecorder recorder;
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&recorder);
    ASSERT_NO_FATAL_FAILURE(show(u"<p>hello</p><img src=\"broken.png\"><img src=\"/also.png\">"_qs));
    // What the page would ask has been asked once each of its pictures has come or failed.
    ASSERT_TRUE(waitUntil([&] { return js(*page, u"Array.from(document.images).every(i => i.complete)"_qs).toBool(); }));
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
    for (const QUrl& url : recorder.requests())
        EXPECT_TRUE(url.host().isEmpty() || !QHostAddress(url.host()).isNull()) << url.toString().toStdString();
}

// A seller scrolled down to the fifth slide: the next redraw leaves the page there, drawn as it is or smaller.
TEST_F(PreviewPageTest, ARedrawKeepsTheScrollPosition) {
    const QString tall = u"<div style=\"height:4000px;background:#eee\">长</div>"_qs;
    for (double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        page->setZoomFactor(zoom);
        ASSERT_NO_FATAL_FAILURE(show(tall));
        js(*page, u"window.scrollTo(0, 900); 0"_qs);
        ASSERT_TRUE(waitUntil([&] { return js(*page, u"window.scrollY"_qs).toInt() == 900; }));
        ASSERT_TRUE(waitUntil([&] { return page->scrollPosition().y() > 0; }));
        ASSERT_NO_FATAL_FAILURE(show(tall + u"<p>改过</p>"_qs));
        EXPECT_TRUE(waitUntil([&] { return std::abs(js(*page, u"window.scrollY"_qs).toInt() - 900) <= 1; }, 10000))
            << js(*page, u"window.scrollY"_qs).toInt();
        js(*page, u"window.scrollTo(0, 0); 0"_qs);
        ASSERT_TRUE(waitUntil([&] { return page->scrollPosition().y() == 0; }));
    }
}

// The window's redraw is not held either: the page has loaded once its bound has passed.
TEST_F(PreviewPageTest, APictureThatNeverComesEndsTheLoadAtTheBound) {
    vorlik::testing::LoopbackServer silent;
    silent.setSilent(true);
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    page->showDocument(preview::previewDocument(u"<img src=\""_qs + silent.base() + u"/banner.jpg\">"_qs, 950),
                       preview::previewBaseUrl());
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(page->stoppedLoading());
}

// A picture on a server that never answers is drawn as missing once the page has waited its bound for it.
TEST(DrawDocument, APictureThatNeverComesIsDrawnMissing) {
    vorlik::testing::LoopbackServer silent;
    silent.setSilent(true);
    const QString snippet = u"<div style=\"height:200px;background:#123456\"><img src=\""_qs + silent.base() +
                            u"/banner.jpg\" width=\"300\" height=\"100\"></div>"_qs;
    QImage picture;
    QString error;
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(preview::drawDocument(preview::previewDocument(snippet, 950), preview::previewBaseUrl(), 1010, &picture,
                                      &error))
        << error.toStdString();
    EXPECT_GT(silent.silentConnections(), 0);
    EXPECT_FALSE(picture.isNull());
    EXPECT_LT(took.elapsed(), 25000); // the engine's own wait (30 s) did not hold it
}

// A refresh would take the page away: it is left out, and the page is drawn.
TEST(DrawDocument, DropsARefreshAndSaysHowTallAPageWasThatItCut) {
    EXPECT_EQ(preview::withoutRefresh(u"<p>a</p><META HTTP-EQUIV='Refresh' content=\"0;url=https://x.example/\"><p>b</p>"_qs),
              u"<p>a</p><p>b</p>"_qs);
    EXPECT_EQ(preview::withoutRefresh(u"<meta charset=\"gbk\"><meta name=\"refresh\">"_qs),
              u"<meta charset=\"gbk\"><meta name=\"refresh\">"_qs);
    QImage picture;
    QString error;
    int height = 0;
    ASSERT_TRUE(preview::drawDocument(
        preview::previewDocument(u"<meta http-equiv=\"refresh\" content=\"0;url=https://x.example/\"><p>刷新</p>"_qs, 950),
        preview::previewBaseUrl(), 1010, &picture, &error, &height))
        << error.toStdString();
    EXPECT_EQ(picture.height(), height);
    ASSERT_TRUE(preview::drawDocument(preview::previewDocument(u"<div style=\"height:30000px\"></div>"_qs, 950),
                                      preview::previewBaseUrl(), 1010, &picture, &error, &height))
        << error.toStdString();
    EXPECT_GT(height, 30000);
    EXPECT_EQ(picture.height(), preview::kMaxDrawnHeight);
}

} // namespace
