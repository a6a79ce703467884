#pragma once

// The web-engine side of the live preview, built into the engine module (app/web) and into the tests that
// drive a page directly; nothing here knows the tools or the program's windows.
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

namespace vorlik::preview {

// A web page that never leaves its document: a clicked http(s) link (new-window links too) is handed to
// `openLink`, anything else a link, a refresh or a script of the document asks for is ignored.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit PreviewPage(std::function<void(const QUrl&)> openLink, QObject* parent = nullptr);

    void showDocument(const QString& html, const QUrl& base);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    std::function<void(const QUrl&)> m_openLink;
    bool m_loading = false;
};

// Draws `html` in a view `viewWidth` wide, offscreen, and gives the picture of the whole document (up to a
// bound on its height). False with `error` set when the page could not be drawn.
bool drawDocument(const QString& html, const QUrl& base, int viewWidth, QImage* picture, QString* error);

} // namespace vorlik::preview
