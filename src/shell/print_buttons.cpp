// "表印字" and "裏印字": the adjustments checked, the question asked, the side
// composed from the form and printed; 裏印字 then appends its history record.
#include "common/file_io.h"
#include "printing/history.h"
#include "printing/print_action.h"
#include "shell/main_form.h"

namespace penko {

std::optional<FormState> MainForm::pressPrint(CardSide side) {
    // Checked before the dialog, so a bad p.CFG never costs a card, and a
    // refused press leaves no history record either.
    if (refusePrint(m_platform.dialogs(), checkSideAdjustments(side, PROFILE_REC)))
        return std::nullopt;
    // A card that would be wasted is asked about first; No leaves the form
    // as it is, without a print or a history record.
    const FormState form = formState();
    if (!confirmPrint(side, form))
        return std::nullopt;
    runPrintAction(m_platform, [&] { return sideLines(side, form, PROFILE_REC); });
    return form;
}

void MainForm::BUTTON8_ON() { pressPrint(CardSide::Address); }

void MainForm::BUTTON9_ON() {
    // The record is written also when the dialog was cancelled.
    if (const auto form = pressPrint(CardSide::Message))
        appendHistory(*form);
}

PrintSide MainForm::addressSideWith(const PROFILE_REC_T& rec, const std::string& codeWhenEmpty) const {
    FormState form = formState();
    if (form.YUBINEDIT.empty())
        form.YUBINEDIT = codeWhenEmpty;
    return sideLines(CardSide::Address, form, rec);
}

void MainForm::appendHistory(const FormState& form) {
    const std::string record = historyRecord(m_platform.today(), form);
    FILE_NAME = kHistoryFileName;
    // The append may wait for another program's lock; a failure puts the
    // arrow back in the event dispatcher.
    m_platform.setPointer(Pointer::Hourglass);
    appendRecord(historyFile(m_folder), record, m_historyLockWait,
                 [this](std::chrono::milliseconds step) { m_platform.pause(step); });
    m_platform.setPointer(Pointer::Arrow);
}

} // namespace penko
