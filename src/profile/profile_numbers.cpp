#include "profile/profile_numbers.h"

#include <cmath>

#include "common/sjis.h"

namespace penko {

namespace {

// Keeps a rounded value within int before the range check looks at it.
int pinned(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::fmax(-1000.0, std::fmin(1000.0, v)));
}

} // namespace

int readFontSize(std::string_view field) { return pinned(roundHalfEven(readNumber(field))); }
int readSpacing(std::string_view field) { return pinned(roundHalfAway(readNumber(field))); }
double readLineCount(std::string_view field) { return readNumber(field); }

} // namespace penko
