#pragma once
// Readable failure messages for the result values the tests compare whole:
// gtest finds these PrintTo overloads by argument-dependent lookup.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "datafiles/entry_cutter.h"
#include "entry/settei.h"
#include "printing/side_lines.h"

namespace penko {

namespace test {
// A Shift-JIS text as quoted UTF-8 with CR, LF and other control bytes
// escaped; bytes that are no valid CP932 are added in hex, since the
// conversion shows each of them as "?".
std::string shown(std::string_view cp932);
} // namespace test

void PrintTo(const SetteiResult& r, std::ostream* os);
void PrintTo(const EntryCut& c, std::ostream* os);
void PrintTo(const PrintStep& s, std::ostream* os);
void PrintTo(const PrintSide& s, std::ostream* os);

} // namespace penko
