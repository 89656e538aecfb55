// The press on a spooler of its own (cupsd on a unix socket in a temporary
// folder, as the tests start it), each figure interleaved with its floor in
// the same iteration, medians reported as counters:
// - press of 表印字 -> its print dialog shown, against a bare QPrintDialog on
//   the same queue (its QPrinter made from nothing, as the press makes one);
// - OK -> the press returns, against OK -> a job of the same lines painted and
//   handed to CUPS by Qt alone;
//   both on a Gutenprint queue and on a PDF queue;
// - 応募予定 of 500 entries with a Gutenprint queue as the default.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>
#include <vector>

#include "common/codec.h"
#include "qt/private_cups.h"
#include "qt/qt_desk.h"
#include "qt/qt_print_surface.h"
#include "qt/sample_window.h"

namespace penko {
namespace {

const char* const kGutenprintQueue = "BENCH_EP302";
const char* const kPdfQueue = "BENCH_PDF";

// The spooler, started before anything here asks libcups (which keeps the
// server it first used), with both queues printing into /dev/null.
struct Spooler {
    test::PrivateCups cups;
    QString why; // empty when it runs
    QTemporaryDir ppds;

    Spooler() {
        why = cups.start();
        if (!why.isEmpty())
            return;
        qputenv("CUPS_SERVER", cups.env().value("CUPS_SERVER").toLocal8Bit());
        const test::ToolRun ppd =
            test::runTool("/usr/lib/cups/driver/gutenprint.5.3", {"cat", "gutenprint.5.3://escp2-ep302/expert"},
                          QProcessEnvironment::systemEnvironment());
        if (ppd.exitCode != 0) {
            why = "no Gutenprint PPD (printer-driver-gutenprint)";
            return;
        }
        const QString gutenprint = ppds.filePath("ep302.ppd");
        QFile out(gutenprint);
        if (!out.open(QIODevice::WriteOnly) || out.write(ppd.out.toLatin1()) < 0)
            why = "cannot write the PPD";
        out.close();
        for (const auto& [name, file] : {std::pair{kGutenprintQueue, gutenprint},
                                         std::pair{kPdfQueue, QString("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")}}) {
            const test::ToolRun add = cups.admin("lpadmin", {"-p", name, "-E", "-v", "file:///dev/null", "-P", file});
            if (add.exitCode != 0)
                why = "lpadmin: " + add.out;
        }
    }
    bool setDefault(const char* queue) { return cups.admin("lpadmin", {"-d", queue}).exitCode == 0; }
};

Spooler& spooler() {
    static Spooler s;
    return s;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Answers the next print dialog as soon as it shows: notes when it showed,
// then rejects it, or accepts it noting when OK was given.
class DialogAnswer : public QObject {
public:
    explicit DialogAnswer(bool accept) : m_accept(accept) { qApp->installEventFilter(this); }
    ~DialogAnswer() override { qApp->removeEventFilter(this); }
    qint64 shownNs = -1, okNs = -1;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A notice after the print (a driver setting PENKO changed) is taken as read.
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                QMetaObject::invokeMethod(
                    box, [box] { box->accept(); }, Qt::QueuedConnection);
        if (event->type() == QEvent::Show && shownNs < 0)
            if (auto* dialog = qobject_cast<QPrintDialog*>(watched)) {
                shownNs = clock.nsecsElapsed();
                QMetaObject::invokeMethod(
                    dialog,
                    [this, dialog] {
                        if (m_accept) {
                            okNs = clock.nsecsElapsed();
                            dialog->accept();
                        } else {
                            dialog->reject();
                        }
                    },
                    Qt::QueuedConnection);
            }
        return false;
    }

private:
    bool m_accept;
};

// The window on the sample profile with an address to print.
struct Press {
    test::SampleWindow w;
    bool started = false;
    Press() {
        started = w.start();
        const char* texts[][2] = {{"JUSYOEDIT", "東京都千代田区飯田橋９－９－９"},
                                  {"J1EDIT", "ペンコ出版株式会社"},
                                  {"J2EDIT", "懸賞係"},
                                  {"EDIT7", "Ａ賞"},
                                  {"EDIT8", "ひまわり"}};
        for (const auto& t : texts)
            w.platform.window().control(t[0])->setText(sj(t[1]));
    }
    // Presses 表印字; the times of DialogAnswer are from the press.
    void press(DialogAnswer& answer) {
        answer.clock.start();
        QTest::mouseClick(qobject_cast<QPushButton*>(w.platform.window().widget("BUTTON8")), Qt::LeftButton);
    }
};

// The same dialog as PENKO's, on a printer made for it.
void bareDialog(QWidget& owner, const char* queue, DialogAnswer& answer, bool print) {
    answer.clock.start();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromLatin1(queue));
    QPrintDialog dialog(&printer, &owner);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted || !print)
        return;
    // The address side's lines, as many and as long, in the print face.
    printer.setDocName(QStringLiteral("PENKO"));
    printer.setResolution(1440);
    QPainter painter(&printer);
    painter.setFont(printFont(kPrintFace, 14));
    const char* lines[] = {"１０２８５７８", "東京都千代田区飯田橋９－９－９", "", "ペンコ出版株式会社", "",
                           "懸賞係　御中"};
    double y = 600;
    for (const char* line : lines) {
        painter.drawText(QPointF(400, y), QString::fromUtf8(line));
        y += 420;
    }
    painter.end();
}

