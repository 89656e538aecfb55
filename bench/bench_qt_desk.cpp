// The desk: the 応募予定 list of a 500-entry full-auto file, a batch of
// cards composed and written to one PDF per side, and 応募履歴 of 10,000
// records.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <unistd.h>

#include "bench_support.h"
#include "common/codec.h"
#include "desk/batch.h"
#include "postal/postal_dictionary.h"
#include "qt/qt_desk.h"
#include "qt/qt_history.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_pdf.h"

namespace penko {
namespace {

// An entry the analysis reads fully: answer, destination, requirements and a
// deadline, about 64 bytes with its number.
std::string entry(int n) {
    const std::string k = std::to_string(n);
    return sj("☆懸賞") + k + "\r\n" + sj("【答】") + "\r\n" + sj("ペンコ") + "\r\n" + sj("【応募先】") +
           "\r\n100-0001\r\n" + sj("東京都千代田区") + k + "\r\n" + sj("株式会社") + k + "\r\n" + sj("【全】") +
           "\r\n1111\r\n" + sj("締切") + "12/31\r\n";
}

// 64 bytes an entry, so 500 of them fill 32,000 bytes: a destination and a
// deadline, padded with a line of remarks.
std::string shortEntry(int n) {
    const std::string k = std::to_string(n);
    std::string e = sj("☆") + k + "\r\n" + sj("【応募先】") + "\r\n100-0001\r\n" + sj("港区") + k + "\r\n" + k +
                    sj("係") + "\r\n" + sj("締切") + "12/31\r\n";
    if (e.size() + 3 <= 64)
        e += std::string(64 - e.size() - 2, 'x') + "\r\n";
    return e;
}

std::string fullAutoText(int entries) {
    std::string text;
    for (int n = 1; n <= entries; ++n)
        text += shortEntry(n);
    return text;
}

std::vector<BatchCard> cards(int n) {
    std::vector<BatchCard> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({entry(i), {}});
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    QtPlatform platform;
    MainForm form{platform, std::filesystem::path(dir.path().toStdString())};
    // The postal dictionary's index is built before anything is timed, as
    // the window has it once the first check asked for it.
    explicit Fixture(bool dictionary = false) {
        form.PROFILE_REC = examplesProfile();
        if (dictionary) {
            form.setPostalDictionary(postal::Dictionary::system());
            indexed = form.postalDictionary()->index() != nullptr;
        }
    }
    bool indexed = false;
};

void BM_BatchPdf(benchmark::State& state) {
    Fixture f;
    const CardSide side = state.range(0) == 0 ? CardSide::Address : CardSide::Message;
    const int n = static_cast<int>(state.range(1));
    const auto batch = cards(n);
    const std::string pdf = f.dir.filePath("batch.pdf").toStdString();
    const auto rireki = f.form.folder() / "RIREKI";
    for (auto _ : state) {
        if (runBatch(f.platform, CardContext{f.form.PROFILE_REC, f.form.reasonContext(), f.form.addressWriting()},
                     f.form.folder(), side, batch, makeQtPdfSurface(pdf)) != BatchOutcome::Printed)
            state.SkipWithError("not printed");
        state.PauseTiming();
        std::filesystem::remove(rireki);
        state.ResumeTiming();
    }
    state.counters["per_card"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatchPdf)
    ->ArgsProduct({{0, 1}, {10, 100, 500}})
    ->ArgNames({"message", "cards"})
    ->Unit(benchmark::kMillisecond);

// 500 entries in 32,000 bytes, from EDIT11 to the list drawn.
void BM_DeskList(benchmark::State& state) {
    Fixture f(state.range(0) == 1);
    state.counters["dictionary"] = f.indexed;
    const std::string text = fullAutoText(500);
    if (text.size() > 32000)
        state.SkipWithError("the file is over 32,000 bytes");
    f.form.EDIT11.setText(text);
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state) {
        DeskWindow desk(f.platform, f.form, nullptr);
        desk.reload();
        benchmark::DoNotOptimize(desk.grab());
        if (desk.entries().size() != 500)
            state.SkipWithError("not 500 entries");
    }
}
BENCHMARK(BM_DeskList)->ArgName("dictionary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// RIREKI of n records, some of them spanning lines, read and drawn.
void BM_HistoryWindow(benchmark::State& state) {
    QTemporaryDir dir;
    const std::filesystem::path rireki = dir.filePath("RIREKI").toStdString();
    {
        std::ofstream out(rireki, std::ios::binary);
        for (int i = 0; i < state.range(0); ++i)
            out << "26/" << (i % 12 + 1) / 10 << (i % 12 + 1) % 10 << "/1" << i % 10 << ","
                << sj("見本製菓株式会社　春のおやつクイズ係") << i % 50 << "," << sj("Ａ賞　お菓子の詰め合わせ") << ","
                << (i % 7 == 0 ? sj("麦茶の\r\n氷が鳴って\r\n夏が来る") : sj("チョコレート")) << "\r\n";
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(rireki));
    for (auto _ : state) {
        HistoryWindow w(rireki, nullptr);
        w.reload();
        benchmark::DoNotOptimize(w.grab());
    }
}
BENCHMARK(BM_HistoryWindow)->Arg(10000)->Unit(benchmark::kMillisecond);

// The resident memory of the process, in bytes.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// RIREKI of n records, as BM_HistoryWindow writes them.
std::filesystem::path writeHistory(const QTemporaryDir& dir, int n) {
    const std::filesystem::path rireki = dir.filePath("RIREKI").toStdString();
    std::ofstream out(rireki, std::ios::binary);
    for (int i = 0; i < n; ++i)
        out << "26/" << (i % 12 + 1) / 10 << (i % 12 + 1) % 10 << "/1" << i % 10 << ","
            << sj("見本製菓株式会社　春のおやつクイズ係") << i % 50 << "," << sj("Ａ賞　お菓子の詰め合わせ") << ","
            << (i % 7 == 0 ? sj("麦茶の\r\n氷が鳴って\r\n夏が来る") : sj("チョコレート")) << "\r\n";
    return rireki;
}

// 応募履歴 of a million records: from reload() to the rows shown and drawn,
// the memory the window then holds against the file's size, and how late a
// 10 ms timer on the window's thread fires at worst meanwhile.
void BM_HistoryWindowMillion(benchmark::State& state) {
    QTemporaryDir dir;
    const std::filesystem::path rireki = writeHistory(dir, static_cast<int>(state.range(0)));
    const double fileBytes = static_cast<double>(std::filesystem::file_size(rireki));
    state.counters["file_MB"] = fileBytes / 1e6;
    double worstLateMs = 0, memoryRatio = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = residentBytes();
        auto w = std::make_unique<HistoryWindow>(rireki, nullptr);
        w->show();
        QElapsedTimer since;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        double late = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            late = std::max(late, static_cast<double>(since.nsecsElapsed()) / 1e6 - 10.0);
            since.restart();
        });
        since.start();
        tick.start(10);
        w->reload();
        while (w->model().rowCount() != state.range(0))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        benchmark::DoNotOptimize(w->grab());
        tick.stop();
        late = std::max(late, static_cast<double>(since.nsecsElapsed()) / 1e6 - 10.0);
        state.PauseTiming();
        worstLateMs = std::max(worstLateMs, late);
        memoryRatio = std::max(memoryRatio, (residentBytes() - before) / fileBytes);
        w.reset();
        state.ResumeTiming();
    }
    state.counters["worst_timer_late_ms"] = worstLateMs;
    state.counters["memory_x_file"] = memoryRatio;
}
BENCHMARK(BM_HistoryWindowMillion)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor: the same file read and converted to UTF-8 once.
void BM_HistoryFileReadOnce(benchmark::State& state) {
    QTemporaryDir dir;
    const std::filesystem::path rireki = writeHistory(dir, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(codec::toUtf8(readWholeFile(rireki)));
}
BENCHMARK(BM_HistoryFileReadOnce)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace penko
