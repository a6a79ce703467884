#include "ui/WebEngine.h"

#include "ui/WebEngineModule.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibrary>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPluginLoader>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

QT_BEGIN_NAMESPACE
// Qt's own setter of the context that every OpenGL context of the program shares (exported by QtGui,
// declared only in its private headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace vorlik::web {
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
    QStringList files;
    if (!s_moduleFile.isEmpty())
        files << s_moduleFile;
    return files + platform::privateFileCandidates(QCoreApplication::applicationDirPath(), QLatin1String(kModuleName));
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

void openEngine(QObject* context, std::function<void(WebEngineModule*)> then) {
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
        QMetaObject::invokeMethod(
            qApp, [opened] { moduleOpened(opened); }, Qt::QueuedConnection);
    });
}

WebEngineModule* openEngineNow(QString* error) {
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

void setEngineEnabled(bool enabled) {
    s_engineEnabled = enabled;
}

bool engineEnabled() {
    return s_engineEnabled;
}

void setModuleFile(const QString& file) {
    s_moduleFile = file;
}

} // namespace vorlik::web
