#pragma once
// CP932 <-> UTF-8 on glibc's iconv. Only the Qt edge and the tables of the
// program's own texts use it; everything inside stays Shift-JIS.
#include <optional>
#include <string>
#include <string_view>

namespace penko::codec {

// Bytes that are not valid CP932 come out as one "?" each, so widths stay right.
std::string toUtf8(std::string_view cp932);
// Characters CP932 lacks become "?"; JIS-style code points are folded to their
// CP932 twins first (wave dash, double bar, minus, cent, pound, not, em dash).
std::string fromUtf8(std::string_view utf8);
// The first character of utf8 that fromUtf8 would turn into "?" (CP932 lacks
// it even after folding), or nothing when every character converts.
std::optional<std::string> firstUnencodable(std::string_view utf8);

} // namespace penko::codec

namespace penko {
// Shorthand for the program's own texts, written readable in the source.
inline std::string sj(std::string_view utf8) { return codec::fromUtf8(utf8); }
} // namespace penko
