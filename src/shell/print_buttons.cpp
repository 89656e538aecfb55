// "表印字" and "裏印字": the adjustments checked, the question asked, the side
// composed from the form and printed; 裏印字 then appends its history record.
#include "common/codec.h"
#include "common/file_io.h"
#include "printing/card_reach.h"
#include "printing/history.h"
#include "printing/print_action.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::pressPrint(CardSide side, const std::function<void(const FormState&)>& printed) {
    // Checked before the dialog, so a bad p.CFG never costs a card, and a
    // refused press leaves no history record either.
    if (refusePrint(m_platform.dialogs(), checkSideAdjustments(side, PROFILE_REC)))
        return;
    // A card that would be wasted is asked about first; No leaves the form
    // as it is, without a print or a history record.
    const FormState form = formState();
    if (!confirmPrint(side, form))
        return;
    const std::string card = cardName(side == CardSide::Address ? sj("表印字") : sj("裏印字"), addresseeName(form));
    // What comes after runs once the job is known to print, or at once when
    // the dialog was cancelled, and always after what earlier presses left.
    const auto after = [printed, form] {
        if (printed)
            printed(form);
    };
    if (!runPrintAction(
            m_platform, [&] { return sideLines(side, form, PROFILE_REC, addressWriting()); }, card, after))
        m_platform.afterPrint(nullptr, card, after);
}

void MainForm::BUTTON8_ON() { pressPrint(CardSide::Address, {}); }

void MainForm::BUTTON9_ON() {
    // The record is the form's at the press, written also when the dialog was cancelled.
    pressPrint(CardSide::Message, [this](const FormState& form) { appendHistory(form); });
}

PrintSide MainForm::addressSideWith(const PROFILE_REC_T& rec, const std::string& codeWhenEmpty) const {
    FormState form = formState();
    if (form.YUBINEDIT.empty())
        form.YUBINEDIT = codeWhenEmpty;
    return sideLines(CardSide::Address, form, rec, addressWriting());
}

AddressWriting MainForm::addressWriting() const {
    if (!m_platform.verticalAddress())
        return {};
    AddressWriting w;
    w.vertical = m_platform.columnShaper();
    if (!w.vertical)
        throw Error(ErrPrinter,
                    sj("縦書きの宛名に使うフォントを読めません。fonts-ipafont-gothic をインストールしてください。"),
                    "IPAGothic");
    // Placed in card millimetres: only where the remembered printer's
    // printable area begins, and what it reaches, come from the printer.
    if (const std::optional<PrintTarget> target = m_platform.printTarget()) {
        w.origin = cellOrigin(*target);
        w.reach = printerReach(*target);
    }
    return w;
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
