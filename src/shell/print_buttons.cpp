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
    if (!confirmPrint(CardSide::Address))
        return;
    runPrintAction(m_platform, [this] { return addressSideLines(); });
}

PrintSide MainForm::addressSideLines() const { return addressSideWith(PROFILE_REC); }

PrintSide MainForm::addressSideWith(const PROFILE_REC_T& rec, const std::string& codeWhenEmpty) const {
    const PAD_TABLE pad;
    std::string code = YUBINEDIT.text();
    if (code.empty())
        code = codeWhenEmpty;
    return addressSide({std::move(code), JUSYOEDIT.text(), J1EDIT.text(), J2EDIT.text(), J3EDIT.text()},
                       readPrintAdjustments(rec), pad);
}

void MainForm::BUTTON9_ON() {
    // A refused press prints nothing and so leaves no history record either.
    if (refusePrint(m_platform.dialogs(), checkMessageAdjustments(PROFILE_REC)))
        return;
    // A card that would be wasted is asked about first; No leaves the form
    // as it is, without a print or a history record.
    if (!confirmPrint(CardSide::Message))
        return;
    runPrintAction(m_platform, [this] { return messageSideLines(); });
    appendHistory();
}

PrintSide MainForm::messageSideLines() const {
    return messageSide({EDIT7.text(), EDIT8.text(), EDIT9.text(), ITEM_SET, ANSWER_KIND}, PROFILE_REC,
                       readFontSize(PROFILE_REC.FONT_ADDR));
}

void MainForm::appendHistory() {
    const HistoryFormState form{JUSYOEDIT.text(), J1EDIT.text(), J2EDIT.text(),
                                J3EDIT.text(),    EDIT7.text(),  EDIT8.text()};
    const std::string record = historyRecord(m_platform.today(), form);
    FILE_NAME = "RIREKI";
    // The append may wait for another program's lock; a failure puts the
    // arrow back in the event dispatcher.
    m_platform.setPointer(Pointer::Hourglass);
    appendRecord(m_folder / FILE_NAME, record, std::chrono::seconds(3),
                 [this](std::chrono::milliseconds step) { m_platform.pause(step); });
    m_platform.setPointer(Pointer::Arrow);
}

} // namespace penko
