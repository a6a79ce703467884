#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

namespace vorlik::preview {

// The page the live preview and `vorlik-cli preview` draw: the code preview's shop page with `snippet` in
// its custom content area, the column `columnWidth` wide, and our widget script, which plays the shop's
// widget kinds (carousel, slide, tabs, pop-up, countdown) from the snippet's own settings. The page's
// security policy lets only that script run: the seller's own <script> elements and inline handlers are
// not run, as the shop editor drops them too.
QString previewDocument(const QString& snippet, int columnWidth);

// The address the document is shown under: snippets' addresses without a scheme ("//img...") load
// over https, as on the shop page.
QUrl previewBaseUrl();

// A web page that never leaves its document: a clicked http(s) link opens in the seller's browser
// (new-window links too), anything else a link or the snippet asks for is ignored.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit PreviewPage(QObject* parent = nullptr);

    // Shows `snippet` framed at `columnWidth`.
    void showSnippet(const QString& snippet, int columnWidth);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    bool m_loading = false;
};

// Draws `snippet` framed at `columnWidth` offscreen and gives the picture of the whole page (up to a
// bound on its height). False with `error` set when the page could not be drawn.
bool drawPreview(const QString& snippet, int columnWidth, QImage* picture, QString* error);

} // namespace vorlik::preview
