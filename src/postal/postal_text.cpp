/*
 * Brings addresses, business names and postal codes into one form, so that different spellings
 * compare equal byte by byte. normaliseAddress skips texts the rules leave alone; others become
 * code points with widths and sound marks folded, then go through the rules one character at a
 * time, and insertJo works on the result. normaliseName builds on it and drops the kind of
 * company. Both sides of a comparison must be normalised, as the result is no text to show. The
 * code functions at the end turn typed text into a number and a number back into text.
 */
#include "postal/postal_text.h"

#include <cstdio>
#include <vector>

#include "common/codec.h"

namespace penko::postal {

// pos must lie inside the text. A malformed or cut-off sequence gives U+FFFD and moves on by a
// single byte, so a loop over any bytes comes to an end and finds the next good character again.
char32_t nextCodePoint(std::string_view s, size_t& pos) {
    const auto b = static_cast<unsigned char>(s[pos]);
    const int n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (n == 0) {
        ++pos;
        return b;
    }
    if (n < 0 || pos + static_cast<size_t>(n) > s.size() - 1) {
        ++pos;
        return 0xFFFD;
    }
    // The mask keeps the payload of the first byte: 0x1F, 0x0F or 0x07 for n of 1, 2 or 3. 北 is E5
    // 8C 97: 5, then 0x14C, then 0x5317.
    char32_t c = b & (0x3F >> n);
    for (int i = 1; i <= n; ++i) {
        const auto t = static_cast<unsigned char>(s[pos + i]);
        if ((t & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (t & 0x3F);
    }
    pos += static_cast<size_t>(n) + 1;
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

int kanjiDigit(char32_t c) {
    switch (c) {
    case U'〇':
        return 0;
    case U'一':
        return 1;
    case U'二':
        return 2;
    case U'三':
        return 3;
    case U'四':
        return 4;
    case U'五':
        return 5;
    case U'六':
        return 6;
    case U'七':
        return 7;
    case U'八':
        return 8;
    case U'九':
        return 9;
    default:
        return -1;
    }
}

int kanjiUnit(char32_t c) { return c == U'十' ? 10 : c == U'百' ? 100 : c == U'千' ? 1000 : 0; }

bool isDash(char32_t c) {
    switch (c) {
    case U'-':
    case U'\u2010': // ‐
    case U'\u2011':
    case U'\u2012':
    case U'\u2013':
    case U'\u2014':
    case U'\u2015': // ―
    case U'\u2212': // −
    case U'\uFF0D': // －
    case U'\uFE63':
        return true;
    default:
        return false;
    }
}

// Kept apart from isDash because the mark also belongs to words such as タワー; normaliseAddress
// makes it a dash only between numbers.
bool isLong(char32_t c) { return c == U'ー' || c == U'\uFF70'; }

// Half-width katakana to full width; the sound marks join the kana before them.
char32_t fullKana(char32_t c) {
    static const char16_t table[] =
        u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
        u"マミムメモヤユヨラリルレロワン゛゜";
    if (c >= 0xFF61 && c <= 0xFF9F)
        return table[c - 0xFF61];
    return c;
}

// Gives 0 when the kana cannot take the mark. ハ to ホ come in threes (ハ, バ, パ), カ to チ in pairs;
// the small ッ after ヂ breaks the pairs, so ツ, テ and ト are named one by one.
char32_t voiced(char32_t c, bool semi) {
    const bool hahifuheho = c >= U'ハ' && c <= U'ホ' && (c - U'ハ') % 3 == 0;
    if (semi)
        return hahifuheho ? c + 2 : 0;
    if (hahifuheho || (c >= U'カ' && c <= U'チ' && (c - U'カ') % 2 == 0) || c == U'ツ' || c == U'テ' || c == U'ト')
        return c + 1;
    return c == U'ウ' ? U'ヴ' : 0;
}

// Into a buffer kept per thread, as the index normalises every town.
const std::vector<char32_t>& codePoints(std::string_view utf8) {
    // The next call on the same thread overwrites what an earlier one returned.
    thread_local std::vector<char32_t> cps;
    cps.clear();
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t c = fullKana(nextCodePoint(utf8, pos));
        // ｶ and ﾞ arrive as カ and ゛ and become ガ. A mark that cannot join stays as a character of
        // its own.
        if ((c == U'゛' || c == U'゜') && !cps.empty()) {
            if (char32_t v = voiced(cps.back(), c == U'゜')) {
                cps.back() = v;
                continue;
            }
        }
        if (c >= 0xFF01 && c <= 0xFF5E && c != 0xFF0D)
            c = c - 0xFF01 + 0x21;
        cps.push_back(c);
    }
    return cps;
}

bool isDigitLike(char32_t c) { return (c >= U'0' && c <= U'9') || kanjiDigit(c) >= 0 || kanjiUnit(c) > 0; }

bool isKanji(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) || c == U'々' ||
           c == U'〆';
}

bool isDirection(std::string_view s, size_t at) {
    // 東 西 南 北 in UTF-8
    static const char dirs[4][4] = {"\xE6\x9D\xB1", "\xE8\xA5\xBF", "\xE5\x8D\x97", "\xE5\x8C\x97"};
    if (at + 3 > s.size())
        return false;
    for (const char* d : dirs)
        if (s[at] == d[0] && s[at + 1] == d[1] && s[at + 2] == d[2])
            return true;
    return false;
}

bool asciiDigit(char c) { return c >= '0' && c <= '9'; }

// Sapporo's "北13東12" is 北十三条東十二丁目: a 条 after the first number
// when two directions each take a number.
void insertJo(std::string& s) {
    // A direction takes three bytes, so no number can follow one before 3. In "北13東12" the number
    // ends at 5, 東 stands there and a digit at 8, so 条 goes in at 5: "北13条東12".
    for (size_t j = 3; j < s.size(); ++j) {
        if (!asciiDigit(s[j]) || asciiDigit(s[j - 1]) || !isDirection(s, j - 3))
            continue;
        size_t k = j;
        while (k < s.size() && asciiDigit(s[k]))
            ++k;
        if (k + 3 < s.size() && isDirection(s, k) && asciiDigit(s[k + 3]))
            s.insert(k, "条");
        j = k;
    }
}

// Whether any character of the text is one the rules change; most town
// names hold none, and the index normalises every one of them.
bool changes(std::string_view utf8) {
    // Has to name each character that normaliseAddress rewrites; one left out here would stay as
    // it is in a text with nothing else to change. ASCII digits are not among them, as the caller
    // runs insertJo for those.
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, pos);
        if (c < 0x80) {
            if (c == ' ' || c == '\t' || c == '-' || (c >= 'a' && c <= 'z'))
                return true;
            continue;
        }
        if (kanjiDigit(c) >= 0 || kanjiUnit(c) > 0 || isDash(c) || isLong(c) || c == U'\u3000' || c == U'ヶ' ||
            c == U'が' || c == U'ガ' || c == U'字' || c == U'゛' || c == U'゜' || c == 0xFFFD || c == U'ノ' ||
            c == U'之' || (c >= 0xFF01 && c <= 0xFF9F))
            return true;
    }
    return false;
}

} // namespace

