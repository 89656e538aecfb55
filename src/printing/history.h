#pragma once
// The history record appended to "RIREKI" by each press of "裏印字".
#include <string>

#include "common/platform.h"

namespace penko {

struct HistoryFormState {
    std::string JUSYOEDIT, J1EDIT, J2EDIT, J3EDIT, EDIT7, EDIT8;
};

// The last filled line among lines 2 to 4, joined after the line above it;
// line 1 alone when none is filled. A line of blanks counts as filled.
std::string addresseeName(const HistoryFormState& form);

// "yy/mm/dd,name,prize,answer" and CR LF; nothing quoted or escaped.
std::string historyRecord(const Date& today, const HistoryFormState& form);

} // namespace penko
