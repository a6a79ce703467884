#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QImage;
class QLabel;

namespace vorlik::web {
class WebEngineModule;
class WebPage;
} // namespace vorlik::web

namespace vorlik::app {

// An embedded browser. The browser engine is a module of its own (app/web, ui/WebEngine.h)
// that is opened only once the window holding the view has been drawn, so that neither it nor OpenGL
// holds up the window's first appearance; until the page has drawn itself the view shows the picture of
// the page saved at the last run (a plain frame on the first run). Tests switch the engine off
// (web::setEngineEnabled) and still see which address was loaded and when pages were reloaded.
class BrowserView : public QWidget {
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);

    void setAddress(const QUrl& address);
    QUrl address() const { return m_address; }
    void reload();
    int reloadCount() const { return m_reloads; }
    // Whether a still picture stands in the page's place (the seller works in another window).
    bool isStandingStill() const;
    // Whether the engine's page is there (the module was opened and the page made).
    bool hasPage() const { return m_page != nullptr; }
    // Whether the page has loaded and drawn itself since it was made.
    bool pageDrawn() const { return m_pageDrawn; }

    // A control of the window that lies over a part of the view (the view's page is a window of its own,
    // which would otherwise lie above it). Parts cut off by the widgets that hold the view are left out
    // without being named.
    void addCover(QWidget* control);

    // The file that keeps a picture of the page from one run to the next: shown from the view's first
    // appearance until the page has drawn itself, and written anew once it has. It is read when the view
    // is first shown, unless setStillPicture has handed it over read already. Its name's suffix is its
    // format (a format Qt reads and writes without a plugin: "ppm", "png", "bmp").
    void setStillPictureFile(const QString& file);
    // The picture of the still-picture file, read elsewhere (the program reads it while Qt starts).
    void setStillPicture(QImage picture);
    // What stands in the page's place now (the saved picture, a picture of the frozen page); null
    // when the page itself shows.
    QPixmap stillPicture() const;

signals:
    // The page has loaded and drawn itself.
    void pageReady();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Called once the engine module has been opened (nullptr: it could not be).
    void createPage(web::WebEngineModule* module);
    void openModule();
    void pageDrawnNow();
    void saveStillPicture();
    void showStillPictureFile() const;
    void updateLifecycle();
    void placePage();
    void standStill(bool inSight);
    void resume();

    // A page that has loaded is given this long to draw itself before a picture of it is taken.
    static constexpr int kFirstPictureMs = 500;

    web::WebPage* m_page = nullptr;
    QLabel* m_still = nullptr;
    QString m_stillFile;
    mutable bool m_stillUnread = false; // the file is named but not read yet
    bool m_stillSaved = false;
    bool m_pageDrawn = false;
    // The engine's module is asked for once the window holding the view has been painted.
    enum class Engine { NotWanted, AfterFirstPaint, Asked };
    Engine m_engine = Engine::NotWanted;
    QList<QPointer<QWidget>> m_covers;
    QUrl m_address;
    int m_reloads = 0;
};

// The still-picture file as BrowserView reads it; null when there is none or it cannot be read.
QImage readStillPicture(const QString& file);

} // namespace vorlik::app
