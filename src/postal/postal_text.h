#pragma once
// The dictionary keeps Japan Post's texts in UTF-8 (they hold characters that
// CP932 lacks); addresses are compared in a normalised form, so that the
// widths, hyphens, numerals and spellings people use for the same place
// compare equal.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace penko::postal {

// One code point from the front of utf8 (U+FFFD for a bad byte), and how
// many bytes it took.
char32_t nextCodePoint(std::string_view utf8, size_t& pos);
void appendUtf8(std::string& out, char32_t c);

// The address normalised for comparing:
//   - full-width digits, letters, signs to ASCII; blanks of either width removed;
//   - −, －, ‐, ― and the like to "-", and ー or ｰ between two digits too;
//   - runs of kanji numerals to decimal digits (十 = 10, 二十九 = 29, 一〇 = 10);
//   - ヶ, が and ガ to ケ; ノ and 之 after a kanji to の;
//   - 大字 and 字 left out;
//   - Sapporo's "北13東12" read as "北13条東12".
std::string normaliseAddress(std::string_view utf8);
// A business's name for finding it in an address line: the address rules,
// and the kind of company (株式会社, ㈱, (株), 有限会社, 合同会社, …) left out.
std::string normaliseName(std::string_view utf8);

// Whether a normalised text begins with another, and its length in code
// points (the fills prefer the longest match).
inline bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The seven digits of a postal code in any width, with or without "〒",
// a hyphen ("－", "-", "ー", "−") and blanks; nothing when the text holds
// anything else or another count of digits. cp932 is the field's bytes.
std::optional<uint32_t> sevenDigits(std::string_view cp932);
// "530-0001", as the reasons and lists write a code.
std::string codeText(uint32_t code);
// "５３０－０００１" in CP932, as the 郵便番号 label writes it into YUBINEDIT.
std::string fullWidthCode(uint32_t code);

} // namespace penko::postal
