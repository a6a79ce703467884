#include "preview/live/PreviewPage.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <algorithm>
#include <functional>

namespace vorlik::preview {
namespace {

bool opensInBrowser(const QUrl& url) {
    return url.scheme() == u"https" || url.scheme() == u"http";
}

// The page behind a link that asks for a new window: it hands the address on and goes.
class NewWindowCatcher : public QWebEnginePage {
public:
    NewWindowCatcher(const std::function<void(const QUrl&)>& openLink, QObject* parent)
        : QWebEnginePage(parent), m_openLink(openLink) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (opensInBrowser(url) && m_openLink)
            m_openLink(url);
        deleteLater();
        return false;
    }

private:
    std::function<void(const QUrl&)> m_openLink;
};

// Runs the event loop until `done` holds or `ms` pass; false on the latter.
bool waitFor(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

// Refuses every request for the document's own origin: the page is made here, nothing of it is out there.
class OwnOriginBlocker : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (!origin.isEmpty() && url.scheme() == origin.scheme() && url.host() == origin.host() &&
            url.port(443) == origin.port(443))
            info.block(true);
    }
    QUrl origin;
};

PreviewPage::PreviewPage(std::function<void(const QUrl&)> openLink, QObject* parent)
    : QWebEnginePage(parent), m_openLink(std::move(openLink)), m_blocker(std::make_unique<OwnOriginBlocker>()),
      m_bound(new QTimer(this)) {
    settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    setUrlRequestInterceptor(m_blocker.get());
    m_bound->setSingleShot(true);
    m_bound->setInterval(kResourceMs);
    connect(m_bound, &QTimer::timeout, this, [this] {
        if (!m_inLoad)
            return;
        m_stopped = true;
        triggerAction(QWebEnginePage::Stop);
    });
    connect(this, &QWebEnginePage::scrollPositionChanged, this, [this](const QPointF& at) {
        if (!m_inLoad)
            m_scroll = at;
    });
    connect(this, &QWebEnginePage::loadFinished, this, [this] {
        m_loading = false;
        m_inLoad = false;
        m_bound->stop();
        if (!m_scrollBack.isNull()) {
            // The engine counts the position in zoomed pixels; the page's script scrolls in its own.
            const QPointF at = m_scrollBack / zoomFactor();
            runJavaScript(QStringLiteral("window.scrollTo(%1, %2); 0").arg(at.x()).arg(at.y()),
                          QWebEngineScript::ApplicationWorld);
            m_scroll = m_scrollBack;
        }
    });
}

PreviewPage::~PreviewPage() {
    setUrlRequestInterceptor(nullptr);
}

void PreviewPage::showDocument(const QString& html, const QUrl& base) {
    m_blocker->origin = base;
    m_loading = true;
    m_inLoad = true;
    m_stopped = false;
    m_scrollBack = m_scroll;
    m_bound->start();
    setHtml(html, base);
}

bool PreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (type == NavigationTypeLinkClicked) {
        if (opensInBrowser(url) && m_openLink)
            m_openLink(url);
        return false;
    }
    if (!isMainFrame)
        return true; // a frame of the snippet (a video player) loads its page
    // Only the document we put in; a refresh or a script of the snippet does not take the page away.
    if (m_loading) {
        m_loading = false;
        return true;
    }
    return false;
}

QWebEnginePage* PreviewPage::createWindow(WebWindowType) {
    return new NewWindowCatcher(m_openLink, this);
}

bool drawDocument(const QString& html, const QUrl& base, int viewWidth, QImage* picture, QString* error,
                  int* fullHeight) {
    // The load itself stops after PreviewPage::kResourceMs; this bounds only an engine that never answers.
    constexpr int kLoadMs = 30000;
    QWebEngineView view;
    auto* page = new PreviewPage({}, &view);
    view.setPage(page);
    view.resize(viewWidth, 600);
    view.show();
    bool loaded = false, ok = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, &view, [&](bool success) {
        loaded = true;
        ok = success;
    });
    page->showDocument(html, base);
    if (!waitFor([&] { return loaded || page->stoppedLoading(); }, kLoadMs) || !(ok || page->stoppedLoading())) {
        *error = QStringLiteral("the page could not be drawn");
        return false;
    }
    int height = -1;
    page->runJavaScript(QStringLiteral("document.documentElement.scrollHeight"), QWebEngineScript::ApplicationWorld,
                        [&](const QVariant& v) { height = v.toInt(); });
    if (!waitFor([&] { return height >= 0; }, kLoadMs)) {
        *error = QStringLiteral("the page did not answer");
        return false;
    }
    if (fullHeight)
        *fullHeight = height;
    view.resize(viewWidth, std::clamp(height, 100, kMaxDrawnHeight));
    // The picture is taken once a frame drawn after the resize has reached the widget. A page's script
    // cannot tell when that is, so a mark is put in the page's lower right corner and the widget's picture
    // is watched until it shows the mark, then until the mark is gone again: that frame is the final page.
    const QColor markColor(0xfe, 0x01, 0xfd);
    auto run = [&](const QString& code, QVariant* answer) {
        bool answered = false;
        page->runJavaScript(code, QWebEngineScript::ApplicationWorld, [&, answer](const QVariant& v) {
            if (answer)
                *answer = v;
            answered = true;
        });
        return waitFor([&] { return answered; }, kLoadMs);
    };
    QVariant corner;
    if (!run(QStringLiteral("(function(){var m=document.createElement('div');m.id='__vorlikMark';"
                            "m.style.cssText='position:fixed;right:0;bottom:0;width:6px;height:6px;margin:0;"
                            "padding:0;border:0;z-index:2147483647;background:rgb(254,1,253)';"
                            "document.documentElement.appendChild(m);var e=document.documentElement;"
                            "return [e.clientWidth,e.clientHeight];})()"),
             &corner)) {
        *error = QStringLiteral("the page did not answer");
        return false;
    }
    const QVariantList size = corner.toList();
    const QPoint markAt(size.value(0).toInt() - 3, size.value(1).toInt() - 3);
    QImage image;
    auto showsMark = [&] {
        image = view.grab().toImage();
        const QPoint at = markAt * image.devicePixelRatio();
        return image.rect().contains(at) && image.pixelColor(at) == markColor;
    };
    if (!waitFor(showsMark, kLoadMs) || !run(QStringLiteral("document.getElementById('__vorlikMark').remove(); 0"), nullptr) ||
        !waitFor([&] { return !showsMark(); }, kLoadMs)) {
        *error = QStringLiteral("the page was not drawn");
        return false;
    }
    *picture = image;
    return !image.isNull();
}

} // namespace vorlik::preview
