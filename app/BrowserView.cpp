#include "app/BrowserView.h"

#include "app/WebEngineModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLibrary>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPluginLoader>
#include <QPointer>
#include <QRegion>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <algorithm>

QT_BEGIN_NAMESPACE
// Qt's own setter of the context that every OpenGL context of the program shares (exported by QtGui,
// declared only in its private headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace vorlik::app {
namespace {

bool s_engineEnabled = true;
QString s_moduleFile;

constexpr const char* kModuleName = "vorlik-web.so";

// The engine module is opened once per program, for every view or window that asks.
struct ModuleLoad {
    enum class State { NotOpened, Opening, Ready, Failed };
    struct Waiting {
        QPointer<QObject> context;
        std::function<void(WebEngineModule*)> then;
    };
    State state = State::NotOpened;
    WebEngineModule* module = nullptr;
    QList<Waiting> waiting;
};

ModuleLoad& moduleLoad() {
    static ModuleLoad load;
    return load;
}

QStringList moduleCandidates() {
    const QString dir = QCoreApplication::applicationDirPath();
    QStringList files;
    if (!s_moduleFile.isEmpty())
        files << s_moduleFile;
    files << dir + u'/' + QLatin1String(kModuleName)
          << QDir::cleanPath(dir + QStringLiteral("/" VORLIK_WEB_MODULE_FROM_BINDIR "/") + QLatin1String(kModuleName));
    return files;
}

// Whether OpenGL here is a rasteriser on the processor (no graphics card, a virtual machine, a remote
// desktop) rather than a graphics card.
bool drawsInSoftware(QOpenGLContext& context) {
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return true;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = QString::fromLatin1(name ? name : "").toLower();
    context.doneCurrent();
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "software", "swiftshader", "gdi generic"};
    return std::any_of(std::begin(kSoftware), std::end(kSoftware),
                       [&renderer](const char* s) { return renderer.contains(QLatin1String(s)); });
}

// Drawn on the processor, every frame of a fade or a slide on the home page costs as much as a still
// page does in a minute: the engine is told that motion should be kept to a minimum, which our pages
// honour (`prefers-reduced-motion`) by changing at once instead of fading. Only before the engine starts.
void askPagesForLessMotion() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--force-prefers-reduced-motion"))
        return;
    flags += flags.isEmpty() ? "" : " ";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + "--force-prefers-reduced-motion");
}

// The engine draws into textures that the windows' contexts must be able to use: they all share one
// context, which Qt makes at start when asked to (Qt::AA_ShareOpenGLContexts). Asking at start would
// bring up OpenGL before the first frame, so the context is made here, just before the engine is opened.
// Then, before the engine starts, pages drawn without a graphics card are asked for less motion.
void prepareEngine() {
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared) {
        // Kept even when it cannot be created (no OpenGL, the offscreen platform of the command line and
        // the tests), as Qt keeps the one it makes at start: the engine then draws without OpenGL, where
        // without any shared context it would not start at all.
        shared = new QOpenGLContext(qApp);
        shared->create();
        qt_gl_set_global_share_context(shared);
    }
    if (!shared->isValid() || drawsInSoftware(*shared))
        askPagesForLessMotion();
}

// Loads the first module file that loads; the file's name, or empty with `errors` said.
QString loadLibrary(const QStringList& files, QStringList* errors) {
    for (const QString& file : files) {
        if (!QFileInfo::exists(file))
            continue;
        QLibrary library(file);
        if (library.load())
            return file;
        *errors << library.errorString();
    }
    return {};
}

void moduleOpened(const QString& file) {
    ModuleLoad& load = moduleLoad();
    if (!file.isEmpty() && !load.module) {
        // Already loaded: this only reads the module's entry point.
        static QPluginLoader loader;
        loader.setFileName(file);
        load.module = qobject_cast<WebEngineModule*>(loader.instance());
        if (!load.module)
            qWarning("web engine module %s: %s", qPrintable(file), qPrintable(loader.errorString()));
    }
    load.state = load.module ? ModuleLoad::State::Ready : ModuleLoad::State::Failed;
    const auto waiting = std::exchange(load.waiting, {});
    for (const ModuleLoad::Waiting& w : waiting) {
        if (w.context)
            w.then(load.module);
    }
}

} // namespace

