// The card actions beside the two print buttons: a side composed for a
// preview, a test sheet, and the fit of the postal-code adjustments. All
// read the form and refuse a profile exactly as the buttons do.
#include "common/codec.h"
#include "printing/print_action.h"
#include "shell/main_form.h"

namespace penko {

std::optional<PrintSide> MainForm::composeSide(CardSide side) {
    if (refusePrint(m_platform.dialogs(), checkSideAdjustments(side, PROFILE_REC)))
        return std::nullopt;
    return sideLines(side, formState(), PROFILE_REC, addressWriting());
}

void MainForm::printTestSheet(CardSide side, std::unique_ptr<PRINT_SURFACE> surface) {
    if (refusePrint(m_platform.dialogs(), checkSideAdjustments(side, PROFILE_REC)))
        return;
    // Plain paper, not a card: the message side's sheet leaves no history.
    const FormState form = formState();
    runPrintAction(
        m_platform, std::move(surface), [&] { return sideLines(side, form, PROFILE_REC, addressWriting()); },
        sj("試し印刷"));
}

std::optional<CardFit> MainForm::fitCard(const PrintTarget& target) {
    // Written vertically, the address is placed by rule, not by these lines:
    // the fit then has only the postal code to keep.
    CardFit fit = fitZipAdjustments(PROFILE_REC, target, formState(), !m_platform.verticalAddress());
    // The fit sets the postal code's lines only; a refused value elsewhere
    // stops it as it stops the print.
    if (!fit.after.printable) {
        refusePrint(m_platform.dialogs(), checkAddressAdjustments(fit.fitted));
        return std::nullopt;
    }
    return fit;
}

} // namespace penko
