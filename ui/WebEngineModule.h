#pragma once

#include <QtPlugin>
#include <QUrl>

#include <functional>

class QImage;
class QPixmap;
class QRegion;
class QWidget;

namespace vorlik::web {

// One page of the embedded browser, made by the web-engine module (app/web). Plain virtual calls and
// callbacks only: the module is a shared library of its own, opened only once something needs it
// (WebEngine.h), so that neither the program nor the command line loads the browser engine (nor brings
// up OpenGL) before then.
class WebPage {
public:
    struct Events {
        std::function<void()> loadStarted;
        std::function<void()> loadFinished;
        std::function<void()> visibleChanged; // the engine's idea of whether the page can be seen
    };

    virtual ~WebPage() = default;
    // The widget that holds the page in the parent it was made for (place it, stack it; show and hide
    // the page with setShown()).
    virtual QWidget* widget() = 0;
    virtual void setShown(bool shown) = 0;
    // The page lies above every control of its window: it shows only this part of widget() (in its
    // coordinates), the rest being covered by controls or cut off by the widgets that hold it.
    virtual void setShownRegion(const QRegion& shown) = 0;
    virtual bool isShown() const = 0;
    // A picture of the page as it shows now.
    virtual QPixmap grab() = 0;
    virtual void setUrl(const QUrl& address) = 0;
    virtual void reload() = 0;
    virtual bool isPageVisible() const = 0;
    // Whether the page's own window has the keyboard focus (the seller clicked into the page).
    virtual bool hasFocus() const = 0;
    // A frozen page runs no timers or animations.
    virtual void setFrozen(bool frozen) = 0;
};

// A page that shows documents the program makes itself (the live preview's shop page) and never leaves
// the document it was given: a clicked link, a link that asks for a new window, a refresh or a script
// that sets the address go nowhere; http(s) links the seller clicks are handed to `openLink`.
class DocumentPage {
public:
    struct Events {
        std::function<void(bool ok)> loadFinished;
        std::function<void(const QUrl& address)> openLink; // http or https only
    };

    virtual ~DocumentPage() = default;
    // The widget that shows the page; deleting it drops the page (and its engine process's work).
    virtual QWidget* widget() = 0;
    virtual void setDocument(const QString& html, const QUrl& base) = 0;
    // Draws the page this much smaller or larger (1: as it is).
    virtual void setZoom(double factor) = 0;
    virtual QPixmap grab() = 0;
};

class WebEngineModule {
public:
    virtual ~WebEngineModule() = default;
    // The page is made shown; it is destroyed with `parent`.
    virtual WebPage* createPage(QWidget* parent, WebPage::Events events) = 0;
    // A document page inside `parent` (not yet laid out: put widget() where it belongs).
    virtual DocumentPage* createDocumentPage(QWidget* parent, DocumentPage::Events events) = 0;
    // Draws `html` (addresses relative to `base`) in a view `viewWidth` wide, offscreen, and gives the
    // picture of the document's whole height up to a bound (a picture less tall than `*fullHeight`, the
    // document's own height, was cut there). False with `error` set when it could not.
    virtual bool drawDocument(const QString& html, const QUrl& base, int viewWidth, QImage* picture,
                              QString* error, int* fullHeight) = 0;
};

} // namespace vorlik::web

#define VORLIK_WEB_ENGINE_MODULE_IID "com.vorlik.Assistant.WebEngineModule/4"
Q_DECLARE_INTERFACE(vorlik::web::WebEngineModule, VORLIK_WEB_ENGINE_MODULE_IID)
