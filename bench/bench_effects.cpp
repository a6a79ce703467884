// What a seller waits for with a remote-template tool: from the click on the generate button to the
// snippet on the clipboard, the template fetched from a template server on loopback.
#include "common/LoopbackServer.h"
#include "common/TestDoubles.h"
#include "generators/effects/CarouselWindow.h"
#include "net/NetServices.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using vorlik::testing::LoopbackServer;

void carouselClickToClipboard(benchmark::State& state) {
    const QByteArray path = "/ruanjian/1.9/lunbo3_suoluetu.txt";
    // The same path names the file under the content folder and the route on the loopback server,
    // so it needs its leading slash.
    QFile shipped(QStringLiteral(VORLIK_SERVER_CONTENT) + QString::fromLatin1(path));
    if (!shipped.open(QIODevice::ReadOnly)) {
        state.SkipWithError("shipped template not found");
        return;
    }
    LoopbackServer server;
    server.route(path, LoopbackServer::response(200, shipped.readAll()));
    vorlik::net::NetServices services(server.base());
    vorlik::platform::MessageRecorder messages; // the success box answers at once
    QTemporaryDir dataDir;
    vorlik::effects::CarouselWindow window(services, dataDir.path());
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    auto set = [&window](const QString& name, const QString& text) {
        window.findChild<QLineEdit*>(name)->setText(text);
    };
    set(QStringLiteral("轮播宽度编辑框"), QStringLiteral("950"));
    set(QStringLiteral("轮播高度编辑框"), QStringLiteral("400"));
    // Fills three slides; the loop below looks for the third one's picture address in the snippet.
    for (int i = 1; i <= 3; ++i) {
        set(QStringLiteral("图片地址编辑框%1").arg(i), QStringLiteral("https://img.example/s%1.jpg").arg(i));
        set(QStringLiteral("海报链接编辑框%1").arg(i), QStringLiteral("https://shop.example/%1").arg(i));
    }
    auto* button = window.findChild<QPushButton*>(QStringLiteral("点击生成轮播按钮1"));
    QClipboard* clipboard = QGuiApplication::clipboard();

    for (auto _ : state) {
        // Replaces the snippet of the previous iteration, which would otherwise satisfy the check
        // even if this click copied nothing.
        clipboard->setText(QStringLiteral("before"));
        // The spy is connected before the click, but wait() counts only a signal that arrives
        // while it runs the event loop, for up to ten seconds.
        QSignalSpy done(&window, &vorlik::ToolWindow::backgroundWorkDone);
        QTest::mouseClick(button, Qt::LeftButton);
        if (!done.wait(10000) || !clipboard->text().contains(QStringLiteral("https://img.example/s3.jpg"))) {
            state.SkipWithError("no snippet on the clipboard");
            break;
        }
    }
}
// Real time is measured because the thread mostly waits in the event loop, which CPU time would
// miss. Each repetition calls the function again with a new server and window, and only the
// aggregates over the ten repetitions are printed.
BENCHMARK(carouselClickToClipboard)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace
