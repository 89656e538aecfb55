// The reasons to ask before a print, gathered in one place so that the
// buttons ask them together and the batch can list them instead.
#include "printing/print_question.h"

#include "common/codec.h"
#include "common/platform.h"
#include "entry/deadline.h"
#include "entry/settei.h"
#include "postal/postal_dictionary.h"
#include "postal/postal_form.h"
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

std::optional<std::string> deadlineReason(std::string_view entry, const Date& today, int deliveryDays) {
    const std::optional<Deadline> deadline = readDeadline(entry, today);
    if (!deadline)
        return std::nullopt;
    const Date last = lastDayToPost(*deadline, deliveryDays);
    if (!(last < today))
        return std::nullopt;
    const std::string date = formatDate(deadline->date);
    switch (deadline->kind) {
    case DeadlineKind::Postmark:
        return sj("締切（") + date + sj(" 当日消印有効）を過ぎています。");
    case DeadlineKind::Arrival:
        return sj("締切（") + date + sj(" 必着）に間に合わないおそれがあります（投函の目安: ") + formatMonthDay(last) +
               sj("まで）。");
    case DeadlineKind::Unknown:
        break;
    }
    return sj("締切（") + date + sj("）を過ぎています。");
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
    if (auto reason = deadlineReason(MEDIT.textView(), m_platform.today(), m_platform.deliveryDays()))
        reasons.push_back(*reason);
    if (side == CardSide::Address)
        for (std::string& reason : postalCodeReasons())
            reasons.push_back(std::move(reason));
    return reasons;
}

std::vector<std::string> MainForm::lineReasons(CardSide side) const {
    const std::optional<PrintTarget> target = m_platform.printTarget();
    if (!target && !(side == CardSide::Address && m_platform.verticalAddress()))
        return {};
    const PrintSide lines = side == CardSide::Address ? addressSideLines() : messageSideLines();
    std::vector<std::string> reasons = lines.unfit;
    if (target)
        for (std::string& reason : linesBeyondReasons(lines, *target))
            reasons.push_back(std::move(reason));
    return reasons;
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
