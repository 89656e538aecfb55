// "表印字": the organiser's postal code into the seven boxes, then the
// address lines and "  御中".
#include "printing/print_action.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::BUTTON8_ON() {
    // Checked before the dialog, so a bad p.CFG never costs a card.
    if (refusePrint(m_platform.dialogs(), checkAddressAdjustments(PROFILE_REC)))
        return;
    if (!confirmPrint(CardSide::Address))
        return;
    runPrintAction(m_platform, [this] { return addressSideLines(); });
}

PrintSide MainForm::addressSideLines() const {
    const PAD_TABLE pad;
    return addressSide({YUBINEDIT.text(), JUSYOEDIT.text(), J1EDIT.text(), J2EDIT.text(), J3EDIT.text()},
                       readPrintAdjustments(PROFILE_REC), pad);
}

} // namespace penko