std::string normaliseAddress(std::string_view utf8) {
    if (!changes(utf8)) {
        std::string out(utf8);
        if (out.find_first_of("0123456789") != std::string::npos)
            insertJo(out);
        return out;
    }
    const std::vector<char32_t>& cps = codePoints(utf8);
    std::string out;
    out.reserve(utf8.size());
    const size_t n = cps.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        // In a run of blanks only the last can have a number after it, so one dash is written:
        // 60-10階.
        if (c == U' ' || c == U'\u3000' || c == U'\t') {
            // "サンシャイン６０　１０階": a blank between numbers parts them.
            if (!out.empty() && out.back() >= '0' && out.back() <= '9' && i + 1 < n && isDigitLike(cps[i + 1]))
                out += '-';
            continue;
        }
        // A run without 十, 百 or 千 is read digit by digit, 一〇三 as 103. With one it is summed: 二十三
        // is 2 × 10 + 3 = 23, and a unit with no digit before it counts once. Numerals inside
        // names change too: 千代田区 becomes 1000代田区.
        if (kanjiDigit(c) >= 0 || kanjiUnit(c) > 0) {
            size_t j = i;
            bool positional = false;
            while (j < n && (kanjiDigit(cps[j]) >= 0 || kanjiUnit(cps[j]) > 0)) {
                positional |= kanjiUnit(cps[j]) > 0;
                ++j;
            }
            if (!positional) {
                for (size_t k = i; k < j; ++k)
                    out += static_cast<char>('0' + kanjiDigit(cps[k]));
            } else {
                long total = 0, current = 0;
                for (size_t k = i; k < j; ++k) {
                    if (int d = kanjiDigit(cps[k]); d >= 0) {
                        current = current * 10 + d;
                    } else {
                        total += (current == 0 ? 1 : current) * kanjiUnit(cps[k]);
                        current = 0;
                    }
                }
                out += std::to_string(total + current);
            }
            i = j - 1;
            continue;
        }
        if (isDash(c)) {
            out += '-';
            continue;
        }
        if (isLong(c) && !out.empty() && out.back() >= '0' && out.back() <= '9' && i + 1 < n &&
            isDigitLike(cps[i + 1])) {
            out += '-';
            continue;
        }
        // 霞が関, 霞ヶ関 and 霞ケ関 all become the last of these.
        if (c == U'ヶ' || c == U'が' || c == U'ガ' || c == U'ケ') {
            appendUtf8(out, U'ケ');
            continue;
        }
        // 福ノ神 and 福の神 (and 之) are one name; a kanji numeral before it is a digit by now.
        // Only what comes before counts, so that "上之" reads the same before "九丁目" and alone.
        // A ノ that begins a katakana word ("ノカナン") stays.
        if ((c == U'ノ' || c == U'之') && i > 0 &&
            (isKanji(cps[i - 1]) || (cps[i - 1] >= U'0' && cps[i - 1] <= U'9')) &&
            (c == U'之' || i + 1 == n || !((cps[i + 1] >= U'ァ' && cps[i + 1] <= U'ヺ') || cps[i + 1] == U'ー'))) {
            appendUtf8(out, U'の');
            continue;
        }
        if (c == U'大' && i + 1 < n && cps[i + 1] == U'字') {
            ++i;
            continue;
        }
        // 字 before a name goes; the 字 of "十字" is part of one.
        if (c == U'字' && !(i > 0 && (kanjiDigit(cps[i - 1]) >= 0 || kanjiUnit(cps[i - 1]) > 0)))
            continue;
        if (c >= U'a' && c <= U'z') {
            out += static_cast<char>(c - U'a' + U'A');
            continue;
        }
        appendUtf8(out, c);
    }
    // Comes last, as it looks for ASCII digits: 北十三東十二 has to be 北13東12 first.
    insertJo(out);
    return out;
}

