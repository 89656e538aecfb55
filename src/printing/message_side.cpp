// "裏印字": the answer or work, the prize and the sender's particulars, then
// one history record, also when the dialog was cancelled.
#include "common/codec.h"
#include "common/file_io.h"
#include "printing/history.h"
#include "printing/print_action.h"
#include "shell/main_form.h"

namespace penko {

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
    appendRecord(m_folder / FILE_NAME, record);
    m_platform.setPointer(Pointer::Arrow);
}

} // namespace penko
