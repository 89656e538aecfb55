#pragma once
// What the profile editor shows for each of p.CFG's 24 items and what it
// accepts, apart from any widget: the values it starts from, the checks made
// before anything is written, and a first profile's values. The items' names,
// widths, ranges and meanings are PROFILE_REC_T::fields.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform.h"
#include "profile/profile.h"

namespace penko {

// The record's fields without their padding blanks: what the editor shows.
ProfileValues profileValues(const PROFILE_REC_T& rec);
// A number item's stored text as the print reads it, kept within the editor's
// range; the print comes out the same for every value it replaces.
int editorNumber(const PROFILE_REC_T::Field& item, std::string_view stored);
// A first profile: empty particulars and the sample adjustments.
ProfileValues newProfileValues();

struct ProfileValueProblem {
    size_t item;      // index into the 24 items
    std::string text; // Shift-JIS, names the item
};
// The first value that cannot be saved: a particular longer than its field, a
// number outside its range, or a text no line of p.CFG can carry.
std::optional<ProfileValueProblem> checkProfileValues(const ProfileValues& values);

} // namespace penko
