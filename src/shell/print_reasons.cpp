// The form's reasons to ask before a print, and the one question that names
// them all.
#include "common/codec.h"
#include "postal/postal_dictionary.h"
#include "postal/postal_form.h"
#include "printing/card_reach.h"
#include "printing/print_question.h"
#include "shell/main_form.h"

namespace penko {

std::vector<std::string> MainForm::printReasons(CardSide side) {
    std::vector<std::string> reasons;
    // One concern after another, always in this order, so a question and the
    // batch's list read alike.
    if (side == CardSide::Message) {
        if (auto reason = placeholderReason(EDIT7.textView(), EDIT9.textView()))
            reasons.push_back(*reason);
        if (auto reason = emptyAnswerReason(MEDIT.textView(), EDIT8.textView(), ANSWER_KIND))
            reasons.push_back(*reason);
    }
    for (std::string& reason : lineReasons(side))
        reasons.push_back(std::move(reason));
    if (auto reason = deadlineReason(MEDIT.textView(), m_platform.today(), m_platform.deliveryDays()))
        reasons.push_back(*reason);
    if (side == CardSide::Address)
        for (std::string& reason : postalCodeReasons())
            reasons.push_back(std::move(reason));
    return reasons;
}

std::vector<std::string> MainForm::lineReasons(CardSide side) const {
    const std::optional<PrintTarget> target = m_platform.printTarget();
    if (!target)
        return {};
    return linesBeyondReasons(side == CardSide::Address ? addressSideLines() : messageSideLines(), *target);
}

std::vector<std::string> MainForm::postalCodeReasons() {
    // An empty field prints empty boxes, as it always did: nothing to ask,
    // and no reason to build the index for it.
    if (YUBINEDIT.textView().empty())
        return {};
    const auto index = postalIndex();
    if (!index)
        return {};
    return postal::postalReasons(index.get(), m_postal->date(),
                                 {YUBINEDIT.text(), JUSYOEDIT.text(), J1EDIT.text(), J2EDIT.text(), J3EDIT.text()});
}

bool MainForm::confirmPrint(CardSide side) {
    const auto question = printQuestion(printReasons(side));
    if (!question)
        return true;
    const std::string caption = side == CardSide::Address ? sj("表印字") : sj("裏印字");
    return m_platform.dialogs().messageBox(caption, *question, Buttons::YesNoDefaultNo, Icon::Information) ==
           Answer::Yes;
}

} // namespace penko
