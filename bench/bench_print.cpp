// Laying out each side of the card: the lines computed from the form's state.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "common/codec.h"
#include "common/file_io.h"
#include "printing/harfbuzz_shaper.h"
#include "printing/side_lines.h"
#include "support/form_values.h"

namespace penko {
namespace {

void BM_AddressSideLines(benchmark::State& state) {
    const PROFILE_REC_T rec = examplesProfile();
    const FormState form = test::organiserForm(sj("１０２－８５７８"), sj("東京都千代田区飯田橋９－９－９"),
                                               sj("ペンコ出版株式会社"), sj("夏のプレゼント係"));
    for (auto _ : state) {
        // The empty pad table and the reading of the adjustments from the profile are inside the
        // loop, so both are part of the figure.
        const PAD_TABLE pad;
        benchmark::DoNotOptimize(addressSide(form, readPrintAdjustments(rec), pad));
    }
}
BENCHMARK(BM_AddressSideLines);

// The same card written vertically: its columns shaped with HarfBuzz on
// IPAGothic and fitted to the card.
void BM_VerticalAddressSide(benchmark::State& state) {
    const PROFILE_REC_T rec = examplesProfile();
    const FormState form = test::organiserForm(sj("１０２－８５７８"), sj("東京都千代田区飯田橋９－９－９"),
                                               sj("ペンコ出版株式会社"), sj("夏のプレゼント係"));
    AddressWriting writing;
    // The shaper is made once before the loop, so opening the font is not timed, only the shaping
    // and fitting of the columns. It is tested for null first, so that a machine without this font
    // skips the run.
    writing.vertical = makeHarfBuzzShaperFromFile("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
    if (!writing.vertical) {
        state.SkipWithError("no IPAGothic font file");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sideLines(CardSide::Address, form, rec, writing));
}
BENCHMARK(BM_VerticalAddressSide)->Unit(benchmark::kMicrosecond);

void BM_MessageSideLines(benchmark::State& state) {
    // The prize and the message each hold a line break, so the layout has to deal with fields of
    // two lines. The font size is read from the profile again in each iteration and counts in the
    // time.
    const PROFILE_REC_T rec = examplesProfile();
    const FormState form = test::MessageFields{sj("Ａ賞"), sj("ひまわり\r\n２行目"),
                                               sj("いつも楽しく読んでいます。\r\n応援しています"), "3", "1"};
    for (auto _ : state)
        benchmark::DoNotOptimize(messageSide(form, rec, readFontSize(rec.FONT_ADDR)));
}
BENCHMARK(BM_MessageSideLines);

} // namespace
} // namespace penko
