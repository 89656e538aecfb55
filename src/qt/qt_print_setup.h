#pragma once
// The print setup kept between prints and across runs: which printer (or
// Print to File and its file name) was chosen last, and for each printer the
// page size and orientation chosen for it. A printer used for the first time
// starts from the postcard page when it offers that media; Print to File
// always does.
#include <QPageLayout>
#include <QPageSize>
#include <QString>

class QPrintDialog;
class QPrinter;

namespace penko {

// Puts the last printer (while it still exists) or Print to File, and the
// page kept or proposed for it, onto printer. Call before the dialog is
// built: it reads the printer when it is constructed.
void restorePrintSetup(QPrinter& printer);
// Runs the dialog on the printer restorePrintSetup prepared; true when
// confirmed, and then the setup is kept when keep is set. Qt's dialog resets
// the page to the queue's default whenever it builds its page settings; this
// puts the kept or proposed page back, unless the user confirmed a page
// under Properties.
bool execPrintDialog(QPrintDialog& dialog, bool keep = true);
// Keeps what a confirmed dialog left on printer.
void rememberPrintSetup(const QPrinter& printer);

// The page kept for a printer, or proposed for its first use; none when
// the printer's own default stands.
struct PageChoice {
    QPageSize size;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};
std::optional<PageChoice> pageFor(bool toFile, const QString& printerName);
// True when the queue lists the 100 x 148 mm postcard among its media.
bool offersPostcard(const QString& printerName);

} // namespace penko
