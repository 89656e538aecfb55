// The fit of the postal-code adjustments with the print font's real measures
// and ink, on the page Print to File proposes (a postcard, Qt's margins), a
// filled address kept where the printer reaches.
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "common/codec.h"
#include "common/file_io.h"
#include "common/sjis.h"
#include "printing/card_fit.h"
#include "qt/qt_print_target.h"
#include "support/form_values.h"

namespace penko {
namespace {

PrintTarget postcardTarget() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Postcard));
    PrintTarget t = printTargetOf(printSetupOf(printer));
    t.offsetRight = 2.0; // a printer that puts everything 2 mm right, 1 mm down
    t.offsetDown = 1.0;
    return t;
}

// A profile the fit has work for: every spacing and the top margin off.
PROFILE_REC_T offProfile() {
    PROFILE_REC_T rec = examplesProfile();
    rec.ZIP_INDENT = fixedWidth("17", rec.ZIP_INDENT.size());
    rec.ZIP_GAP4 = fixedWidth("5", rec.ZIP_GAP4.size());
    rec.LINES_TOP = fixedWidth("3", rec.LINES_TOP.size());
    return rec;
}

const FormState& address() {
    static const FormState a = test::organiserForm(sj("１０２－８５７８"), sj("東京都千代田区飯田橋９－９－９"),
                                                   sj("ペンコ出版株式会社"), sj("夏のプレゼント係"));
    return a;
}

// As the dialog opens: a fresh target, every size and digit asked of Qt.
void BM_CardFitFirst(benchmark::State& state) {
    const PROFILE_REC_T rec = offProfile();
    for (auto _ : state) {
        const CardFit fit = fitZipAdjustments(rec, postcardTarget(), address());
        benchmark::DoNotOptimize(fit.after.worstMissMm);
    }
}
BENCHMARK(BM_CardFitFirst)->Unit(benchmark::kMillisecond);

// As after プリンターのずれ in the open dialog: the measures already known.
void BM_CardFitAgain(benchmark::State& state) {
    const PROFILE_REC_T rec = offProfile();
    const PrintTarget target = postcardTarget();
    fitZipAdjustments(rec, target, address());
    for (auto _ : state) {
        const CardFit fit = fitZipAdjustments(rec, target, address());
        benchmark::DoNotOptimize(fit.after.worstMissMm);
    }
}
BENCHMARK(BM_CardFitAgain)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace penko
