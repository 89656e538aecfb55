#pragma once
// The print setup: which printer (or Print to File and its file name) a
// print goes to, the page it gets there and the printer's offset. The one
// confirmed last is kept between prints and across runs, with each
// printer's page; a printer used for the first time starts from the
// postcard when it offers a medium of that size; Print to File always does.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <QRectF>
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include "qt/qt_print_media.h"
#include "qt/qt_printer_area.h"
#include "qt/qt_settings.h"

class QPrintDialog;
class QPrinter;

namespace penko {

// The queues' media as their PPDs give them, each fetched from the spooler
// at most once while this lives: one press, one list.
class QueueMediaReading {
public:
    const Ppd& of(const QString& printerName);
    // Qt's own account of the queue (its page sizes), asked once as well:
    // each asking makes Qt fetch and parse the PPD again.
    const QPrinterInfo& info(const QString& printerName);

private:
    std::map<QString, Ppd> m_read;
    std::map<QString, QPrinterInfo> m_info;
};

struct PrintSetup {
    PrinterId printer;
    QString fileName; // Print to File's file, when one is known
    QString mediaKey; // the medium's key: what the job's media names
    QPageLayout layout;
    PointMm offset; // the printer's, as kept for it
    // Where the printer really prints on the page, before its offset, and who says so.
    PrinterArea area;
    // How far the print is moved so that the text lands where it landed on
    // the printer the profile was fitted or first printed for.
    PointMm shift;
    PointMm origin() const {
        const QRectF r = printableMm();
        return {r.left(), r.top()};
    }

    QRectF pageMm() const { return layout.fullRect(QPageLayout::Millimeter); }
    RectMm page() const {
        const QRectF r = pageMm();
        return {r.left(), r.top(), r.width(), r.height()};
    }
    // Where the print really reaches: Qt's engines place the printable area
    // at whole points, so 8 mm margins print from 23 pt (8.11 mm).
    QRectF printableMm() const;
    // The margins as set, to 0.01 mm.
    QMarginsF marginsMm() const { return layout.margins(QPageLayout::Millimeter); }
    // The margins in points, unrounded (Qt rounds to whole points).
    QMarginsF marginsPt() const;
    // 100 x 148 mm within half a millimetre, portrait.
    bool postcard() const;
};

// The folder whose p.CFG the prints lay out: the program's own.
QString profileFolder();

// The setup the next print starts from: the last printer while it still
// exists (else the default queue), with the page kept or proposed for it.
PrintSetup rememberedPrintSetup();
// The setup the next print on that printer starts from.
PrintSetup printSetupFor(const PrinterId& printer);
// What printer holds now, with the offset and the printable area kept or found for it.
PrintSetup printSetupOf(const QPrinter& printer, QueueMediaReading& media);
PrintSetup printSetupOf(const QPrinter& printer);

// The page kept for a printer, or proposed for its first use; none when
// the printer's own default stands.
struct PageChoice {
    QPageSize size;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString mediaKey;                   // on a queue, the PPD's key of the medium
    std::optional<KeptMargins> margins; // none: the medium's printable area decides
};
std::optional<PageChoice> pageFor(const PrinterId& printer, const std::optional<KeptPage>& kept,
                                  QueueMediaReading& media);
std::optional<PageChoice> pageFor(const PrinterId& printer);
// True when the queue lists a medium measuring 100 x 148 mm, portrait.
bool offersPostcard(const QString& printerName, QueueMediaReading& media);

// One press's print setup, built once when the press begins: the printer
// prepared as the print starts, read by the lines check before the dialog,
// then handed to the dialog and the surface, which print on that printer.
class PressSetup {
public:
    PressSetup();
    ~PressSetup();
    const PrintSetup& setup() const { return m_setup; }
    QPrinter& printer() { return *m_printer; }
    QueueMediaReading& media() { return m_media; }

private:
    std::unique_ptr<QPrinter> m_printer;
    PrintSetup m_setup;
    QueueMediaReading m_media;
};

// Runs the dialog on the press's printer; true when confirmed, and then the
// setup is kept when keep is set, else only which printer it went to. Qt's dialog resets the page to the
// queue's default whenever it builds its page settings, and its constructor
// moves a printer set to Print to File onto the default queue; this puts
// the press's setup back, and proposes the kept page on any other printer
// chosen, unless the user confirmed a page under Properties.
bool execPrintDialog(QPrintDialog& dialog, PressSetup& press, bool keep = true);
// Keeps what a confirmed dialog left on printer.
void rememberPrintSetup(const QPrinter& printer, QueueMediaReading& media);
void rememberPrintSetup(const QPrinter& printer);
// Keeps only which printer (or Print to File and its file) printer is on.
void rememberLastPrinter(const QPrinter& printer);

} // namespace penko
