// What the assistant costs while nobody touches it: CPU of the program and its web-engine processes,
// sampled from /proc over 30 s once start-up has settled, with the main window shown (active, and
// beside another window that is active), minimised and hidden, beside a bare web view showing a still page. Needs a display
// with a window manager, as a seller's desktop has (without one, windows pass activation around differently):
//
//   xvfb-run -a -s '-screen 0 1920x1080x24' sh -c 'openbox & sleep 1; build/test/bench/bench_idle'
//
// The main window reads its pages from the template-server address it was built with; the bundled
// server is started there (or one already answering there is used).
#include "ProcessCpu.h"
#include "app/AppServices.h"
#include "app/BrowserView.h"
#include "app/MainWindow.h"
#include "framework/BackgroundWork.h"
#include "framework/Services.h"
#include "ui/UiFont.h"
#include "ui/WebEngine.h"
#include "platform/Process.h"
#include "vorlik/BuildConfig.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWebEngineView>


#include <memory>

namespace {

using vorlik::bench::runEvents;

constexpr int kSettleSeconds = 15;
constexpr int kSampleSeconds = 30;

double sampleCorePercent() {
    return vorlik::bench::sampleCorePercent(kSampleSeconds);
}

struct Program {
    std::unique_ptr<vorlik::Services> services = vorlik::app::makeServices();
    vorlik::BackgroundWork backgroundWork;
    vorlik::app::MainWindow window{*services};
};

std::unique_ptr<Program> g_program;

Program* program() {
    if (!g_program) {
        g_program = std::make_unique<Program>();
        g_program->window.showCentred();
        g_program->window.loadPages(); // as the start-up does once the window has been drawn
        runEvents(kSettleSeconds);
    }
    return g_program.get();
}

vorlik::app::BrowserView* homePage(Program* p) {
    return p->window.findChild<vorlik::app::BrowserView*>();
}

void report(benchmark::State& state, double percent) {
    state.SetIterationTime(kSampleSeconds);
    state.counters["core_percent"] = percent;
}

// The seller has just used the main window and left it as it is: active, the home page in sight.
void mainWindowShown(benchmark::State& state) {
    Program* p = program();
    for (auto _ : state) {
        p->window.showCentred();
        p->window.activateWindow();
        runEvents(2);
        if (!p->window.isActiveWindow() || homePage(p)->isStandingStill())
            state.SkipWithError("the main window could not be made active, or its home page stands still");
        // Nobody touches the window: its page must run all the while, not stand still and run by turns.
        int changes = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&changes, page = homePage(p), still = false]() mutable {
            if (page->isStandingStill() != still) {
                still = !still;
                ++changes;
            }
        });
        watch.start(100);
        report(state, sampleCorePercent());
        state.counters["page_still_changes"] = changes;
        if (changes)
            state.SkipWithError("the home page stood still and ran by turns while nobody touched the window");
    }
}

// The seller works in another window beside it: the main window stays in sight but inactive.
void mainWindowShownInactive(benchmark::State& state) {
    Program* p = program();
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.setGeometry(0, 0, 300, 200);
    for (auto _ : state) {
        p->window.showCentred();
        other.show();
        other.activateWindow();
        runEvents(2);
        if (p->window.isActiveWindow() || !homePage(p)->isStandingStill())
            state.SkipWithError("the main window could not be made inactive, or its home page still runs");
        report(state, sampleCorePercent());
    }
}

void mainWindowMinimised(benchmark::State& state) {
    Program* p = program();
    for (auto _ : state) {
        p->window.showMinimized();
        runEvents(2);
        report(state, sampleCorePercent());
        p->window.showCentred();
    }
}

void mainWindowHidden(benchmark::State& state) {
    Program* p = program();
    for (auto _ : state) {
        p->window.hide(); // as the tray's "隐藏软件" does
        runEvents(2);
        report(state, sampleCorePercent());
        p->window.showCentred();
    }
}

// The yardstick: one web view, the size of the home page, showing a page where nothing moves.
void bareWebViewStillPage(benchmark::State& state) {
    Program* p = program();
    p->window.hide();
    QWebEngineView view;
    view.resize(645, 415);
    view.setHtml(QStringLiteral("<html><body><h2>Vorlik</h2><p>a still page</p></body></html>"));
    view.show();
    runEvents(kSettleSeconds);
    for (auto _ : state)
        report(state, sampleCorePercent());
    view.close();
}

BENCHMARK(mainWindowShown)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(mainWindowShownInactive)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(mainWindowMinimised)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(mainWindowHidden)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(bareWebViewStillPage)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (vorlik::platform::runningAsAdministrator() && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QApplication app(argc, argv);
    vorlik::useUiFont();
    vorlik::web::setModuleFile(QStringLiteral(VORLIK_WEB_MODULE));

    const QUrl base(QString::fromUtf8(vorlik::config::kTemplateServer));
    QProcess server;
    server.start(QStringLiteral(VORLIK_TEMPLATE_SERVER_PROGRAM),
                 {QStringLiteral("--root"), QStringLiteral(VORLIK_SERVER_CONTENT), QStringLiteral("--host"),
                  base.host(), QStringLiteral("--port"), QString::number(base.port(80))});
    server.waitForStarted(5000);
    runEvents(1); // a taken port ends the server at once: then the one already there answers

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_program.reset();
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
