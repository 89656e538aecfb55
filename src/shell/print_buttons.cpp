// "表印字" and "裏印字": the adjustments checked, the question asked, the side
// composed from the form and printed; 裏印字 then appends its history record.
#include "common/file_io.h"
#include "printing/history.h"
#include "printing/print_action.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::BUTTON8_ON() {
    // Checked before the dialog, so a bad p.CFG never costs a card.
    if (refusePrint(m_platform.dialogs(), checkAddressAdjustments(PROFILE_REC)))
        return;
    const FormState form = formState();
    if (!confirmPrint(CardSide::Address, form))
        return;
    runPrintAction(m_platform, [&] { return sideLines(CardSide::Address, form, PROFILE_REC); });
}

PrintSide MainForm::addressSideWith(const PROFILE_REC_T& rec, const std::string& codeWhenEmpty) const {
    FormState form = formState();
    if (form.YUBINEDIT.empty())
        form.YUBINEDIT = codeWhenEmpty;
    return sideLines(CardSide::Address, form, rec);
}

void MainForm::BUTTON9_ON() {
    // A refused press prints nothing and so leaves no history record either.
    if (refusePrint(m_platform.dialogs(), checkMessageAdjustments(PROFILE_REC)))
        return;
    // A card that would be wasted is asked about first; No leaves the form
    // as it is, without a print or a history record.
    const FormState form = formState();
    if (!confirmPrint(CardSide::Message, form))
        return;
    runPrintAction(m_platform, [&] { return sideLines(CardSide::Message, form, PROFILE_REC); });
    appendHistory(form);
}

void MainForm::appendHistory(const FormState& form) {
    const std::string record = historyRecord(m_platform.today(), form);
    FILE_NAME = kHistoryFileName;
    // The append may wait for another program's lock; a failure puts the
    // arrow back in the event dispatcher.
    m_platform.setPointer(Pointer::Hourglass);
    appendRecord(historyFile(m_folder), record, std::chrono::seconds(3),
                 [this](std::chrono::milliseconds step) { m_platform.pause(step); });
    m_platform.setPointer(Pointer::Arrow);
}

} // namespace penko
