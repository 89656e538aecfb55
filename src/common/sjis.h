#pragma once
// Shift-JIS byte and character operations, the lines of a multi-line text,
// number reading, fixed-width fields and the to-full-width conversion.
#include <cstdint>
#include <string>
#include <string_view>

namespace penko {

inline constexpr std::string_view CRLF = "\r\n";

constexpr bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length of the character that starts at byte i (2 for a lead byte with a
// trail byte after it, else 1).
inline size_t charLength(std::string_view s, size_t i) {
    return (isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// The first n characters, a double-byte character counting as one.
std::string_view leftChars(std::string_view s, size_t n);
// The first n bytes (may split a double-byte character).
inline std::string_view leftBytes(std::string_view s, size_t n) { return s.substr(0, n < s.size() ? n : s.size()); }
// Bytes from 1-based position pos, at most n of them; empty beyond the end.
std::string_view midBytes(std::string_view s, size_t pos, size_t n);

// Byte-wise unsigned comparison; a prefix sorts first.
inline bool textLess(std::string_view a, std::string_view b) {
    return std::string_view(a).compare(b) < 0; // char_traits<char>::compare is unsigned (memcmp)
}

// Lines of a multi-line text box: pieces between CR LF, numbered from 1.
// The count includes the empty line after a final CR LF and is 1 when empty.
size_t lineCount(std::string_view text);
// Line n (1-based) without its break; empty beyond the count.
std::string_view lineAt(std::string_view text, size_t n);

// A lone LF (as Linux editors and the clipboard write) becomes CR LF.
std::string lfToCrlf(std::string_view text);
// The text a text box holds: everything before the first NUL byte.
inline std::string_view untilNul(std::string_view s) { return s.substr(0, s.find('\0')); }

// Store into a fixed-width field: cut to w bytes or pad with blanks.
std::string fixedWidth(std::string_view s, size_t width);

// Number reading: leading blanks skipped, decimal (sign, digits, point) or
// &H / &O; ends at the first character that cannot continue it; else 0.
double readNumber(std::string_view s);
// Whole numbers: halves to the even neighbour, or halves away from zero.
double roundHalfEven(double v);
double roundHalfAway(double v);

// To-full-width conversion of every single-byte character; double-byte
// characters pass unchanged. Bytes without a full-width form become "■".
std::string toFullWidth(std::string_view s);

} // namespace penko
