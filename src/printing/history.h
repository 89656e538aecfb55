#pragma once
// The history record appended to RIREKI by each press of "裏印字" and by the
// batch of the message side.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/form_state.h"
#include "common/platform.h"

namespace penko {

// RIREKI in the program's folder: the one place that names the file.
inline constexpr char kHistoryFileName[] = "RIREKI";
inline std::filesystem::path historyFile(const std::filesystem::path& folder) { return folder / kHistoryFileName; }

// The last filled line among lines 2 to 4, joined after the line above it;
// line 1 alone when none is filled. A line of blanks counts as filled.
std::string addresseeName(const FormState& form);

// "yy/mm/dd,name,prize,answer" and CR LF; nothing quoted or escaped.
std::string historyRecord(const Date& today, const FormState& form);
// The same record from its four fields as RIREKI holds them, so that a
// record read back compares with a new one byte for byte.
std::string historyRecord(std::string_view date, std::string_view name, std::string_view prize,
                          std::string_view answer);

} // namespace penko