void BrowserView::openEngine(QObject* context, std::function<void(WebEngineModule*)> then) {
    ModuleLoad& load = moduleLoad();
    load.waiting.append({context, std::move(then)});
    if (load.state != ModuleLoad::State::NotOpened) {
        if (load.state != ModuleLoad::State::Opening)
            moduleOpened({}); // answered already: served at once
        return;
    }
    load.state = ModuleLoad::State::Opening;
    prepareEngine();
    // Loading and relocating the engine's libraries takes a good part of a second: a worker does it
    // while the window stays responsive.
    QThreadPool::globalInstance()->start([files = moduleCandidates()] {
        QStringList errors;
        const QString opened = loadLibrary(files, &errors);
        if (opened.isEmpty())
            qWarning("web engine module not found in %s %s", qPrintable(files.join(u", ")),
                     qPrintable(errors.join(u"; ")));
        QMetaObject::invokeMethod(qApp, [opened] { moduleOpened(opened); }, Qt::QueuedConnection);
    });
}

WebEngineModule* BrowserView::openEngineNow(QString* error) {
    ModuleLoad& load = moduleLoad();
    if (load.state == ModuleLoad::State::NotOpened) {
        prepareEngine();
        QStringList errors;
        const QString files = moduleCandidates().join(u", ");
        const QString opened = loadLibrary(moduleCandidates(), &errors);
        load.state = ModuleLoad::State::Opening;
        moduleOpened(opened);
        if (!load.module && error)
            *error = QStringLiteral("the web engine module could not be opened (looked in ") + files + u')' +
                     (errors.isEmpty() ? QString() : QStringLiteral(": ") + errors.join(u"; "));
        return load.module;
    }
    if (load.state == ModuleLoad::State::Opening) {
        // A worker is opening it already: wait for its answer.
        while (moduleLoad().state == ModuleLoad::State::Opening)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (!load.module && error)
        *error = QStringLiteral("the web engine module could not be opened");
    return load.module;
}

void BrowserView::setEngineEnabled(bool enabled) {
    s_engineEnabled = enabled;
}

bool BrowserView::engineEnabled() {
    return s_engineEnabled;
}

void BrowserView::setModuleFile(const QString& file) {
    s_moduleFile = file;
}

BrowserView::BrowserView(QWidget* parent) : QWidget(parent), m_still(new QLabel(this)) {
    // Until the page is there: the picture from the last run, or a plain white frame.
    m_still->setAutoFillBackground(true);
    QPalette white = m_still->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_still->setPalette(white);
    m_still->setAlignment(Qt::AlignCenter);
}

void BrowserView::setStillPictureFile(const QString& file) {
    m_stillFile = file;
    if (m_pageDrawn || !QFileInfo::exists(file))
        return;
    // The picture is always a PNG (saveStillPicture): read as one, without asking Qt's image plugins
    // what the file might be, which opens each of them before the window's first frame.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    m_still->setPixmap(QPixmap::fromImage(reader.read()));
}

QPixmap BrowserView::stillPicture() const {
    return m_page && m_page->isShown() ? QPixmap() : m_still->pixmap();
}

void BrowserView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (s_engineEnabled && !m_engineRequested) {
        m_engineRequested = true;
        // Opening the engine takes a noticeable moment: wait until the window has been painted once.
        window()->installEventFilter(this);
    }
}

