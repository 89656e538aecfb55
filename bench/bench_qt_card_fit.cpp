// The fit of the postal-code adjustments with the print font's real measures,
// to be read beside BM_AddressSidePdf of bench_qt_print (one side to PDF).
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "common/file_io.h"
#include "printing/card_fit.h"
#include "qt/qt_card_fit.h"

namespace penko {
namespace {

// As the dialog opens: a fresh measuring device, every size asked of Qt.
void BM_CardFitFirst(benchmark::State& state) {
    const PROFILE_REC_T rec = examplesProfile();
    for (auto _ : state) {
        const CardFit fit = fitZipAdjustments(rec, {3.53, 3.53}, {1.2, -0.8}, printFontMeasures());
        benchmark::DoNotOptimize(fit.after.worstMissMm);
    }
}
BENCHMARK(BM_CardFitFirst)->Unit(benchmark::kMillisecond);

// As an offset typed into the open dialog: the measures already known.
void BM_CardFitAgain(benchmark::State& state) {
    const PROFILE_REC_T rec = examplesProfile();
    const FontMeasureFn measure = printFontMeasures();
    fitZipAdjustments(rec, {3.53, 3.53}, {}, measure);
    double right = 0;
    for (auto _ : state) {
        right = right > 3 ? -3 : right + 0.1;
        const CardFit fit = fitZipAdjustments(rec, {3.53, 3.53}, {right, 0.5}, measure);
        benchmark::DoNotOptimize(fit.after.worstMissMm);
    }
}
BENCHMARK(BM_CardFitAgain)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace penko
