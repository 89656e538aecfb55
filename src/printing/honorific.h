#pragma once
// How the last addressee line ends on the card: notices often carry their own
// ending (…係宛, …御中, …様), which the printed "  御中" must not repeat or contradict.
#include <string>
#include <string_view>
#include <vector>

namespace penko {

// The texts printed after the indent on the last addressee line: the line,
// less a trailing 宛, 宛て, 行, 行き or ゆき, then "  御中"; a line already
// ending in 御中, 様 or 殿 alone. Every other line is followed by "  御中".
std::vector<std::string> lastAddresseeTexts(std::string_view line);

} // namespace penko
