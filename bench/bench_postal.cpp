// The postal dictionary: its first use (Debian's two files read and the
// index built), the memory that costs, and the questions asked of it after:
// a code's places, the check of an address, the search from an address.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "common/codec.h"
#include "postal/postal_dictionary.h"
#include "postal/postal_form.h"

namespace {

using namespace penko;
using namespace penko::postal;

const Sources kDebian{{}, "/usr/share/skk", {}};

bool haveDebian(benchmark::State& state) {
    if (std::filesystem::exists(kDebian.skkDir / "SKK-JISYO.zipcode"))
        return true;
    state.SkipWithError("skkdic-extra is not installed");
    return false;
}

// The resident set, in kB, from /proc.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

std::filesystem::path benchCache() {
    return std::filesystem::temp_directory_path() / ("penko-bench-cache-" + std::to_string(::getpid()));
}

// The first use of the first run: both files read, the index built, and the
// cache file written for the runs after it.
void BM_FirstUse(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    long grown = 0;
    size_t indexBytes = 0;
    Sources sources = kDebian;
    sources.cacheDir = benchCache();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(sources.cacheDir);
        state.ResumeTiming();
        const long before = residentKb();
        auto dictionary = std::make_unique<Dictionary>(sources);
        const auto index = dictionary->index();
        benchmark::DoNotOptimize(index->codeCount());
        state.PauseTiming();
        grown = std::max(grown, residentKb() - before);
        indexBytes = index->bytes();
        dictionary.reset(); // waits for the cache file, which the first use does not
        state.ResumeTiming();
    }
    // The most any one build left resident (the first one, as a rule).
    state.counters["rss_grown_MB"] = static_cast<double>(grown) / 1024.0;
    state.counters["index_MB"] = static_cast<double>(indexBytes) / (1024.0 * 1024.0);
    std::filesystem::remove_all(sources.cacheDir);
}
BENCHMARK(BM_FirstUse)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first use of a later run: the index read back from the cache file.
void BM_FirstUseFromCache(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    Sources cached = kDebian;
    cached.cacheDir = benchCache();
    Dictionary(cached).index(); // writes the cache
    for (auto _ : state) {
        Dictionary dictionary(cached);
        const auto index = dictionary.index();
        if (!dictionary.info().fromCache)
            state.SkipWithError("the cache was not used");
        benchmark::DoNotOptimize(index->codeCount());
    }
    std::filesystem::remove_all(cached.cacheDir);
}
BENCHMARK(BM_FirstUseFromCache)->Unit(benchmark::kMillisecond)->Iterations(10);

std::shared_ptr<const Index> debianIndex() {
    static const std::shared_ptr<const Index> index = Dictionary(kDebian).index();
    return index;
}

void BM_CodeLookup(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    const auto index = debianIndex();
    const uint32_t codes[] = {1000001, 4980000, 9200381, 1008994, 10010, 7960088, 9999999};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(index->places(codes[i++ % std::size(codes)]));
}
BENCHMARK(BM_CodeLookup);

void BM_FitsAddress(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    const auto index = debianIndex();
    const AddressText address = prepareAddress({"大阪府大阪市北区梅田１－１"});
    for (auto _ : state)
        benchmark::DoNotOptimize(index->fits(1000001, address));
}
BENCHMARK(BM_FitsAddress);

// The whole check before 表印字, from the form's CP932 fields.
void BM_PostalReasons(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    const auto index = debianIndex();
    const OrganiserFields fields{sj("９２０－０３８１"), sj("石川県金沢市古府３丁目１２"), sj("北菱電興株式会社"),
                                 sj("総務部"), ""};
    for (auto _ : state)
        benchmark::DoNotOptimize(postalReasons(index.get(), {2022, 5}, fields));
}
BENCHMARK(BM_PostalReasons);

void BM_AddressToCode(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    const auto index = debianIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(index->areasForAddress("北海道札幌市北区北十条西２丁目"));
}
BENCHMARK(BM_AddressToCode);

} // namespace