void report(benchmark::State& state, const std::vector<double>& penko, const std::vector<double>& floor) {
    const double p = median(penko), f = median(floor);
    state.counters["penko_ms"] = p;
    state.counters["floor_ms"] = f;
    state.counters["ratio"] = f > 0 ? p / f : 0;
}

const char* queueOf(benchmark::State& state) { return state.range(0) == 0 ? kGutenprintQueue : kPdfQueue; }

// 表印字 pressed -> its print dialog shown, against a bare dialog.
void BM_PressToDialog(benchmark::State& state) {
    Spooler& s = spooler();
    if (!s.why.isEmpty() || !s.setDefault(queueOf(state))) {
        state.SkipWithError(qPrintable("no private spooler: " + s.why));
        return;
    }
    QSettings("PENKO", "penko").clear();
    Press press;
    if (!press.started) {
        state.SkipWithError("the window did not start");
        return;
    }
    std::vector<double> penko, floor;
    for (auto _ : state) {
        DialogAnswer ours(false);
        press.press(ours);
        DialogAnswer bare(false);
        bareDialog(press.w.platform.window(), queueOf(state), bare, false);
        if (ours.shownNs < 0 || bare.shownNs < 0) {
            state.SkipWithError("no dialog");
            return;
        }
        penko.push_back(ours.shownNs / 1e6);
        floor.push_back(bare.shownNs / 1e6);
        state.SetIterationTime(ours.shownNs / 1e9);
    }
    report(state, penko, floor);
}
BENCHMARK(BM_PressToDialog)
    ->ArgName("pdf_queue")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// OK in 表印字's dialog -> the press returns (its job handed to CUPS, its
// follow started), against OK -> the same lines handed to CUPS by Qt alone.
void BM_OkToPressReturns(benchmark::State& state) {
    Spooler& s = spooler();
    if (!s.why.isEmpty() || !s.setDefault(queueOf(state))) {
        state.SkipWithError(qPrintable("no private spooler: " + s.why));
        return;
    }
    QSettings("PENKO", "penko").clear();
    Press press;
    if (!press.started) {
        state.SkipWithError("the window did not start");
        return;
    }
    // The first print on a queue may tell of a setting PENKO changed there: not what is timed.
    {
        DialogAnswer first(true);
        press.press(first);
        press.w.platform.finishPrints();
    }
    std::vector<double> penko, floor;
    for (auto _ : state) {
        DialogAnswer ours(true);
        press.press(ours);
        const qint64 returned = ours.clock.nsecsElapsed();
        DialogAnswer bare(true);
        bareDialog(press.w.platform.window(), queueOf(state), bare, true);
        const qint64 handed = bare.clock.nsecsElapsed();
        if (ours.okNs < 0 || bare.okNs < 0) {
            state.SkipWithError("no dialog");
            return;
        }
        penko.push_back((returned - ours.okNs) / 1e6);
        floor.push_back((handed - bare.okNs) / 1e6);
        state.SetIterationTime((returned - ours.okNs) / 1e9);
        // The follow of the job ends on its own; it is not what is timed.
        press.w.platform.finishPrints();
    }
    report(state, penko, floor);
}
BENCHMARK(BM_OkToPressReturns)
    ->ArgName("pdf_queue")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// 500 entries in 32,000 bytes, 64 bytes each: a destination and a deadline.
std::string fullAutoText() {
    std::string text;
    for (int n = 1; n <= 500; ++n) {
        const std::string k = std::to_string(n);
        std::string e = sj("☆") + k + "\r\n" + sj("【応募先】") + "\r\n100-0001\r\n" + sj("港区") + k + "\r\n" + k +
                        sj("係") + "\r\n" + sj("締切") + "12/31\r\n";
        if (e.size() + 3 <= 64)
            e += std::string(64 - e.size() - 2, 'x') + "\r\n";
        text += e;
    }
    return text;
}

// 応募予定 from EDIT11 to the list drawn, with the Gutenprint queue the
// default (the lines check asks for its printable area).
void BM_DeskListOnGutenprint(benchmark::State& state) {
    Spooler& s = spooler();
    if (!s.why.isEmpty() || !s.setDefault(kGutenprintQueue)) {
        state.SkipWithError(qPrintable("no private spooler: " + s.why));
        return;
    }
    QSettings("PENKO", "penko").clear();
    Press press;
    press.w.form.EDIT11.setText(fullAutoText());
    for (auto _ : state) {
        DeskWindow desk(press.w.platform, press.w.form, nullptr);
        desk.reload();
        benchmark::DoNotOptimize(desk.grab());
        if (desk.entries().size() != 500)
            state.SkipWithError("not 500 entries");
    }
}
BENCHMARK(BM_DeskListOnGutenprint)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace penko
