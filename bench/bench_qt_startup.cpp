// Start-up of the real program against two minimal Qt programs: one that
// shows an empty window, and one that shows a label of Japanese text in
// IPAPGothic (which pays for fontconfig and a Japanese face, as PENKO must).
// Each side is timed alike, from fork to the child's exit: dynamic linking,
// QApplication, building and showing the window, then one pass of the event
// loop, in which PENKO runs its start event (PENKO_EXIT_AFTER_START=1) and the
// yardsticks a zero timer, each of which asks the loop to end, and the window's
// first expose paints every control before the loop returns; then the
// teardown. All run under the offscreen platform in a folder holding the
// sample p.CFG. BM_StartupRatio runs the three in turn, so drift of the
// machine hits all alike, and reports the medians and PENKO's ratio to each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = std::filesystem::temp_directory_path() / ("penko-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::filesystem::copy_file(std::filesystem::path(PENKO_SOURCE_DIR) / "examples/p.CFG", d / "p.CFG",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(d / "xdg");
        std::filesystem::permissions(d / "xdg", std::filesystem::perms::owner_all);
        return d;
    }();
    return dir;
}

// Milliseconds from fork to the child's exit; aborts the run on a failure.
double runOnce(const char* binary, benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(scratch().c_str()) != 0)
            _exit(126);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("PENKO_EXIT_AFTER_START", "1", 1);
        setenv("XDG_RUNTIME_DIR", (scratch() / "xdg").c_str(), 1);
        execl(binary, binary, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        state.SkipWithError((std::string(binary) + " did not exit cleanly").c_str());
    return ms;
}

void BM_PenkoStartup(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(runOnce(PENKO_BINARY, state) / 1000.0);
}
BENCHMARK(BM_PenkoStartup)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

void BM_MinimalQtLabel(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(runOnce(PENKO_MINIMAL_LABEL, state) / 1000.0);
}
BENCHMARK(BM_MinimalQtLabel)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

void BM_MinimalQtWindow(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(runOnce(PENKO_MINIMAL_WINDOW, state) / 1000.0);
}
BENCHMARK(BM_MinimalQtWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartupRatio(benchmark::State& state) {
    const int rounds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<double> penko, window, label;
        for (int i = 0; i < rounds; ++i) {
            penko.push_back(runOnce(PENKO_BINARY, state));
            window.push_back(runOnce(PENKO_MINIMAL_WINDOW, state));
            label.push_back(runOnce(PENKO_MINIMAL_LABEL, state));
        }
        state.counters["penko_ms"] = median(penko);
        state.counters["window_ms"] = median(window);
        state.counters["label_ms"] = median(label);
        state.counters["to_window"] = median(penko) / median(window);
        state.counters["to_label"] = median(penko) / median(label);
    }
}
BENCHMARK(BM_StartupRatio)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
