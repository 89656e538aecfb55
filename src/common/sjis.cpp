/*
 * Cuts, counts and converts Shift-JIS text by its bytes, with no state kept between calls. The
 * cutting functions return views into the caller's text, valid only as long as those bytes; the
 * converters build new strings. lineAt takes its offset from lineStart and its end from
 * findLineBreak, so its numbering agrees with lineCount. toFullWidth steps by charLength, as
 * leftChars does, and looks single bytes up in two tables.
 */
#include "common/sjis.h"

#include <array>
#include <cmath>

namespace penko {

std::string_view leftChars(std::string_view s, size_t n) {
    size_t i = 0;
    // A lead byte without a trail byte counts as length 1, so i never passes the end.
    for (size_t k = 0; k < n && i < s.size(); ++k)
        i += charLength(s, i);
    return s.substr(0, i);
}

std::string_view midBytes(std::string_view s, size_t pos, size_t n) {
    // Keeps pos - 1 from wrapping at 0 and substr from throwing past the end.
    if (pos == 0 || pos > s.size())
        return {};
    return s.substr(pos - 1, n);
}

size_t lineCount(std::string_view text) {
    size_t count = 1;
    // Resuming at p + 2 steps over the counted pair; after a final break that is the text's size,
    // where the search gives npos: "a" CR LF counts 2.
    for (size_t p = findLineBreak(text, 0); p != std::string_view::npos; p = findLineBreak(text, p + 2))
        ++count;
    return count;
}

std::string_view lineAt(std::string_view text, size_t n) {
    const size_t start = lineStart(text, n);
    if (start == std::string_view::npos)
        return {};
    // After a final break start equals the text's size, and the line is empty.
    const size_t end = findLineBreak(text, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Breaks are counted a block at a time, so seeking to the far end of a text
// of many short lines stays a quick pass. CR LF pairs cannot overlap, so
// counting them gives the same breaks as searching for one after another.
size_t lineStart(std::string_view text, size_t n) {
    if (n == 0)
        return std::string_view::npos;
    constexpr size_t kBlock = 64;
    size_t breaks = n - 1;
    size_t pos = 0;
    const char* data = text.data();
    const size_t size = text.size();
    // Whole blocks, while a block and the byte after it lie inside the text:
    // a fixed count that the compiler turns into vector compares.
    while (breaks > 0 && pos + kBlock < size) {
        unsigned found = 0;
        // A CR in the block's last byte is paired with the byte after the block; the next block
        // starts at that LF, so the break is counted once.
        for (size_t i = 0; i < kBlock; ++i)
            found += static_cast<unsigned>((data[pos + i] == '\r') & (data[pos + i + 1] == '\n'));
        // The wanted break lies in this block: it stays uncounted, so that the byte loop below can
        // find its exact offset.
        if (found >= breaks)
            break;
        breaks -= found;
        pos += kBlock;
    }
    for (size_t i = pos; breaks > 0; ++i) {
        if (i + 1 >= size)
            return std::string_view::npos;
        if (data[i] == '\r' && data[i + 1] == '\n' && --breaks == 0)
            return i + 2;
    }
    // Reached only for n = 1, with pos still 0.
    return pos;
}

std::string lfToCrlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, so an existing CR LF passes unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

std::string fixedWidth(std::string_view s, size_t width) {
    std::string out(leftBytes(s, width));
    // At most width bytes are left by now, so this only pads: "AB" at width 4 gains two blanks.
    out.resize(width, ' ');
    return out;
}

double readNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    // 99 exceeds both bases, so a foreign character gives -1, as does a digit too large for the
    // base: "&O18" reads as 1.
    auto digitValue = [](char c, int base) -> int {
        int v = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : 99;
        return v < base ? v : -1;
    };
    if (i + 1 < s.size() && s[i] == '&') {
        char k = s[i + 1];
        int base = (k == 'H' || k == 'h') ? 16 : (k == 'O' || k == 'o') ? 8 : 0;
        if (base == 0)
            return 0;
        double v = 0;
        // Capped so that a long run of digits cannot overflow to infinity.
        for (i += 2; i < s.size() && digitValue(s[i], base) >= 0 && v < 1e300; ++i)
            v = v * base + digitValue(s[i], base);
        return v;
    }
    double sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        sign = s[i] == '-' ? -1 : 1;
        ++i;
    }
    double v = 0, scale = 1;
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            if (point) {
                scale /= 10;
                // Each decimal weighs a tenth of the one before: "12.5" goes 1, 12, then 12 + 5 *
                // 0.1.
                v += (c - '0') * scale;
            } else if (v < 1e300) {
                // Beyond the cap further whole digits are dropped, which keeps v finite.
                v = v * 10 + (c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return sign * v;
}

double roundHalfEven(double v) { return std::nearbyint(v); } // default FE_TONEAREST: ties to even
double roundHalfAway(double v) { return std::round(v); }

namespace {

// Full-width forms of 0x20..0x7E in JIS X 0208, as Shift-JIS pairs.
constexpr std::array<uint16_t, 95> kAscii = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C,
    0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258, 0x8146, 0x8147,
    0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268,
    0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,
    0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285,
    0x8286, 0x8287, 0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293,
    0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8150,
};

// Full-width forms of the half-width katakana and punctuation 0xA1..0xDF.
constexpr std::array<uint16_t, 63> kKana = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385,
    0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352,
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B,
    0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384,
    0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,
};

void putPair(std::string& out, uint16_t code) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

} // namespace

std::string toFullWidth(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    unsigned char previous = 0; // the single byte just converted, for the sound marks
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        if (charLength(s, i) == 2) {
            out.append(s.substr(i, 2));
            i += 2;
            // Otherwise a following sound mark could alter this character's trail byte.
            previous = 0;
            continue;
        }
        // The voiced kana is one code after the plain one: 0xB6 gives 0x834A, and 0xDE makes it
        // 0x834B. A nonzero previous means a pair was just written, so out.back() exists and is
        // its trail byte. After other bytes the mark gets its own pair from kKana.
        if (b == 0xDE && ((previous >= 0xB6 && previous <= 0xC4) || (previous >= 0xCA && previous <= 0xCE))) {
            out.back() = static_cast<char>(static_cast<unsigned char>(out.back()) + 1);
        } else if (b == 0xDF && previous >= 0xCA && previous <= 0xCE) {
            // Two codes on: 0xCA gives 0x836E, which becomes 0x8370.
            out.back() = static_cast<char>(static_cast<unsigned char>(out.back()) + 2);
        } else if (b >= 0x20 && b <= 0x7E) {
            putPair(out, kAscii[b - 0x20]);
        } else if (b == 0x7F || b == 0xA0) {
            putPair(out, 0x8140);
        } else if (b >= 0xA1 && b <= 0xDF) {
            putPair(out, kKana[b - 0xA1]);
        } else {
            // Control bytes end up here, CR and LF included, and so does a lead byte that ends the
            // text.
            putPair(out, 0x81A1); // ■
        }
        // A mark that merged is consumed: it cannot merge again.
        previous = (b == 0xDE || b == 0xDF) ? 0 : b;
        ++i;
    }
    return out;
}

} // namespace penko
