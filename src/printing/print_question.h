#pragma once
// The one question before a print: every reason that the card may be wasted,
// each a statement on its own line, then whether to print anyway.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform.h"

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

} // namespace penko