bool BrowserView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window()) {
        switch (event->type()) {
        case QEvent::Paint:
            if (!m_moduleAsked) {
                m_moduleAsked = true;
                QTimer::singleShot(0, this, &BrowserView::openModule);
            }
            break;
        case QEvent::WindowStateChange: // minimised, or back
        case QEvent::Hide:
        case QEvent::Show:
            updateLifecycle();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BrowserView::openModule() {
    openEngine(this, [this](WebEngineModule*) { createPage(); });
}

void BrowserView::createPage() {
    WebEngineModule* module = moduleLoad().module;
    if (!module) {
        if (m_still->pixmap().isNull())
            m_still->setText(QStringLiteral("网页组件无法加载，首页内容暂时不能显示"));
        return;
    }
    if (m_page)
        return;
    WebPage::Events events;
    events.loadStarted = [this] {
        m_pageDrawn = false;
        m_page->setFrozen(false); // a frozen page would never load
    };
    events.loadFinished = [this] {
        placePage();
        m_page->setShown(true);
        QTimer::singleShot(kFirstPictureMs, this, &BrowserView::pageDrawnNow);
    };
    events.visibleChanged = [this] { updateLifecycle(); };
    m_page = module->createPage(this, std::move(events));
    // Focus passing between this window and the page's is no activation change of this window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &BrowserView::updateLifecycle);
    // Until the page has loaded, the picture stays in its place.
    m_page->setShown(false);
    placePage();
    if (!m_address.isEmpty())
        m_page->setUrl(m_address);
}

void BrowserView::pageDrawnNow() {
    if (m_pageDrawn || !m_page->isShown())
        return; // a later load finished as well, or the page stands still already
    m_pageDrawn = true;
    saveStillPicture();
    updateLifecycle();
    emit pageReady();
}

void BrowserView::saveStillPicture() {
    // Once a run, and only from a page in sight (a page out of sight has nothing to grab).
    if (m_stillSaved || m_stillFile.isEmpty() || !m_page->isShown() || !isVisible() || window()->isMinimized())
        return;
    m_stillSaved = true;
    const QImage picture = m_page->grab().toImage();
    QDir().mkpath(QFileInfo(m_stillFile).absolutePath());
    QSaveFile file(m_stillFile);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        qWarning("could not keep the home page's picture in %s", qPrintable(m_stillFile));
}

// The page runs while the seller works in this window. While the seller works in another one, the page
// stands still: a picture of it takes its place and the page itself is frozen, its timers and animations
// stopped instead of costing a core all day. In a hidden or minimised window the page stands still too: the
// page's window is embedded, and hiding the window that holds it would not tell the engine that nobody
// sees it, so the engine would go on drawing for nobody. It goes on where it stopped when the window is
// active again.
void BrowserView::updateLifecycle() {
    if (!m_page || !m_pageDrawn)
        return; // a page that is still loading runs, so that it can be drawn
    const bool inSight = isVisible() && !window()->isMinimized();
    // The page's own window holds the focus once the seller clicks into it: the seller still works here.
    const bool active = window()->isActiveWindow() || m_page->hasFocus();
    if (m_page->isShown() && !(inSight && active))
        standStill(inSight);
    else if (inSight && active && !m_page->isShown())
        resume();
    m_page->setFrozen(!m_page->isPageVisible());
}

void BrowserView::standStill(bool inSight) {
    // Out of sight there is nothing to take a picture of; the last one stays until the page runs again.
    if (inSight)
        m_still->setPixmap(m_page->grab());
    m_still->show();
    m_page->setShown(false); // the engine freezes only pages that cannot be seen
}

void BrowserView::resume() {
    // The page's window covers the picture as soon as it is shown.
    placePage();
    m_page->setShown(true);
}

bool BrowserView::isStandingStill() const {
    return m_page && m_pageDrawn && !m_page->isShown();
}

bool BrowserView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A window passes its activation on to the widgets it shows.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        updateLifecycle();
    return handled;
}

void BrowserView::setAddress(const QUrl& address) {
    m_address = address;
    if (m_page)
        m_page->setUrl(address);
}

void BrowserView::reload() {
    ++m_reloads;
    if (m_page)
        m_page->reload();
}

void BrowserView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePage();
    m_still->setGeometry(rect());
}

void BrowserView::addCover(QWidget* control) {
    m_covers.append(control);
    placePage();
}

void BrowserView::placePage() {
    if (!m_page)
        return;
    m_page->widget()->setGeometry(rect());
    QRegion shown(rect());
    for (const QWidget* holder = parentWidget(); holder && !holder->isWindow(); holder = holder->parentWidget())
        shown &= QRect(mapFrom(holder, QPoint(0, 0)), holder->size());
    for (const QWidget* cover : std::as_const(m_covers)) {
        if (cover && cover->isVisible())
            shown -= QRect(mapFrom(window(), cover->mapTo(window(), QPoint(0, 0))), cover->size());
    }
    m_page->setShownRegion(shown);
}

} // namespace vorlik::app
