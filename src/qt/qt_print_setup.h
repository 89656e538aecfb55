#pragma once
// The print setup kept between prints and across runs: which printer (or
// Print to File and its file name) was chosen last, and for each printer the
// page chosen for it: the medium's key and size, its orientation and
// margins. A printer used for the first time starts from the postcard when
// it offers a medium of that size; Print to File always does.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <optional>

class QPrintDialog;
class QPrinter;

namespace penko {

// The settings group of one printer, or of Print to File: its page is kept
// there, and whatever else belongs to that printer may be kept beside it.
QString printerKey(bool toFile, const QString& printerName);

// Puts the last printer (while it still exists) or Print to File, and the
// page kept or proposed for it, onto printer.
void restorePrintSetup(QPrinter& printer);
// Runs the dialog on the printer restorePrintSetup prepared; true when
// confirmed, and then the setup is kept when keep is set, else only which
// printer it went to. Qt's dialog resets
// the page to the queue's default whenever it builds its page settings, and
// its constructor moves a printer set to Print to File onto the default
// queue; this puts the kept or proposed setup back, unless the user
// confirmed a page under Properties.
bool execPrintDialog(QPrintDialog& dialog, bool keep = true);
// Keeps what a confirmed dialog left on printer.
void rememberPrintSetup(const QPrinter& printer);
// Keeps only which printer (or Print to File and its file) printer is on.
void rememberLastPrinter(const QPrinter& printer);

// Where a print goes and the page it gets there, exactly as the print
// dialog hands it to the print: size, orientation and margins in layout,
// the printable area inside the margins. The preview, the test sheet and
// the fit all read the page from here.
struct PrintPage {
    bool toFile = false;
    QString printerName; // the queue; empty for Print to File
    QString fileName;    // Print to File's file, when one is known
    QString key;         // printerKey() of that printer
    QString mediaKey;    // the medium's key: what the job's media names
    QPageLayout layout;

    QRectF pageMm() const { return layout.fullRect(QPageLayout::Millimeter); }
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
// The page the next print starts from, on the printer it starts on.
PrintPage rememberedPrintPage();
// The page the next print on that printer (or Print to File) starts from.
PrintPage printPageFor(bool toFile, const QString& printerName);
// What printer holds now.
PrintPage printPageOf(const QPrinter& printer);

// Margins in the unit they were set in.
struct KeptMargins {
    QMarginsF value;
    QPageLayout::Unit units = QPageLayout::Point;
};
// The page kept for a printer, or proposed for its first use; none when
// the printer's own default stands.
struct PageChoice {
    QPageSize size;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString mediaKey;                   // on a queue, the PPD's key of the medium
    std::optional<KeptMargins> margins; // none: the medium's printable area decides
};
std::optional<PageChoice> pageFor(bool toFile, const QString& printerName);
// True when the queue lists a medium measuring 100 x 148 mm, portrait.
bool offersPostcard(const QString& printerName);

} // namespace penko
