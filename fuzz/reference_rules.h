#pragma once
// Plain readings of the adjustment rules that more than one fuzz target
// checks the program against: number reading and the two roundings.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace penko::fuzz::reference {

// Leading blanks, then "&H" hex or "&O" octal digits, or a sign, digits and
// one point; the number ends at the first byte that cannot continue it.
// Letters after "&" are taken in either case, as BASIC's Val takes them.
inline double referenceNumber(std::string_view s) {
    size_t i = s.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return 0;
    if (s[i] == '&') {
        if (i + 1 >= s.size())
            return 0;
        const char kind = static_cast<char>(s[i + 1] | 0x20);
        const std::string_view digits = kind == 'h' ? "0123456789abcdefABCDEF" : kind == 'o' ? "01234567" : "";
        if (digits.empty())
            return 0;
        size_t end = i + 2;
        while (end < s.size() && digits.find(s[end]) != std::string_view::npos)
            ++end;
        long double v = 0;
        for (size_t k = i + 2; k < end; ++k) {
            const char c = s[k];
            v = v * (kind == 'h' ? 16 : 8) + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return static_cast<double>(v);
    }
    std::string literal;
    size_t p = i;
    if (s[p] == '+' || s[p] == '-')
        literal += s[p++];
    bool point = false, digit = false;
    for (; p < s.size(); ++p) {
        if (s[p] >= '0' && s[p] <= '9') {
            literal += s[p];
            digit = true;
        } else if (s[p] == '.' && !point) {
            literal += '.';
            point = true;
        } else {
            break;
        }
    }
    return digit ? std::strtod(literal.c_str(), nullptr) : 0;
}

// Whole numbers by the two rules, from the fraction alone.
inline double halfEven(double v) {
    const double below = std::floor(v), frac = v - below;
    if (frac > 0.5)
        return below + 1;
    if (frac < 0.5)
        return below;
    return std::fmod(below, 2) == 0 ? below : below + 1;
}
inline double halfAway(double v) {
    const double below = std::floor(std::fabs(v)), frac = std::fabs(v) - below;
    const double whole = frac >= 0.5 ? below + 1 : below;
    return v < 0 ? -whole : whole;
}
// Rounded values outside int are held at ±1000: still out of every range.
inline int pin(double v) { return static_cast<int>(std::fmax(-1000, std::fmin(1000, v))); }

} // namespace penko::fuzz::reference
