// The text analysis on full-auto sized entries: one 32000-byte entry, a
// thousand small ones, and the growth with size.
#include <benchmark/benchmark.h>

#include "common/codec.h"
#include "entry/settei.h"

namespace {

using penko::sj;

// A notice of about `bytes` bytes: prose with marked blocks among it, cut at
// a line boundary, as a long full-auto entry looks.
std::string makeEntry(size_t bytes) {
    static const std::string lines[] = {
        sj("★ペンギン水族館オープン記念プレゼント★"),
        sj("抽選で１００名様に当館オリジナルグッズが当たります。ふるってご応募ください。"),
        sj("【応募先】"),
        "100-0001",
        sj("東京都千代田区千代田１－１"),
        sj("株式会社ペンコ　広報部"),
        sj("「ペンギン水族館プレゼント」係"),
        sj("●答え"),
        sj("ペンギン"),
        sj("■全"),
        "1232",
        sj("【締切】２０２６年１２月３１日（当日消印有効）"),
        sj("※当選者の発表は賞品の発送をもってかえさせていただきます。"),
        "",
        sj("ご応募いただいた個人情報は賞品の発送以外には使用いたしません。 (c) PENKO 2026"),
    };
    std::string out;
    for (size_t i = 0;; ++i) {
        const std::string& line = lines[i % std::size(lines)];
        if (out.size() + 2 + line.size() > bytes)
            break;
        out += "\r\n" + line; // an entry's text starts with its break
    }
    return out;
}

void BM_AnalyseEntry(benchmark::State& state) {
    const std::string entry = makeEntry(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(penko::analyseEntry(entry));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * entry.size()));
    state.SetComplexityN(static_cast<int64_t>(entry.size()));
}
BENCHMARK(BM_AnalyseEntry)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

void BM_AnalyseThousandSmallEntries(benchmark::State& state) {
    std::vector<std::string> entries;
    for (size_t i = 0; i < 1000; ++i)
        entries.push_back(makeEntry(200 + i % 400));
    for (auto _ : state)
        for (const auto& e : entries)
            benchmark::DoNotOptimize(penko::analyseEntry(e));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * entries.size()));
}
BENCHMARK(BM_AnalyseThousandSmallEntries)->Unit(benchmark::kMicrosecond);

// The worst shape for the scan: nothing but marker lines.
void BM_AnalyseMarkerLinesOnly(benchmark::State& state) {
    const char* markers[] = {"【答", "［答", "●答", "■答", "【応", "［応", "●応", "■応", "【全", "［全", "●全", "■全"};
    std::string entry;
    for (size_t i = 0; entry.size() + 6 <= 32000; ++i)
        entry += sj(markers[i % 12]) + "\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(penko::analyseEntry(entry));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * entry.size()));
}
BENCHMARK(BM_AnalyseMarkerLinesOnly)->Unit(benchmark::kMicrosecond);

} // namespace
