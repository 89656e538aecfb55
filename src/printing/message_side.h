#pragma once
// What the message side asks before its print dialog.
#include <optional>
#include <string>
#include <string_view>

namespace penko {

// The question asked while the desired prize or the remarks still hold the
// analysis' placeholder (anywhere in the field), naming only those still
// unfilled; nothing when both are filled, so a filled form prints unasked.
std::optional<std::string> placeholderQuestion(std::string_view edit7, std::string_view edit9);

} // namespace penko