std::string normaliseName(std::string_view utf8) {
    std::string n = normaliseAddress(utf8);
    // Each kind below holds one of these four marks, so a name without them has nothing to lose; a
    // new kind must keep that true. Full-width brackets are half-width by now, so （株）東西商会 becomes
    // 東西商会.
    if (n.find("会社") == std::string::npos && n.find('(') == std::string::npos && n.find("㈱") == std::string::npos &&
        n.find("㈲") == std::string::npos)
        return n;
    // The kind of company is written every way or left out: it names nothing.
    static const std::string_view kinds[] = {"株式会社", "有限会社", "合同会社", "合資会社", "合名会社", "㈱",
                                             "㈲",       "(株)",     "(有)",     "(同)",     "(資)",     "(名)"};
    for (std::string_view k : kinds)
        for (size_t p = n.find(k); p != std::string::npos; p = n.find(k, p))
            n.erase(p, k.size());
    return n;
}

std::optional<uint32_t> sevenDigits(std::string_view cp932) {
    const std::string utf8 = codec::toUtf8(cp932);
    uint32_t code = 0;
    // Counted apart from the value, as leading zeros do not show in it: 001-0010 gives 10010 with
    // seven digits. Blanks may stand anywhere, 〒 once before the digits, and a dash only between
    // the first and the last digit.
    int digits = 0;
    bool mark = false;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, pos);
        int d = c >= U'0' && c <= U'9' ? int(c - U'0') : c >= U'０' && c <= U'９' ? int(c - U'０') : -1;
        if (d >= 0) {
            if (++digits > 7)
                return std::nullopt;
            code = code * 10 + static_cast<uint32_t>(d);
        } else if (c == U'〒' && digits == 0 && !mark) {
            mark = true;
        } else if (c == U' ' || c == U'\u3000' || c == U'\t') {
            continue;
        } else if ((isDash(c) || isLong(c)) && digits > 0 && digits < 7) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (digits != 7)
        return std::nullopt;
    return code;
}

// Puts the leading zeros back: 10010 becomes 001-0010.
std::string codeText(uint32_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03u-%04u", code / 10000, code % 10000);
    return buf;
}

// sevenDigits accepts these full-width digits and this dash.
std::string fullWidthCode(uint32_t code) {
    std::string utf8;
    for (char c : codeText(code)) {
        if (c == '-')
            appendUtf8(utf8, U'－');
        else
            appendUtf8(utf8, U'０' + (c - '0'));
    }
    return codec::fromUtf8(utf8);
}

} // namespace penko::postal
