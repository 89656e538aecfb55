// The preview from the press to the painted window, against printing the
// same side of the same form to a PDF file.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "common/codec.h"
#include "common/file_io.h"
#include "printing/side_lines.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_pdf.h"
#include "shell/main_form.h"

namespace penko {
namespace {

// The real window holding a filled form and the example profile.
struct Form {
    // Filling the form happens once, outside the timed loops; the benchmarks only read from it.
    Form() : form(platform, QDir::tempPath().toStdString()) {
        size_t items = 0;
        // items is here because the call takes it; its value is not used afterwards.
        form.PROFILE_REC = readProfileItems(readWholeFile(PENKO_SOURCE_DIR "/examples/p.CFG"), items);
        const char* texts[][2] = {{"YUBINEDIT", "１０２－８５７８"},
                                  {"JUSYOEDIT", "東京都千代田区飯田橋９－９－９"},
                                  {"J1EDIT", "ペンコ出版株式会社"},
                                  {"J2EDIT", "夏のプレゼント係"},
                                  {"EDIT7", "Ａ賞～旅行券"},
                                  {"EDIT8", "ひまわり\r\n２行目"},
                                  {"EDIT9", "いつも楽しく読んでいます。\r\n―応援しています"}};
        // The texts go in through the platform's controls, as typed input would, and the lookup is
        // dereferenced at once, so each name in the table must match a control that exists once
        // form is built.
        for (const auto& t : texts)
            platform.control(t[0])->setText(sj(t[1]));
        form.ITEM_SET.assign(1, '3'); // sex and nationality too: the longest message side
    }
    // Must stay declared before form: members are built in declaration order and form's
    // initialiser uses platform. Destruction runs the other way, so platform outlives form.
    QtPlatform platform;
    MainForm form;
};

// Built on the first call, not at load time, because Qt widgets need the application object first.
// Both helpers call it ahead of their loops, which keeps its cost out of the timings.
Form& theForm() {
    static Form f;
    return f;
}

void preview(benchmark::State& state, CardSide side) {
    Form& f = theForm();
    for (auto _ : state) {
        auto picture = composeCardPicture(f.form, side);
        // The picture is composed anew in each pass, so it can be moved into the window.
        CardPreview window(std::make_shared<const CardOnPrinter>(std::move(*picture)), &f.platform.window());
        window.show();
        // show() only schedules painting, while grab() renders at once without an event loop.
        benchmark::DoNotOptimize(window.grab()); // every widget painted
        window.close();
    }
}

void printToPdf(benchmark::State& state, CardSide side) {
    Form& f = theForm();
    const std::string path = QDir::tempPath().toStdString() + "/penko-bench-preview-side.pdf";
    for (auto _ : state) {
        // Making and destroying the surface both count in the time; each pass writes to the same
        // path.
        auto surface = makeQtPdfSurface(path);
        surface->choosePrinter();
        // Composing inside the loop matches preview(), which also pays for it in each pass.
        printSide(*surface, *f.form.composeSide(side));
    }
}

void BM_PreviewAddressSide(benchmark::State& s) { preview(s, CardSide::Address); }
void BM_PrintAddressSideToPdf(benchmark::State& s) { printToPdf(s, CardSide::Address); }
void BM_PreviewMessageSide(benchmark::State& s) { preview(s, CardSide::Message); }
void BM_PrintMessageSideToPdf(benchmark::State& s) { printToPdf(s, CardSide::Message); }
BENCHMARK(BM_PreviewAddressSide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintAddressSideToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewMessageSide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintMessageSideToPdf)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace penko
