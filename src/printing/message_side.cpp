// "裏印字": the answer or work, the prize and the sender's particulars, then
// one history record, also when the dialog was cancelled.
#include "printing/message_side.h"

#include "common/codec.h"
#include "common/file_io.h"
#include "entry/settei.h"
#include "printing/history.h"
#include "printing/print_action.h"
#include "shell/main_form.h"

namespace penko {

std::optional<std::string> placeholderQuestion(std::string_view edit7, std::string_view edit9) {
    const bool prize = edit7.find(prizePlaceholder()) != std::string_view::npos;
    const bool comment = edit9.find(commentPlaceholder()) != std::string_view::npos;
    if (!prize && !comment)
        return std::nullopt;
    std::string items = prize && comment ? sj("希望賞品、コメント等") : prize ? sj("希望賞品") : sj("コメント等");
    return sj("まだ記入されていない項目があります：") + items + sj("。このまま印刷しますか？");
}

void MainForm::BUTTON9_ON() {
    // A refused press prints nothing and so leaves no history record either.
    if (refusePrint(m_platform.dialogs(), checkMessageAdjustments(PROFILE_REC)))
        return;
    // A card printed with a placeholder on it is a card wasted; No leaves
    // the form as it is, without a print or a history record.
    if (auto question = placeholderQuestion(EDIT7.textView(), EDIT9.textView()))
        if (m_platform.dialogs().messageBox(sj("裏印字"), *question, Buttons::YesNoDefaultNo, Icon::Information) !=
            Answer::Yes)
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
