// Stepping through full-auto files with "自動読込" then "次ﾃﾞｰﾀ" up to the
// end, on files of four sizes up to the 32000-byte limit.
#include <benchmark/benchmark.h>

#include <string>

#include "datafiles/entry_cutter.h"

namespace {

// A full-auto text of about `bytes` bytes holding `entries` entries of equal
// size: a star head line, body lines of Shift-JIS text, one empty line.
std::string makeFile(size_t bytes, int entries) {
    const std::string star = "\x81\x99";
    const std::string body = "\x89\x9e\x95\xe5\x90\xe6\x82\xcd\x83\x7b\x83\x8b"; // 応募先はボル
    const size_t perEntry = bytes / static_cast<size_t>(entries);
    std::string out;
    for (int e = 0; e < entries; ++e) {
        std::string head = star + std::to_string(e);
        std::string rest;
        while (head.size() + 2 + rest.size() + body.size() + 2 + 2 <= perEntry)
            rest += body + "\r\n";
        rest += "\r\n";
        // The head line takes up what is left, so each entry is perEntry bytes.
        if (head.size() + 2 + rest.size() < perEntry)
            head.append(perEntry - head.size() - 2 - rest.size(), '=');
        out += head + "\r\n" + rest;
    }
    return out;
}

// The whole walk: the first entry, then the next one until the end, as the
// procedures do it: on the hidden box's text in place, each step starting
// where the last one stopped.
void walkToTheEnd(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    const int entries = static_cast<int>(state.range(1));
    const std::string file = makeFile(bytes, entries);
    int steps = 0;
    for (auto _ : state) {
        penko::EntryCut cut = penko::cutFirstEntry(file, 1);
        steps = 1;
        while (cut.end == 0) {
            cut = penko::stepEntry(file, cut.line, cut.offset);
            ++steps;
        }
        benchmark::DoNotOptimize(cut);
    }
    if (steps != entries)
        state.SkipWithError("the walk did not find every entry");
    state.counters["bytes"] = static_cast<double>(file.size());
    state.counters["entries"] = steps;
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(walkToTheEnd)
    ->ArgNames({"bytes", "entries"})
    // Notice-sized entries (about 400 bytes each).
    ->Args({4000, 10})
    ->Args({8000, 20})
    ->Args({16000, 40})
    ->Args({32000, 80})
    // Dense files: 16-byte entries, up to 2000 of them.
    ->Args({4000, 250})
    ->Args({8000, 500})
    ->Args({16000, 1000})
    ->Args({32000, 2000})
    ->Unit(benchmark::kMicrosecond);

// One "次ﾃﾞｰﾀ" at its worst: the last entry of a 32000-byte text of 16000
// lines, so the walk first passes every line before it.
void oneStepAtTheEnd(benchmark::State& state) {
    std::string file;
    for (int i = 0; i < 15998; ++i)
        file += "\r\n";
    file += "\x81\x99last\r\n";
    const int16_t start = 15999;
    for (auto _ : state) {
        std::string edit11 = file;
        penko::EntryCut cut = penko::stepEntry(edit11, start);
        benchmark::DoNotOptimize(cut);
    }
    state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(oneStepAtTheEnd)->Unit(benchmark::kMicrosecond);

// One "先頭" at its longest: an entry of all 16000 lines of a 32000-byte text.
void oneStepOverEveryLine(benchmark::State& state) {
    std::string file;
    for (int i = 0; i < 16000; ++i)
        file += "\r\n";
    for (auto _ : state) {
        std::string edit11 = file;
        penko::EntryCut cut = penko::stepEntry(edit11, 1);
        benchmark::DoNotOptimize(cut);
    }
    state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(oneStepOverEveryLine)->Unit(benchmark::kMicrosecond);

} // namespace
