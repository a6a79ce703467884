// The live preview: from the seller's last keystroke to the redrawn page, for the carousel (its template
// from a template server on loopback) and for 通用全屏代码, reported as the time after the pause the
// preview waits for; and what the preview costs while nobody touches it, open on a still snippet,
// minimised and closed, beside the tool window alone. Needs a display:
//
//   xvfb-run -a -s '-screen 0 1920x1080x24' build/test/bench/bench_preview
#include "ProcessCpu.h"
#include "common/LoopbackServer.h"
#include "framework/BackgroundWork.h"
#include "ui/UiFont.h"
#include "ui/WebEngine.h"
#include "generators/effects/CarouselWindow.h"
#include "generators/fullscreen/UniversalFullScreenWindow.h"
#include "net/NetServices.h"
#include "platform/Process.h"
#include "preview/live/LivePreview.h"
#include "preview/live/LivePreviewWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using vorlik::bench::runEvents;
using vorlik::preview::LivePreview;
using vorlik::preview::LivePreviewWindow;
using vorlik::testing::LoopbackServer;

// Time given to a window after it opens or changes state, so that start-up work stays out of the
// idle sample.
constexpr int kSettleSeconds = 10;
constexpr int kSampleSeconds = 30;

double sampleCorePercent() {
    return vorlik::bench::sampleCorePercent(kSampleSeconds);
}

// `name` must be the object name of a QLineEdit inside `window`: the result of the lookup is used
// without a null check.
void set(QWidget& window, const char* name, const QString& text) {
    window.findChild<QLineEdit*>(QString::fromUtf8(name))->setText(text);
}

// Types one character at the end of `box` (alternating, so the snippet changes each time) and waits
// for the preview page to be drawn again; reports the time beyond the pause.
void keystrokeToRedrawn(benchmark::State& state, QWidget& tool, QLineEdit* box, LivePreviewWindow& preview) {
    // Key events need a focused box, and a box gets real focus only in the active window, hence
    // the wait before setFocus.
    tool.activateWindow();
    if (!QTest::qWaitForWindowActive(&tool)) {
        state.SkipWithError("the tool window never became active");
        return;
    }
    box->setFocus();
    double worst = 0, total = 0;
    int n = 0;
    for (auto _ : state) {
        // A new spy for each key, connected before the key is sent, so a redraw from an earlier
        // iteration can't end this wait.
        QSignalSpy redrawn(&preview, &LivePreviewWindow::redrawn);
        QElapsedTimer clock;
        clock.start();
        // From "400" the text goes to "40", then "4", then back and forth between "40" and "4", so
        // each key changes the text and it never grows.
        if (box->text().endsWith(u'0'))
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClick(box, Qt::Key_0);
        // The wait runs the event loop, which the preview needs to do its work. On a timeout the
        // loop is left with break, so the rounds already finished still reach the counters.
        if (!redrawn.wait(10000)) {
            state.SkipWithError("the preview was not redrawn");
            break;
        }
        // The clock started before the key press, so it includes the deliberate pause. With a
        // pause of 300 ms and a reading of 420 ms, 120 ms are reported, handed to the library as
        // 0.12 s.
        const double afterPause = double(clock.nsecsElapsed()) / 1e6 - LivePreview::kPauseMs;
        state.SetIterationTime(afterPause / 1000.0);
        worst = std::max(worst, afterPause);
        total += afterPause;
        ++n;
    }
    // `n` counts completed redraws only; it is zero if the first one failed, and the mean would
    // then divide by zero.
    if (n) {
        state.counters["after_pause_ms_mean"] = total / n;
        state.counters["after_pause_ms_worst"] = worst;
    }
}

// Measures the carousel with the shipped template, read from disk once and served from memory, so
// file access is not part of the figure.
void carouselKeystrokeToRedrawn(benchmark::State& state) {
    const QByteArray path = "/ruanjian/1.9/lunbo3_suoluetu.txt";
    QFile shipped(QStringLiteral(VORLIK_SERVER_CONTENT) + QString::fromLatin1(path));
    if (!shipped.open(QIODevice::ReadOnly)) {
        state.SkipWithError("shipped template not found");
        return;
    }
    LoopbackServer server;
    server.route(path, LoopbackServer::response(200, shipped.readAll()));
    vorlik::net::NetServices services(server.base());
    QTemporaryDir dataDir;
    vorlik::effects::CarouselWindow tool(services, dataDir.path());
    // The window lives on the stack, so Qt must not delete it when it is closed.
    tool.setAttribute(Qt::WA_DeleteOnClose, false);
    tool.move(0, 0);
    tool.show();
    if (!QTest::qWaitForWindowActive(&tool)) {
        state.SkipWithError("the tool window never became active");
        return;
    }
    set(tool, "轮播宽度编辑框", QStringLiteral("950"));
    set(tool, "轮播高度编辑框", QStringLiteral("400"));
    for (int i = 1; i <= 3; ++i) {
        set(tool, QStringLiteral("图片地址编辑框%1").arg(i).toUtf8().constData(), server.base() + QStringLiteral("/s%1.jpg").arg(i));
        set(tool, QStringLiteral("海报链接编辑框%1").arg(i).toUtf8().constData(), QStringLiteral("https://shop.example/%1").arg(i));
    }
    // The preview is on the heap and watched by a QPointer, which turns null if the window gets
    // deleted elsewhere; the delete at the end then does nothing.
    auto* preview = new LivePreviewWindow(services);
    QPointer<LivePreviewWindow> guard(preview);
    preview->move(tool.width(), 0);
    // Connected before show() and follow(), so the first drawing can't slip by before anyone
    // listens.
    QSignalSpy first(preview, &LivePreviewWindow::redrawn);
    preview->show();
    preview->follow(&tool); // as F5 in the tool window does
    if (!first.wait(30000)) {
        state.SkipWithError("the first picture never came");
        return;
    }
    keystrokeToRedrawn(state, tool, tool.findChild<QLineEdit*>(QStringLiteral("轮播高度编辑框")), *preview);
    delete guard;
}

