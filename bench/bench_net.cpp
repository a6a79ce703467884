// Round trip of one template-server text over loopback: what a generator waits for at each click.
#include "common/LoopbackServer.h"
#include "net/RemoteText.h"
#include "net/TemplateServer.h"

#include <benchmark/benchmark.h>

#include <QProcess>

namespace {

// The route is set before the loop, so an iteration covers just the fetch and its check, not the
// building of the server or the 4 KB body.
void remoteTextFromCaptureServer(benchmark::State& state) {
    vorlik::testing::LoopbackServer server;
    const QByteArray text(4096, 'x'); // about the size of a generator template
    server.route("/ruanjian/1.9/xiaochu_jianxi.txt", vorlik::testing::LoopbackServer::response(200, text));
    const QString base = server.base();
    for (auto _ : state) {
        const QString fetched = vorlik::net::remoteText(base, QStringLiteral("/ruanjian/1.9/xiaochu_jianxi.txt"));
        // Compares UTF-16 units with bytes, which works because the body is plain ASCII: 4096
        // bytes decode to 4096 characters.
        if (fetched.size() != text.size())
            state.SkipWithError("fetch failed");
        benchmark::DoNotOptimize(fetched);
    }
}
BENCHMARK(remoteTextFromCaptureServer)->Unit(benchmark::kMicrosecond)->Repetitions(20)->ReportAggregatesOnly(true);

// The same against the real template server with its bundled content, by both routines.
void remoteTextFromTemplateServer(benchmark::State& state, const char* path) {
    // Port 0 lets the system pick a free port, so the address has to be read from the server's own
    // output below.
    QProcess server;
    server.start(QStringLiteral(VORLIK_TEMPLATE_SERVER_PROGRAM), {QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                                                  QStringLiteral("--port"), QStringLiteral("0")});
    if (!server.waitForStarted(5000) || !server.waitForReadyRead(5000)) {
        state.SkipWithError("template server did not start");
        return;
    }
    const QByteArray line = server.readLine().trimmed();
    const QString base = QString::fromLatin1(line.mid(line.lastIndexOf(" http://") + 1)).chopped(1);
    for (auto _ : state) {
        const QString fetched = vorlik::net::remoteText(base, QLatin1String(path));
        if (fetched.isEmpty())
            state.SkipWithError("fetch failed");
        benchmark::DoNotOptimize(fetched);
    }
    // Asks the child to end and waits, as destroying a QProcess that still runs would kill it.
    server.terminate();
    server.waitForFinished(5000);
}
// The second argument becomes the label after the slash in the benchmark's name, and the third is
// passed on as `path`.
BENCHMARK_CAPTURE(remoteTextFromTemplateServer, httpGet, vorlik::net::paths::kUpdateNotes)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(remoteTextFromTemplateServer, httpRequest, vorlik::net::paths::kCarouselAddress)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

} // namespace
