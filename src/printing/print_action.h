#pragma once
// The frame every print shares (both buttons, the test sheet, the batch): the
// dialog, the hourglass while the job is written, and the surface released
// at the end on every path.
#include <functional>
#include <optional>

#include "common/platform.h"
#include "printing/side_lines.h"

namespace penko {

// How a report names the card a print was for: the button that printed it
// and whom it goes to.
std::string cardName(const std::string& button, const std::string& addressee);

// Shows a refusal with the stop icon; true when there was one.
bool refusePrint(Dialogs& dialogs, const std::optional<AdjustmentProblem>& problem);

// Creates a surface and asks for the printer. On confirm, composes the side,
// prints it with the hourglass shown and hands the job to the platform's
// afterPrint with card and printed (which may run later: it captures what
// it needs by value). Returns false when the dialog was cancelled. A surface
// error propagates; the surface's destructor then aborts the job.
bool runPrintAction(Platform& platform, const std::function<PrintSide()>& compose, const std::string& card,
                    const std::function<void()>& printed = {});
// The same on a surface of the caller's.
bool runPrintAction(Platform& platform, std::unique_ptr<PRINT_SURFACE> surface,
                    const std::function<PrintSide()>& compose, const std::string& card,
                    const std::function<void()>& printed = {});
// The same with a page per side, as one document; compose returns nothing
// to cancel, and the surface is then dropped unprinted (false).
bool runPrintAction(Platform& platform, std::unique_ptr<PRINT_SURFACE> surface,
                    const std::function<std::optional<std::vector<PrintSide>>()>& compose, const std::string& card,
                    const std::function<void()>& printed = {});

} // namespace penko