// The member order matters: the services take the server's address and the tool takes the
// services, so they are built in that order and destroyed in reverse.
struct FullScreen {
    LoopbackServer server;
    vorlik::net::NetServices services{server.base()};
    vorlik::fullscreen::UniversalFullScreenWindow tool{services};
    QPointer<LivePreviewWindow> preview;

    // Fills in a page and opens the preview on it. False means that the tool window never became
    // active or that no first drawing came in time, and callers must not go on to measure.
    bool open() {
        tool.setAttribute(Qt::WA_DeleteOnClose, false);
        tool.move(0, 0);
        tool.show();
        if (!QTest::qWaitForWindowActive(&tool))
            return false;
        set(tool, "宽度编辑框1", QStringLiteral("1920"));
        set(tool, "高度编辑框2", QStringLiteral("600"));
        tool.findChild<QPlainTextEdit*>(QStringLiteral("全屏代码内容编辑框"))
            ->setPlainText(QStringLiteral("<div style=\"height:600px;background:#e8eef8\"><h1>新品上市</h1></div>"));
        return openPreview();
    }
    bool openPreview() {
        preview = new LivePreviewWindow(services);
        preview->move(tool.width(), 0);
        QSignalSpy first(preview, &LivePreviewWindow::redrawn);
        preview->show();
        preview->follow(&tool); // as F5 in the tool window does
        return first.wait(30000);
    }
    // Runs before the members are destroyed, so the preview goes while the tool it follows and the
    // services it was given still exist.
    ~FullScreen() { delete preview; }
};

void fullScreenKeystrokeToRedrawn(benchmark::State& state) {
    FullScreen f;
    if (!f.open()) {
        state.SkipWithError("the first picture never came");
        return;
    }
    keystrokeToRedrawn(state, f.tool, f.tool.findChild<QLineEdit*>(QStringLiteral("高度编辑框2")), *f.preview);
}

// The iteration time is just the nominal length of the sample; the result to read is the
// `core_percent` counter.
void report(benchmark::State& state, double percent) {
    state.SetIterationTime(kSampleSeconds);
    state.counters["core_percent"] = percent;
}

// The yardstick: the tool window alone, no preview ever opened in this state.
void toolWindowAlone(benchmark::State& state) {
    vorlik::net::NetServices services(QStringLiteral("http://127.0.0.1:9"));
    vorlik::fullscreen::UniversalFullScreenWindow tool(services);
    tool.setAttribute(Qt::WA_DeleteOnClose, false);
    tool.show();
    runEvents(kSettleSeconds);
    for (auto _ : state)
        report(state, sampleCorePercent());
}

// Nothing is typed after the first drawing, so the difference from toolWindowAlone is what an
// open, idle preview costs.
void previewOpenStill(benchmark::State& state) {
    FullScreen f;
    if (!f.open()) {
        state.SkipWithError("the first picture never came");
        return;
    }
    runEvents(kSettleSeconds);
    for (auto _ : state)
        report(state, sampleCorePercent());
}

void previewMinimised(benchmark::State& state) {
    FullScreen f;
    if (!f.open()) {
        state.SkipWithError("the first picture never came");
        return;
    }
    // Minimised only after the first drawing, so the page has been loaded and drawn before its
    // idle cost is sampled.
    f.preview->showMinimized();
    runEvents(kSettleSeconds);
    for (auto _ : state)
        report(state, sampleCorePercent());
}

void previewClosed(benchmark::State& state) {
    FullScreen f;
    if (!f.open()) {
        state.SkipWithError("the first picture never came");
        return;
    }
    // The tool window stays open, so the sample shows what remains of the preview's cost once it
    // is closed. `f.preview` may be null from here on and is not used again except by the
    // destructor's delete.
    f.preview->close();
    runEvents(kSettleSeconds);
    for (auto _ : state)
        report(state, sampleCorePercent());
}

// Manual time makes the library use the values from SetIterationTime; its own clock would count
// the pause as well.
BENCHMARK(carouselKeystrokeToRedrawn)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(fullScreenKeystrokeToRedrawn)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
// One iteration is enough, as each one is already an average over the whole sampling period.
BENCHMARK(toolWindowAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(previewOpenStill)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(previewMinimised)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(previewClosed)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    // Chromium refuses to start as root with its sandbox on. The variable must be set before the
    // web engine starts, and a value given by the user is kept.
    if (vorlik::platform::runningAsAdministrator() && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // Made before the benchmark library reads the arguments, so Qt's own options are already taken
    // out of `argv`.
    QApplication app(argc, argv);
    vorlik::web::setModuleFile(QStringLiteral(VORLIK_WEB_MODULE));
    vorlik::useUiFont();
    // Declared after the application, so it outlives the benchmark runs yet is destroyed before
    // `app`.
    vorlik::BackgroundWork backgroundWork;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
