// `vorlik-cli restore` of a 10 KB snippet as whole processes against the bundled template server on
// loopback: the first call (nothing learnt yet: it learns every tool's patterns and keeps them beside the
// history), a later call (it reads them back), and one `vorlik-cli generate` of the same snippet beside them.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// The template server on an ephemeral loopback port, for as long as the benchmarks run.
class Server {
public:
    Server() {
        m_process.start(QStringLiteral(VORLIK_TEMPLATE_SERVER_PROGRAM),
                        {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0")});
        if (!m_process.waitForStarted(30000))
            return;
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return;
        const QByteArray line = m_process.readLine().trimmed(); // "... on http://127.0.0.1:PORT/"
        m_base = QString::fromLatin1(line.mid(line.lastIndexOf(" http://") + 1)).chopped(1);
    }
    ~Server() {
        m_process.terminate();
        m_process.waitForFinished(30000);
    }
    const QString& base() const { return m_base; }

private:
    QProcess m_process;
    QString m_base;
};

struct Setup {
    Server server;
    QTemporaryDir data; // the per-user data folder: the history and what restore learnt
    QString snippetFile = data.filePath(QStringLiteral("snippet.html"));
    QStringList generateArgs;
    QString learnt() const { return data.filePath(QStringLiteral("Vorlik装修助手/restore-patterns.bin")); }
};

bool runCli(const Setup& s, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), s.data.path());
    env.insert(QStringLiteral("VORLIK_TEMPLATE_SERVER"), s.server.base());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VORLIK_CLI), args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// A 10 KB carousel snippet (five slides with long addresses), made once.
Setup& setup() {
    static Setup* s = [] {
        auto* made = new Setup;
        made->generateArgs = {QStringLiteral("generate"), QStringLiteral("通用轮播代码"), QStringLiteral("轮播宽度编辑框=950"),
                              QStringLiteral("轮播高度编辑框=400"), QStringLiteral("五屏单选框=1")};
        const QString longPart = QString(u'p').repeated(450);
        for (int i = 1; i <= 5; ++i)
            made->generateArgs << QStringLiteral("图片地址编辑框%1=https://img.example.com/%2/%1.jpg").arg(i).arg(longPart)
                               << QStringLiteral("海报链接编辑框%1=https://shop.example.com/%2/%1").arg(i).arg(longPart);
        QByteArray snippet;
        if (made->server.base().isEmpty() || !runCli(*made, made->generateArgs, &snippet))
            return made;
        QFile file(made->snippetFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(snippet);
        return made;
    }();
    return *s;
}

void restoreFirstCall(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(s.learnt());
        state.ResumeTiming();
        if (!runCli(s, {QStringLiteral("restore"), s.snippetFile}))
            return state.SkipWithError("restore failed");
    }
    state.counters["snippet_bytes"] = double(QFile(s.snippetFile).size());
}
BENCHMARK(restoreFirstCall)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void restoreLaterCall(benchmark::State& state) {
    Setup& s = setup();
    if (!QFile::exists(s.learnt()) && !runCli(s, {QStringLiteral("restore"), s.snippetFile}))
        return state.SkipWithError("restore failed");
    for (auto _ : state)
        if (!runCli(s, {QStringLiteral("restore"), s.snippetFile}))
            return state.SkipWithError("restore failed");
}
BENCHMARK(restoreLaterCall)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

void generateOnce(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        if (!runCli(s, s.generateArgs))
            return state.SkipWithError("generate failed");
}
BENCHMARK(generateOnce)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
