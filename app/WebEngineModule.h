#pragma once

#include <QtPlugin>
#include <QUrl>

#include <functional>

class QPixmap;
class QWidget;

namespace vorlik::app {

// One page of the embedded browser, made by the web-engine module. Plain virtual calls and callbacks
// only: the module is a shared library of its own, opened once the main window has been drawn, so that
// the program does not load the browser engine (nor bring up OpenGL) before its first frame.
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
    virtual bool isShown() const = 0;
    // A picture of the page as it shows now.
    virtual QPixmap grab() = 0;
    virtual void setUrl(const QUrl& address) = 0;
    virtual void reload() = 0;
    virtual bool isPageVisible() const = 0;
    // A frozen page runs no timers or animations.
    virtual void setFrozen(bool frozen) = 0;
};

class WebEngineModule {
public:
    virtual ~WebEngineModule() = default;
    // The page is made shown; it is destroyed with `parent`.
    virtual WebPage* createPage(QWidget* parent, WebPage::Events events) = 0;
};

} // namespace vorlik::app

#define VORLIK_WEB_ENGINE_MODULE_IID "com.vorlik.Assistant.WebEngineModule/1"
Q_DECLARE_INTERFACE(vorlik::app::WebEngineModule, VORLIK_WEB_ENGINE_MODULE_IID)
