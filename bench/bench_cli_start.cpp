// One `vorlik-cli generate` of an offline tool, from exec to exit, beside a bare QApplication program that
// prints one line (BareQApplication.cpp, built with this benchmark), round by round in one run: the
// median time of each, their ratio, and the peak resident memory of each (the largest of the rounds).
// The bare program runs twice a round: on the offscreen platform, the usual one of a Qt program without a
// display, and on the minimal platform, which the command line picks for itself (see cli/main.cpp).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 40;

struct Sample {
    double ms = 0;
    long peakKb = 0; // ru_maxrss
    bool ok = false;
    std::string out;
};

extern "C" char** environ;

// This process's environment with QT_QPA_PLATFORM set to `platform`.
std::vector<std::string> environmentWith(const std::string& platform) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.emplace_back(*e);
    env.push_back("QT_QPA_PLATFORM=" + platform);
    return env;
}

// Runs `argv` with standard error discarded; its standard output is kept to check the run did its work.
Sample runOnce(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(pipeFds[1]);
    Sample s;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        s.out.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return {};
    s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    s.peakKb = usage.ru_maxrss;
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void generateBesideBareQApplication(benchmark::State& state) {
    const std::vector<std::string> cli = {VORLIK_CLI,        "generate",
                                          "通用全屏代码",    "宽度编辑框1=950",
                                          "高度编辑框2=300", "全屏代码内容编辑框=<div class=\"item\">商品</div>"};
    const std::vector<std::string> bare = {VORLIK_BARE_QAPPLICATION};
    // The command line picks its platform whatever the environment says.
    const std::vector<std::string> offscreen = environmentWith("offscreen"), minimal = environmentWith("minimal");
    for (auto _ : state) {
        std::vector<double> cliMs, bareMs, bareMinimalMs;
        long cliPeak = 0, barePeak = 0, bareMinimalPeak = 0;
        // One round of each first, not counted: the files they load come into the page cache.
        runOnce(cli, offscreen);
        runOnce(bare, offscreen);
        runOnce(bare, minimal);
        for (int r = 0; r < kRounds; ++r) {
            const Sample c = runOnce(cli, offscreen);
            const Sample b = runOnce(bare, offscreen);
            const Sample m = runOnce(bare, minimal);
            if (!c.ok || c.out.find("<div class=\"item\">商品</div>") == std::string::npos)
                return state.SkipWithError("vorlik-cli generate failed");
            if (!b.ok || !m.ok)
                return state.SkipWithError("the bare program failed");
            cliMs.push_back(c.ms);
            bareMs.push_back(b.ms);
            bareMinimalMs.push_back(m.ms);
            cliPeak = std::max(cliPeak, c.peakKb);
            barePeak = std::max(barePeak, b.peakKb);
            bareMinimalPeak = std::max(bareMinimalPeak, m.peakKb);
        }
        const double cliMedian = median(cliMs), bareMedian = median(bareMs), minimalMedian = median(bareMinimalMs);
        state.SetIterationTime(cliMedian / 1000);
        state.counters["cli_ms"] = cliMedian;
        state.counters["bare_ms"] = bareMedian;
        state.counters["bare_minimal_ms"] = minimalMedian;
        state.counters["times_bare"] = cliMedian / bareMedian;
        state.counters["times_bare_minimal"] = cliMedian / minimalMedian;
        state.counters["cli_peak_MB"] = cliPeak / 1024.0;
        state.counters["bare_peak_MB"] = barePeak / 1024.0;
        state.counters["bare_minimal_peak_MB"] = bareMinimalPeak / 1024.0;
    }
}
BENCHMARK(generateBesideBareQApplication)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
