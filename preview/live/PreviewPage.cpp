#include "preview/live/PreviewPage.h"

#include "platform/Desktop.h"
#include "preview/CodePreview.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <functional>

namespace vorlik::preview {
namespace {

QString widgetScript() {
    QFile file(QStringLiteral(":/vorlik/preview/widgets.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool opensInBrowser(const QUrl& url) {
    return url.scheme() == u"https" || url.scheme() == u"http";
}

// The page behind a link that asks for a new window: it hands the address to the browser and goes.
class NewWindowCatcher : public QWebEnginePage {
public:
    explicit NewWindowCatcher(QObject* parent) : QWebEnginePage(parent) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (opensInBrowser(url))
            platform::openUrl(url.toString());
        deleteLater();
        return false;
    }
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

QUrl previewBaseUrl() {
    return QUrl(QStringLiteral("https://shop.preview.invalid/"));
}

QString previewDocument(const QString& snippet, int columnWidth) {
    QString page = CodePreview::framed(CodePreview::bundledPage(), QStringLiteral("\x01snippet\x01"), columnWidth);
    // The bundled page is GBK in its file; here it is handed over as text.
    page.replace(QStringLiteral("<meta charset=\"gbk\">"), QStringLiteral("<meta charset=\"utf-8\">"));
    const QString nonce =
        QString::number(QRandomGenerator::system()->generate64(), 36) + QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString head = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'nonce-") + nonce +
                         QStringLiteral("'; object-src 'none'; base-uri 'none'\">\n<script nonce=\"") + nonce +
                         QStringLiteral("\">\n") + widgetScript() + QStringLiteral("\n</script>\n");
    // The policy comes first in the head, before anything of the page or the snippet.
    const qsizetype at = page.indexOf(QStringLiteral("<meta charset=\"utf-8\">"));
    page.insert(at < 0 ? 0 : at + 22, u'\n' + head);
    page.replace(QStringLiteral("\x01snippet\x01"), snippet);
    return page;
}

PreviewPage::PreviewPage(QObject* parent) : QWebEnginePage(parent) {
    connect(this, &QWebEnginePage::loadFinished, this, [this] { m_loading = false; });
}

void PreviewPage::showSnippet(const QString& snippet, int columnWidth) {
    m_loading = true;
    setHtml(previewDocument(snippet, columnWidth), previewBaseUrl());
}

bool PreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (type == NavigationTypeLinkClicked) {
        if (opensInBrowser(url))
            platform::openUrl(url.toString());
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
    return new NewWindowCatcher(this);
}

bool drawPreview(const QString& snippet, int columnWidth, QImage* picture, QString* error) {
    constexpr int kMaxHeight = 20000;
    constexpr int kLoadMs = 30000;
    const int viewWidth = columnWidth >= 1920 ? 1920 : columnWidth + 60;
    QWebEngineView view;
    auto* page = new PreviewPage(&view);
    view.setPage(page);
    view.resize(viewWidth, 600);
    view.show();
    bool loaded = false, ok = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, &view, [&](bool success) {
        loaded = true;
        ok = success;
    });
    page->showSnippet(snippet, columnWidth);
    if (!waitFor([&] { return loaded; }, kLoadMs) || !ok) {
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
    view.resize(viewWidth, std::clamp(height, 100, kMaxHeight));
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
