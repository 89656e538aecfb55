// Laying out each side of the card: the lines computed from the form's state.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "common/codec.h"
#include "common/file_io.h"
#include "printing/side_lines.h"
#include "support/form_values.h"

namespace penko {
namespace {

void BM_AddressSideLines(benchmark::State& state) {
    const PROFILE_REC_T rec = examplesProfile();
    const FormState form = test::organiserForm(sj("１０２－８５７８"), sj("東京都千代田区飯田橋９－９－９"),
                                               sj("ペンコ出版株式会社"), sj("夏のプレゼント係"));
    for (auto _ : state) {
        const PAD_TABLE pad;
        benchmark::DoNotOptimize(addressSide(form, readPrintAdjustments(rec), pad));
    }
}
BENCHMARK(BM_AddressSideLines);

void BM_MessageSideLines(benchmark::State& state) {
    const PROFILE_REC_T rec = examplesProfile();
    const FormState form = test::MessageFields{sj("Ａ賞"), sj("ひまわり\r\n２行目"),
                                               sj("いつも楽しく読んでいます。\r\n応援しています"), "3", "1"};
    for (auto _ : state)
        benchmark::DoNotOptimize(messageSide(form, rec, readFontSize(rec.FONT_ADDR)));
}
BENCHMARK(BM_MessageSideLines);

} // namespace
} // namespace penko
