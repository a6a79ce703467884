// The part of the program that uses the browser engine, built as a module of its own and opened once
// something needs it (ui/WebEngine.h).
#include "ui/WebEngineModule.h"
#include "preview/live/PreviewPage.h"

#include <QGuiApplication>
#include <QObject>
#include <QOpenGLWidget>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <memory>

namespace vorlik::app {
namespace {

using web::DocumentPage;
using web::WebEngineModule;
using web::WebPage;

// The page's view lives in a window of its own, embedded in the parent. A widget window that holds a
// web view is drawn through OpenGL, and Qt makes a window anew when it first needs that; kept apart, the
// main window keeps the one native window it was shown with, and goes on being drawn without OpenGL.
class EnginePage final : public QObject, public WebPage {
public:
    EnginePage(QWidget* parent, Events events) : QObject(parent), m_events(std::move(events)) {
        auto* layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new QWebEngineView(m_host.get());
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        layout->addWidget(m_view);
        m_host->resize(parent->size());
        // The view draws through OpenGL only once its page has started, and Qt then makes the host's window
        // anew for OpenGL, as a window of its own outside the container. A hidden widget that draws through
        // OpenGL tells Qt from the start, so the window is made once, for OpenGL, and stays embedded.
        (new QOpenGLWidget(m_host.get()))->hide();
        m_host->winId();
        m_container = QWidget::createWindowContainer(m_host->windowHandle(), parent);
        m_container->setGeometry(parent->rect());
        // A container that takes the keyboard focus hands it on to the page's window, which takes the
        // activation from the window that holds it. The holding window gives its focus back to the
        // container whenever it becomes active, so the two would pass the activation to and fro for
        // as long as the page shows. The page still takes the focus when the seller clicks into it.
        m_container->setFocusPolicy(Qt::NoFocus);

        QWebEnginePage* p = m_view->page();
        QObject::connect(p, &QWebEnginePage::loadStarted, this, [this] { call(m_events.loadStarted); });
        QObject::connect(p, &QWebEnginePage::loadFinished, this, [this] { call(m_events.loadFinished); });
        QObject::connect(p, &QWebEnginePage::visibleChanged, this, [this] { call(m_events.visibleChanged); });
    }

    QWidget* widget() override { return m_container; }
    void setShown(bool shown) override {
        m_container->setVisible(shown);
        m_host->setVisible(shown && m_container->isVisible());
    }
    bool isShown() const override { return !m_container->isHidden(); }
    void setShownRegion(const QRegion& shown) override { m_host->setMask(shown); }
    QPixmap grab() override { return m_view->grab(); }
    void setUrl(const QUrl& address) override { m_view->setUrl(address); }
    void reload() override { m_view->reload(); }
    bool isPageVisible() const override { return m_view->page()->isVisible(); }
    bool hasFocus() const override { return QGuiApplication::focusWindow() == m_host->windowHandle(); }
    void setFrozen(bool frozen) override {
        m_view->page()->setLifecycleState(frozen ? QWebEnginePage::LifecycleState::Frozen
                                                 : QWebEnginePage::LifecycleState::Active);
    }

private:
    static void call(const std::function<void()>& f) {
        if (f)
            f();
    }

    Events m_events;
    // Goes before the container, which then holds no window any more.
    std::unique_ptr<QWidget> m_host = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    QWebEngineView* m_view = nullptr;
    QWidget* m_container = nullptr;
};

// The live preview's page: a view of its own in the window that asked for it, on a page that never
// leaves the document it was given.
class DocumentView final : public QWebEngineView, public DocumentPage {
public:
    DocumentView(QWidget* parent, Events events) : QWebEngineView(parent), m_events(std::move(events)) {
        setContextMenuPolicy(Qt::NoContextMenu);
        auto* page = new preview::PreviewPage(
            [this](const QUrl& address) {
                if (m_events.openLink)
                    m_events.openLink(address);
            },
            this);
        setPage(page);
        QObject::connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (m_events.loadFinished)
                m_events.loadFinished(ok);
        });
    }

    QWidget* widget() override { return this; }
    void setDocument(const QString& html, const QUrl& base) override {
        static_cast<preview::PreviewPage*>(page())->showDocument(html, base);
    }
    void setZoom(double factor) override { setZoomFactor(factor); }
    QPixmap grab() override { return QWebEngineView::grab(QRect(QPoint(0, 0), QSize(-1, -1))); }

private:
    Events m_events;
};

class WebEnginePlugin final : public QObject, public WebEngineModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORLIK_WEB_ENGINE_MODULE_IID)
    Q_INTERFACES(vorlik::web::WebEngineModule)
public:
    WebPage* createPage(QWidget* parent, WebPage::Events events) override {
        return new EnginePage(parent, std::move(events));
    }
    DocumentPage* createDocumentPage(QWidget* parent, DocumentPage::Events events) override {
        return new DocumentView(parent, std::move(events));
    }
    bool drawDocument(const QString& html, const QUrl& base, int viewWidth, QImage* picture, QString* error,
                      int* fullHeight) override {
        return preview::drawDocument(html, base, viewWidth, picture, error, fullHeight);
    }
};

} // namespace
} // namespace vorlik::app

#include "WebEnginePlugin.moc"
