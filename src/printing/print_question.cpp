// The reasons to ask before a print, gathered in one place so that the
// buttons ask them together and the batch can list them instead.
#include "printing/print_question.h"

#include "common/codec.h"
#include "common/globals.h"
#include "entry/deadline.h"
#include "entry/settei.h"
#include "postal/postal_dictionary.h"
#include "postal/postal_form.h"
#include "printing/card_reach.h"

namespace penko {

// Each reason ends with CR LF, so the closing question stands on a line of its own: two reasons
// make three lines.
std::optional<std::string> printQuestion(const std::vector<std::string>& reasons) {
    if (reasons.empty())
        return std::nullopt;
    std::string text;
    for (const std::string& reason : reasons)
        text += reason + "\r\n";
    return text + sj("このまま印刷しますか？");
}

// The two tests are independent and their sentences join into one string without a line break, so
// a card with both placeholders left adds a single reason.
std::optional<std::string> placeholderReason(std::string_view edit7, std::string_view edit9) {
    std::string said;
    if (edit7.find(prizePlaceholder()) != std::string_view::npos)
        said += sj("希望賞品が") + prizePlaceholder() + sj("のままです。");
    if (edit9.find(commentPlaceholder()) != std::string_view::npos)
        said += sj("コメント等が") + commentPlaceholder() + sj("のままです。");
    if (said.empty())
        return std::nullopt;
    return said;
}

// The work test comes before the entry is analysed, so a work keeps its own wording whatever the
// entry asks for, and analyseEntry runs only when EDIT8 is empty.
std::optional<std::string> emptyAnswerReason(std::string_view entry, std::string_view edit8,
                                             std::string_view answerKind) {
    if (!edit8.empty())
        return std::nullopt;
    if (answerKind == kAnswerKindWork)
        return sj("作品が記入されていません。");
    if (analyseEntry(entry).answerAsked)
        return sj("答えが記入されていません。");
    return std::nullopt;
}

std::optional<std::string> deadlineReason(std::string_view entry, const Date& today, int deliveryDays) {
    const std::optional<Deadline> deadline = readDeadline(entry, today);
    if (!deadline)
        return std::nullopt;
    const Date last = lastDayToPost(*deadline, deliveryDays);
    // The last day itself still counts as in time: with a last day of the 10th nothing is said on
    // the 10th, and the statement starts on the 11th.
    if (!(last < today))
        return std::nullopt;
    const std::string date = formatDate(deadline->date);
    switch (deadline->kind) {
    case DeadlineKind::Postmark:
        return sj("締切（") + date + sj(" 当日消印有効）を過ぎています。");
    // Worded as a risk, because the last day to post can have passed while the deadline is still
    // ahead.
    case DeadlineKind::Arrival:
        return sj("締切（") + date + sj(" 必着）に間に合わないおそれがあります（投函の目安: ") + formatMonthDay(last) +
               sj("まで）。");
    // Leaves the switch for the neutral sentence below, which gives the date alone.
    case DeadlineKind::Unknown:
        break;
    }
    return sj("締切（") + date + sj("）を過ぎています。");
}

// The postal check at the end holds the index's shared pointer for the whole loop, so the index
// stays alive while postalReasons reads it. Whenever an index comes back postalDate is called too,
// so a context that sets postalIndex has to set both.
std::vector<std::string> printReasons(CardSide side, const FormState& form, const PrintSide& lines,
                                      const PrintReasonContext& context) {
    std::vector<std::string> reasons;
    if (side == CardSide::Message) {
        if (auto reason = placeholderReason(form.EDIT7, form.EDIT9))
            reasons.push_back(*reason);
        if (auto reason = emptyAnswerReason(form.MEDIT, form.EDIT8, form.ANSWER_KIND))
            reasons.push_back(*reason);
    }
    // What the side's own layout could not fit (the vertical address's
    // columns), then the lines the printer would lose.
    for (const std::string& reason : lines.unfit)
        reasons.push_back(reason);
    // The reasons come back in a temporary vector, so their strings can be moved out.
    if (context.target)
        for (std::string& reason : linesBeyondReasons(lines, *context.target))
            reasons.push_back(std::move(reason));
    // Asked for both sides, since either print may come too late.
    if (auto reason = deadlineReason(form.MEDIT, context.today, context.deliveryDays))
        reasons.push_back(*reason);
    // An empty field prints empty boxes, as it always did: nothing to ask,
    // and no reason to build the index for it.
    if (side == CardSide::Address && !form.YUBINEDIT.empty() && context.postalIndex)
        if (const auto index = context.postalIndex())
            for (std::string& reason :
                 postal::postalReasons(index.get(), context.postalDate(),
                                       {form.YUBINEDIT, form.JUSYOEDIT, form.J1EDIT, form.J2EDIT, form.J3EDIT}))
                reasons.push_back(std::move(reason));
    return reasons;
}

} // namespace penko
