#pragma once
// The thirteen print adjustments of the profile, read as numbers, the spacing
// table they select from, and the range check made before a print starts.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "profile/profile.h"
#include "profile/profile_numbers.h"

namespace penko {

// How many empty lines a count value v gives: the whole part of v plus one,
// at least one (the count runs from 0 to v with the test after each line).
int emptyLineCount(double v);

// The spacing table: entry 0 is the empty text, entry n is n half-width spaces.
class PAD_TABLE {
public:
    static constexpr int kLast = kMaxSpacing;
    PAD_TABLE();
    // v must lie in 0..kLast; the range check refuses a print before that.
    const std::string& operator[](int v) const { return m_entries.at(static_cast<size_t>(v)); }

private:
    std::array<std::string, kLast + 1> m_entries;
};

struct PrintAdjustments {
    int FONT_TOP = 0, FONT_ZIP = 0, FONT_ADDR = 0;
    double LINES_TOP = 0, LINES_GAP = 0;
    int ADDR_INDENT = 0, ZIP_GAP2 = 0, ZIP_GAP3 = 0, ZIP_GAP4 = 0, ZIP_GAP5 = 0, ZIP_INDENT = 0, ZIP_GAP6 = 0,
        ZIP_GAP7 = 0;
};
PrintAdjustments readPrintAdjustments(const PROFILE_REC_T& rec);

// An adjustment that cannot be printed with: which field, its stored text and
// the range it must keep.
struct AdjustmentProblem {
    ProfileField field;
    std::string stored;            // the field's text as stored, blanks included
    std::string_view name() const; // e.g. "ZIP_GAP3"
};
// The first out-of-range adjustment the address side uses, in record order.
std::optional<AdjustmentProblem> checkAddressAdjustments(const PROFILE_REC_T& rec);
// The message side uses FONT_ADDR alone.
std::optional<AdjustmentProblem> checkMessageAdjustments(const PROFILE_REC_T& rec);

// The stop-icon refusal shown for a problem: caption and text, Shift-JIS.
struct Refusal {
    std::string caption, text;
};
Refusal refusalFor(const AdjustmentProblem& problem);

} // namespace penko
