// Each side laid out and written to a PDF file by the real print surface.
#include <QDir>
#include <QGuiApplication>
#include <QPrinter>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "bench_support.h"
#include "common/codec.h"
#include "common/file_io.h"
#include "printing/card_reach.h"
#include "printing/side_lines.h"
#include "qt/qt_print_pdf.h"
#include "qt/qt_print_setup.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_print_target.h"
#include "qt/qt_vertical.h"
#include "support/form_values.h"

namespace penko {
namespace {

std::string outputPath(const char* name) {
    // Only an unset variable falls back to the temporary folder, and the null test must come
    // before the std::string is built. With /tmp/out set, the address side goes to
    // /tmp/out/penko-bench-address.pdf.
    const char* dir = std::getenv("PENKO_BENCH_PDF_DIR");
    return (dir ? std::string(dir) : QDir::tempPath().toStdString()) + "/" + name;
}

// The profile and the form are prepared once; each pass pays for reading the adjustments, laying
// out the side and writing the PDF.
void BM_AddressSidePdf(benchmark::State& state) {
    const PROFILE_REC_T rec = examplesProfile();
    const FormState form = test::organiserForm(sj("１０２－８５７８"), sj("東京都千代田区飯田橋９－９－９"),
                                               sj("ペンコ出版株式会社"), sj("夏のプレゼント係"));
    const std::string path = outputPath("penko-bench-address.pdf");
    for (auto _ : state) {
        auto surface = makeQtPdfSurface(path);
        surface->choosePrinter();
        const PAD_TABLE pad;
        printSide(*surface, addressSide(form, readPrintAdjustments(rec), pad));
    }
}
BENCHMARK(BM_AddressSidePdf)->Unit(benchmark::kMillisecond);

// The same card written vertically, placed for the PDF surface's page.
void BM_VerticalAddressSidePdf(benchmark::State& state) {
    const PROFILE_REC_T rec = examplesProfile();
    const FormState form = test::organiserForm(sj("１０２－８５７８"), sj("東京都千代田区飯田橋９－９－９"),
                                               sj("ペンコ出版株式会社"), sj("夏のプレゼント係"));
    // Nothing is printed on this printer; it only supplies the page geometry. PDF output means no
    // real device is needed, and format and page size must be set before printSetupOf() reads
    // them.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Postcard));
    const PrintTarget target = printTargetOf(printSetupOf(printer));
    // Made once ahead of the loop, so preparing the shaper, origin and reach is not timed. Origin
    // and reach come from the same target and so describe the same page.
    AddressWriting writing{faceShaper(kPrintFace), cellOrigin(target), printerReach(target)};
    const std::string path = outputPath("penko-bench-vertical.pdf");
    for (auto _ : state) {
        auto surface = makeQtPdfSurface(path);
        surface->choosePrinter();
        // Layout is repeated in each pass, as in the horizontal benchmark, so the two times can be
        // compared.
        printSide(*surface, sideLines(CardSide::Address, form, rec, writing));
    }
}
BENCHMARK(BM_VerticalAddressSidePdf)->Unit(benchmark::kMillisecond);

void BM_MessageSidePdf(benchmark::State& state) {
    const PROFILE_REC_T rec = examplesProfile();
    // The \r\n inside the second and third texts gives each of them two lines, so the layout has
    // line breaks to handle.
    const FormState form = test::MessageFields{sj("Ａ賞～旅行券"), sj("ひまわり\r\n２行目"),
                                               sj("いつも楽しく読んでいます。\r\n―応援しています"), "3", "1"};
    const std::string path = outputPath("penko-bench-message.pdf");
    for (auto _ : state) {
        auto surface = makeQtPdfSurface(path);
        surface->choosePrinter();
        // The font size is read from the profile in each pass, so that small cost is timed along
        // with layout and output.
        printSide(*surface, messageSide(form, rec, readFontSize(rec.FONT_ADDR)));
    }
}
BENCHMARK(BM_MessageSidePdf)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace penko
