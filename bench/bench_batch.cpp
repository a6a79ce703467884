// A `vorlik-cli generate --csv` batch beside one single run of the same tool: 1,000 and 10,000 rows of
// 通用全屏代码 (its code made from the form alone) and of 开关灯效果 (its template from a template
// server on loopback). Each benchmark reports its time against one run (times_one_run) and per row;
// the 10,000-row ones against the 1,000-row one (times_1000_rows). What a row adds: the 1,000 rows'
// time beyond one run's (us_per_row_past_one_run), the 10,000 rows' beyond the 1,000 rows'
// (us_per_row_past_1000); the same figure for both is a cost that grows linearly with the rows.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct Tool {
    QString caption;
    QStringList header;
    QStringList (*row)(int);
};

QStringList fullScreenRow(int r) {
    return {QString::number(900 + r % 1000), QString::number(300 + r % 500),
            QStringLiteral("<div class=\"item\">商品 %1, 满减</div>").arg(r)};
}

QStringList lightsRow(int r) {
    QStringList cells{QStringLiteral("1")};
    for (int i = 1; i <= 6; ++i)
        cells << QStringLiteral("https://img.example.com/%1_%2.jpg").arg(r).arg(i)
              << QStringLiteral("https://item.taobao.com/item.htm?id=%1").arg(1000 + r);
    return cells;
}

QStringList lightsHeader() {
    QStringList header{QStringLiteral("淘宝店铺950单选框")};
    for (int i = 1; i <= 6; ++i)
        header << QStringLiteral("开关图片地址编辑框%1").arg(i) << QStringLiteral("开关链接地址编辑框%1").arg(i);
    return header;
}

const Tool kFullScreen{QStringLiteral("通用全屏代码"),
                       {QStringLiteral("宽度编辑框1"), QStringLiteral("高度编辑框2"), QStringLiteral("全屏代码内容编辑框")},
                       fullScreenRow};
const Tool kLights{QStringLiteral("开关灯效果"), lightsHeader(), lightsRow};

struct Fixture {
    QTemporaryDir dir;
    QProcess server;
    QString address;
    std::map<QString, double> seconds; // "caption rows" -> one batch; "caption 1" -> one run

    Fixture() {
        server.start(QStringLiteral(VORLIK_TEMPLATE_SERVER_PROGRAM),
                     {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0")});
        if (server.waitForStarted(5000) && server.waitForReadyRead(5000)) {
            const QByteArray line = server.readLine().trimmed();
            address = QString::fromLatin1(line.mid(line.lastIndexOf(" http://") + 1)).chopped(1);
        }
    }
    ~Fixture() {
        server.kill();
        server.waitForFinished();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

QString csvOf(const Tool& tool, int rows) {
    const QString path = fixture().dir.filePath(tool.caption + QString::number(rows) + QStringLiteral(".csv"));
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write((tool.header.join(u',') + QStringLiteral("\r\n")).toUtf8());
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (QString cell : tool.row(r))
            cells.append(u'"' + cell.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"');
        file.write((cells.join(u',') + QStringLiteral("\r\n")).toUtf8());
    }
    return path;
}

// The seconds of one vorlik-cli process, its standard output counted in snippet comment lines.
double timed(const QStringList& args, int* snippets) {
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral(VORLIK_CLI), args + QStringList{QStringLiteral("--server"), fixture().address});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    const double s = timer.nsecsElapsed() / 1e9;
    const QByteArray out = p.readAllStandardOutput();
    *snippets = int(out.count("<!-- line "));
    if (*snippets == 0 && !out.isEmpty())
        *snippets = 1;
    return s;
}

// One run of the tool with the first row's values: the median of a few.
void oneRun(benchmark::State& state, const Tool* tool) {
    QStringList args{QStringLiteral("generate"), tool->caption};
    const QStringList values = tool->row(0);
    for (qsizetype i = 0; i < tool->header.size(); ++i)
        args << tool->header[i] + u'=' + values[i];
    for (auto _ : state) {
        std::vector<double> runs;
        for (int i = 0; i < 9; ++i) {
            int snippets = 0;
            const double s = timed(args, &snippets);
            if (s < 0 || snippets != 1)
                return state.SkipWithError("the run failed");
            runs.push_back(s);
        }
        std::nth_element(runs.begin(), runs.begin() + 4, runs.end());
        fixture().seconds[tool->caption + QStringLiteral(" 1")] = runs[4];
        state.SetIterationTime(runs[4]);
    }
}

void batch(benchmark::State& state, const Tool* tool) {
    const int rows = int(state.range(0));
    const QString csv = csvOf(*tool, rows);
    for (auto _ : state) {
        int snippets = 0;
        const double s = timed({QStringLiteral("generate"), tool->caption, QStringLiteral("--csv"), csv}, &snippets);
        if (s < 0 || snippets != rows)
            return state.SkipWithError("the batch failed");
        state.SetIterationTime(s);
        auto& seconds = fixture().seconds;
        seconds[tool->caption + u' ' + QString::number(rows)] = s;
        state.counters["us_per_row"] = s * 1e6 / rows;
        if (const double one = seconds[tool->caption + QStringLiteral(" 1")]; one > 0) {
            state.counters["times_one_run"] = s / one;
            if (rows == 1000)
                state.counters["us_per_row_past_one_run"] = (s - one) * 1e6 / (rows - 1);
        }
        if (rows > 1000)
            if (const double thousand = seconds[tool->caption + QStringLiteral(" 1000")]; thousand > 0) {
                state.counters["times_1000_rows"] = s / thousand;
                state.counters["us_per_row_past_1000"] = (s - thousand) * 1e6 / (rows - 1000);
            }
    }
}

BENCHMARK_CAPTURE(oneRun, fullscreen, &kFullScreen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(batch, fullscreen, &kFullScreen)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oneRun, lights, &kLights)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(batch, lights, &kLights)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
