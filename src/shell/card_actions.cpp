// The card actions beside the two print buttons: a side composed for a
// preview, a test sheet, and the fit of the postal-code adjustments. All
// read the form and refuse a profile exactly as the buttons do.
#include "printing/card_fit.h"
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

std::optional<CardFit> MainForm::fitCard(const PrintTarget& target) {
    CardFit fit = fitZipAdjustments(PROFILE_REC, target,
                                    {YUBINEDIT.text(), JUSYOEDIT.text(), J1EDIT.text(), J2EDIT.text(), J3EDIT.text()});
    // The fit sets the postal code's lines only; a refused value elsewhere
    // stops it as it stops the print.
    if (!fit.after.printable) {
        refusePrint(m_platform.dialogs(), checkAddressAdjustments(fit.fitted));
        return std::nullopt;
    }
    return fit;
}

} // namespace penko
