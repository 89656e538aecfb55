#pragma once
// The one question before a print: every reason that the card may be wasted,
// each a statement on its own line, then whether to print anyway.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/form_state.h"
#include "common/platform.h"
#include "postal/postal_index.h"
#include "postal/postal_readers.h"
#include "printing/side_lines.h"

namespace penko {

// Nothing when there is no reason, so a filled form prints unasked.
std::optional<std::string> printQuestion(const std::vector<std::string>& reasons);

// The statement made while the desired prize or the remarks still hold the
// analysis' placeholder (anywhere in the field), naming only those still
// unfilled.
std::optional<std::string> placeholderReason(std::string_view edit7, std::string_view edit9);

// The statement made while EDIT8 is empty on a work, or on an answer that
// a requirements code of the entry asked for.
std::optional<std::string> emptyAnswerReason(std::string_view entry, std::string_view edit8,
                                             std::string_view answerKind);

// The statement made when the entry's last day to post has passed: by
// postmark once the deadline is over, by arrival once the days of delivery
// no longer fit before it.
std::optional<std::string> deadlineReason(std::string_view entry, const Date& today, int deliveryDays);

// What the reasons are judged against besides the form.
struct PrintReasonContext {
    std::optional<PrintTarget> target; // the printer the next print goes to; none: no line is judged
    Date today;
    int deliveryDays = 0;
    // The postal dictionary's index and date, asked only for a postal code
    // to check (the first use builds them); no index without a dictionary.
    std::function<std::shared_ptr<const postal::Index>()> postalIndex;
    std::function<postal::YearMonth()> postalDate;
};

// Why the side's card may be wasted (a placeholder left, a line off the
// card, a postal code that does not fit, a deadline passed), one statement
// each, always in this order; empty for a card that prints unasked. lines
// are the side's, composed from form.
std::vector<std::string> printReasons(CardSide side, const FormState& form, const PrintSide& lines,
                                      const PrintReasonContext& context);

} // namespace penko
