// Batch work: 1,000 rows of 通用全屏代码 in one `vorlik-cli generate --csv` run against 1,000 separate
// `vorlik-cli generate` processes with the same values. The second benchmark reports the ratio.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 1000;
// Wall time of the CSV run, left by oneCsvRun for separateProcesses. It stays 0 when that
// benchmark was filtered out or failed, and then no ratio is reported.
double g_batchSeconds = 0;

// Widths run from 900 to 1899 and heights from 300 to 799: row 999 gives 1899 and 799. The third
// value holds double quotes and a comma, so its CSV cell needs quoting.
QStringList rowValues(int row) {
    return {QStringLiteral("宽度编辑框1=%1").arg(900 + row % 1000),
            QStringLiteral("高度编辑框2=%1").arg(300 + row % 500),
            QStringLiteral("全屏代码内容编辑框=<div class=\"item\">商品 %1, 满减</div>").arg(row)};
}

bool runCli(const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(VORLIK_CLI), args);
    // A program that cannot start also makes waitForFinished return false. The limit is ten
    // minutes, and the exit code means something only after a normal exit.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

void oneCsvRun(benchmark::State& state) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    QFile file(csv);
    if (!file.open(QIODevice::WriteOnly))
        return state.SkipWithError("cannot write the CSV");
    file.write("宽度编辑框1,高度编辑框2,全屏代码内容编辑框\r\n");
    for (int r = 0; r < kRows; ++r) {
        QStringList cells;
        for (const QString& v : rowValues(r)) {
            // Cuts at the first '=' only, because the third value has another one in its class
            // attribute.
            QString cell = v.mid(v.indexOf(u'=') + 1);
            // Inner quotes are doubled, so class="item" is written as class=""item"", and the
            // outer quotes keep the comma inside the cell.
            cells.append(u'"' + cell.replace(u"\""_qs, u"\"\""_qs) + u'"');
        }
        file.write((cells.join(u',') + QStringLiteral("\r\n")).toUtf8());
    }
    // Writes out what QFile still buffers before another process reads the file.
    file.close();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QByteArray out;
        // Counting the line markers catches a run that exits with 0 but printed too few or too
        // many snippets.
        if (!runCli({QStringLiteral("generate"), QStringLiteral("通用全屏代码"), QStringLiteral("--csv"), csv}, &out) ||
            out.count("<!-- line ") != kRows)
            return state.SkipWithError("the batch run failed");
        g_batchSeconds = timer.nsecsElapsed() / 1e9;
    }
    state.counters["rows_per_second"] = kRows / g_batchSeconds;
}
// Benchmarks run in the order they are registered, so this one has to stay above
// separateProcesses, which divides by its time.
BENCHMARK(oneCsvRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void separateProcesses(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < kRows; ++r)
            if (!runCli(QStringList{QStringLiteral("generate"), QStringLiteral("通用全屏代码")} + rowValues(r)))
                return state.SkipWithError("a process failed");
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.counters["rows_per_second"] = kRows / seconds;
        if (g_batchSeconds > 0)
            state.counters["times_slower_than_csv"] = seconds / g_batchSeconds;
    }
}
BENCHMARK(separateProcesses)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
