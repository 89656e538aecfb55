// The card actions beside the two print buttons: a side composed for a
// preview, and a test sheet. Both read the form exactly as the buttons do.
#include "printing/print_action.h"
#include "shell/main_form.h"

namespace penko {

namespace {

std::optional<AdjustmentProblem> checkSide(CardSide side, const PROFILE_REC_T& rec) {
    return side == CardSide::Address ? checkAddressAdjustments(rec) : checkMessageAdjustments(rec);
}

} // namespace

std::optional<PrintSide> MainForm::composeSide(CardSide side) {
    if (refusePrint(m_platform.dialogs(), checkSide(side, PROFILE_REC)))
        return std::nullopt;
    return side == CardSide::Address ? addressSideLines() : messageSideLines();
}

void MainForm::printTestSheet(CardSide side, std::unique_ptr<PRINT_SURFACE> surface) {
    if (refusePrint(m_platform.dialogs(), checkSide(side, PROFILE_REC)))
        return;
    // Plain paper, not a card: the message side's sheet leaves no history.
    runPrintAction(m_platform, std::move(surface),
                   [this, side] { return side == CardSide::Address ? addressSideLines() : messageSideLines(); });
}

} // namespace penko
