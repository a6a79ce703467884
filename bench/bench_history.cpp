// The snippet history against 5,000 kept entries: keeping one more (the UI thread's share and the
// writer's), listing and filtering them in 代码历史, and reading a 10 KB snippet back against every
// template of every tool.
#include "common/LoopbackTemplates.h"
#include "history/HistoryStore.h"
#include "history/HistoryWindow.h"
#include "history/ToolPatterns.h"
#include "cli/Cli.h"
#include "ui_HistoryWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using namespace vorlik;

history::Entry sample(int i) {
    return {0,
            i % 2 ? QStringLiteral("通用全屏代码") : QStringLiteral("添加倒计时"),
            QStringLiteral("点击生成按钮1"),
            {},
            {{QStringLiteral("宽度编辑框1"), QStringLiteral("text"), QString::number(1900 + i % 50)},
             {QStringLiteral("全屏代码内容编辑框"), QStringLiteral("text"), QStringLiteral("<p>第%1号海报</p>").arg(i)}},
            QStringLiteral("<div style=\"width:1920px;height:600px\">\r\n<p>第%1号海报</p>\r\n</div>").arg(i).repeated(6)};
}

// A history of 5,000 entries in a fresh folder.
struct Full {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("history.sqlite"));
    Full() {
        history::Store store(path);
        for (int i = 0; i < history::Store::kDefaultLimit; ++i)
            store.add(sample(i));
    }
};

void storeAddOneTo5000(benchmark::State& state) {
    Full full;
    history::Store store(full.path);
    int i = 0;
    for (auto _ : state)
        if (store.add(sample(++i)) == 0)
            state.SkipWithError(store.problem().toLocal8Bit().constData());
}
BENCHMARK(storeAddOneTo5000)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);

// What the window's thread pays when a tool copies: the entry is handed to the writer thread.
void recordOnUiThread(benchmark::State& state) {
    Full full;
    history::Recorder recorder(full.path);
    int i = 0;
    for (auto _ : state)
        recorder.record(sample(++i));
}
BENCHMARK(recordOnUiThread)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);

void listAndFilter5000InTheWindow(benchmark::State& state) {
    Full full;
    history::HistoryWindow window(full.path, nullptr, nullptr);
    window.show();
    int i = 0;
    const QString filters[] = {QString(), QStringLiteral("第12"), QStringLiteral("海报"), QStringLiteral("1920")};
    for (auto _ : state) {
        window.form().查找编辑框->setText(filters[i++ % 4]); // each text change lists again
        benchmark::DoNotOptimize(window.form().历史列表框->model()->rowCount());
    }
}
BENCHMARK(listAndFilter5000InTheWindow)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

void restoreA10KbSnippet(benchmark::State& state) {
    testing::LoopbackTemplates services;
    const history::Restorer restorer = history::restorerForTools(services);
    QByteArray snippet;
    QString content;
    while (content.size() < 9500)
        content += QStringLiteral("<p><img src=\"https://img.example.com/%1.jpg\"></p>\r\n").arg(content.size());
    cli::run({QStringLiteral("generate"), QStringLiteral("通用全屏代码"), QStringLiteral("宽度编辑框1=1920"),
              QStringLiteral("高度编辑框2=600"), QStringLiteral("全屏代码内容编辑框=") + content},
             services, {[&](const QByteArray& b) { snippet += b; }, [](const QByteArray&) {}});
    const QString text = QString::fromUtf8(snippet);
    state.counters["snippet_bytes"] = double(snippet.size());
    state.counters["patterns"] = double(restorer.patterns().size());
    for (auto _ : state) {
        QString error;
        if (!restorer.restore(text, &error)) {
            state.SkipWithError("not restored");
            break;
        }
    }
}
BENCHMARK(restoreA10KbSnippet)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

// The carousel has the most patterns (one per combination of its choices): a 10 KB one of the last choices
// (five slides, squares, a fade, no arrows, the fixed layer on the right) with a long fixed-layer text.
void restoreA10KbCarouselSnippet(benchmark::State& state) {
    testing::LoopbackTemplates services;
    const history::Restorer restorer = history::restorerForTools(services);
    QString layer;
    while (layer.size() < 7000)
        layer += QStringLiteral("<p><a href=\"https://shop.example.com/%1\">第%1件</a></p>\r\n").arg(layer.size());
    QStringList args = {QStringLiteral("generate"), QStringLiteral("通用轮播代码"), QStringLiteral("轮播宽度编辑框=1920"),
                        QStringLiteral("轮播高度编辑框=600"), QStringLiteral("五屏单选框=1"), QStringLiteral("方块轮播单选框=1"),
                        QStringLiteral("渐变轮播单选框=1"), QStringLiteral("箭头不显示单选框=1"), QStringLiteral("固定层选择框1=1"),
                        QStringLiteral("固定层居右单选框=1"), QStringLiteral("固定层宽度编辑框=190"),
                        QStringLiteral("固定层距离中间编辑框=500"), QStringLiteral("固定层内容编辑框=") + layer};
    for (int i = 1; i <= 5; ++i)
        args << QStringLiteral("图片地址编辑框%1=https://img.example.com/%1.jpg").arg(i)
             << QStringLiteral("海报链接编辑框%1=https://shop.example.com/%1").arg(i);
    QByteArray snippet;
    cli::run(args, services, {[&](const QByteArray& b) { snippet += b; }, [](const QByteArray&) {}});
    const QString text = QString::fromUtf8(snippet);
    state.counters["snippet_bytes"] = double(snippet.size());
    for (auto _ : state) {
        QString error;
        if (!restorer.restore(text, &error)) {
            state.SkipWithError("not restored");
            break;
        }
    }
}
BENCHMARK(restoreA10KbCarouselSnippet)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

// A 10 KB snippet edited by hand at its very end, so that no template matches: every pattern is tried to
// its end, which is the slowest a refusal gets.
void refuseA10KbSnippetEditedAtTheEnd(benchmark::State& state) {
    testing::LoopbackTemplates services;
    const history::Restorer restorer = history::restorerForTools(services);
    QByteArray snippet;
    QString content;
    while (content.size() < 9500)
        content += QStringLiteral("<p><img src=\"https://img.example.com/%1.jpg\"></p>\r\n").arg(content.size());
    cli::run({QStringLiteral("generate"), QStringLiteral("通用全屏代码"), QStringLiteral("宽度编辑框1=1920"),
              QStringLiteral("高度编辑框2=600"), QStringLiteral("全屏代码内容编辑框=") + content},
             services, {[&](const QByteArray& b) { snippet += b; }, [](const QByteArray&) {}});
    QString text = QString::fromUtf8(snippet);
    text.chop(12);
    text += QStringLiteral("<!-- 手改 -->");
    for (auto _ : state) {
        QString error;
        if (restorer.restore(text, &error)) {
            state.SkipWithError("restored a snippet that matches no template");
            break;
        }
    }
}
BENCHMARK(refuseA10KbSnippetEditedAtTheEnd)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

// The first restore of a session learns every tool's patterns (each tool's main action run for each of
// its choices): what the seller waits for once.
void learnEveryToolsPatterns(benchmark::State& state) {
    testing::LoopbackTemplates services;
    qsizetype patterns = 0;
    for (auto _ : state)
        patterns = history::restorerForTools(services).patterns().size();
    state.counters["patterns"] = double(patterns);
}
BENCHMARK(learnEveryToolsPatterns)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
