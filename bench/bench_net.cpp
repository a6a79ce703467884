// Round trip of one template-server text over loopback: what a generator waits for at each click.
#include "common/LoopbackServer.h"
#include "net/RemoteText.h"

#include <benchmark/benchmark.h>

namespace {

void remoteTextRoundTrip(benchmark::State& state) {
    vorlik::testing::LoopbackServer server;
    const QByteArray text(4096, 'x'); // about the size of a generator template
    server.route("/ruanjian/1.9/xiaochu_jianxi.txt", vorlik::testing::LoopbackServer::response(200, text));
    const QString base = server.base();
    for (auto _ : state) {
        const QString fetched = vorlik::net::remoteText(base, QStringLiteral("/ruanjian/1.9/xiaochu_jianxi.txt"));
        if (fetched.size() != text.size())
            state.SkipWithError("fetch failed");
        benchmark::DoNotOptimize(fetched);
    }
}
BENCHMARK(remoteTextRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(20)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
