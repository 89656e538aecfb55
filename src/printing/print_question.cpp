// The reasons to ask before a print, gathered in one place so that the
// buttons ask them together and the batch can list them instead.
#include "printing/print_question.h"

#include "common/codec.h"
#include "common/platform.h"
#include "entry/settei.h"
#include "printing/card_reach.h"
#include "shell/main_form.h"

namespace penko {

std::optional<std::string> printQuestion(const std::vector<std::string>& reasons) {
    if (reasons.empty())
        return std::nullopt;
    std::string text;
    for (const std::string& reason : reasons)
        text += reason + "\r\n";
    return text + sj("このまま印刷しますか？");
}

std::optional<std::string> placeholderReason(std::string_view edit7, std::string_view edit9) {
    const bool prize = edit7.find(prizePlaceholder()) != std::string_view::npos;
    const bool comment = edit9.find(commentPlaceholder()) != std::string_view::npos;
    if (!prize && !comment)
        return std::nullopt;
    std::string items = prize && comment ? sj("希望賞品、コメント等") : prize ? sj("希望賞品") : sj("コメント等");
    return sj("まだ記入されていない項目があります：") + items + sj("。");
}

std::vector<std::string> MainForm::printReasons(CardSide side) {
    std::vector<std::string> reasons;
    // One concern after another, always in this order, so a question and the
    // batch's list read alike.
    if (side == CardSide::Message)
        if (auto reason = placeholderReason(EDIT7.textView(), EDIT9.textView()))
            reasons.push_back(*reason);
    for (std::string& reason : lineReasons(side))
        reasons.push_back(std::move(reason));
    return reasons;
}

std::vector<std::string> MainForm::lineReasons(CardSide side) const {
    const std::optional<PrintTarget> target = m_platform.printTarget();
    if (!target)
        return {};
    return linesBeyondReasons(side == CardSide::Address ? addressSideLines() : messageSideLines(), *target);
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
