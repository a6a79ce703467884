#pragma once

// The web-engine side of the live preview, built into the engine module (app/web) and into the tests that
// drive a page directly; nothing here knows the tools or the program's windows.
#include <QImage>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class QTimer;

#include <functional>
#include <memory>

namespace vorlik::preview {

class OwnOriginBlocker;

// A web page that never leaves its document: a clicked http(s) link (new-window links too) is handed to
// `openLink`, anything else a link, a refresh or a script of the document asks for is ignored.
// Nothing is asked of the document's own address (its base): no page icon, no relative address, so the
// engine never looks its host up. A document that is still loading kResourceMs after it was given stops
// loading: what has not arrived by then is drawn as missing. A new document keeps the scroll position of
// the one before.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    static constexpr int kResourceMs = 5000;

    explicit PreviewPage(std::function<void(const QUrl&)> openLink, QObject* parent = nullptr);
    ~PreviewPage() override;

    void showDocument(const QString& html, const QUrl& base);
    // Whether the last document's loading was stopped at kResourceMs.
    bool stoppedLoading() const { return m_stopped; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    std::function<void(const QUrl&)> m_openLink;
    std::unique_ptr<OwnOriginBlocker> m_blocker;
    QTimer* m_bound = nullptr;
    QPointF m_scroll;     // where the seller has scrolled the document shown
    QPointF m_scrollBack; // where the document being loaded goes once it is there
    bool m_loading = false;
    bool m_inLoad = false;
    bool m_stopped = false;
};

// Draws `html` in a view `viewWidth` wide, offscreen, and gives the picture of the whole document up to
// kMaxDrawnHeight; `fullHeight`, when given, gets the document's own height. False with `error` set when
// the page could not be drawn.
constexpr int kMaxDrawnHeight = 20000;
bool drawDocument(const QString& html, const QUrl& base, int viewWidth, QImage* picture, QString* error,
                  int* fullHeight = nullptr);

} // namespace vorlik::preview
