/*
 * Checks the text helpers on plain strings: splitting into lines, cutting by characters or bytes,
 * comparing, reading and rounding numbers, widening to full width, and converting to and from
 * UTF-8. Tables of rows drive the parameterised tests, and a row's input text also goes into its
 * test's name. Expected Japanese is mostly written in UTF-8 and passed through sj, so those checks
 * lean on the conversion that the codec test covers at the end. The tests share no changing state
 * and can run in any order.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/sjis.h"
#include "support/named_rows.h"

namespace penko {
namespace {

// The lines are listed without their breaks. An empty text still has one line, the empty one, and
// a CR LF at the end opens another.
struct LinesRow {
    std::string text;
    size_t count;
    std::vector<std::string> lines;
};
class Lines : public ::testing::TestWithParam<LinesRow> {};

TEST_P(Lines, CountAndAccessFollowTheTextBoxRules) {
    const LinesRow& c = GetParam();
    EXPECT_EQ(lineCount(c.text), c.count);
    // Each line moves the next start on by its own bytes plus two for CR LF, so in "a\r\nb" the
    // second line starts at 3.
    size_t offset = 0;
    for (size_t i = 0; i < c.lines.size(); ++i) {
        EXPECT_EQ(lineAt(c.text, i + 1), c.lines[i]);
        EXPECT_EQ(lineStart(c.text, i + 1), offset);
        offset += c.lines[i].size() + 2;
    }
    // Lines are numbered from 1. Outside the range lineAt gives the same empty string as for an
    // empty line, so it takes lineStart's npos to tell the two apart.
    EXPECT_EQ(lineAt(c.text, c.count + 1), "");
    EXPECT_EQ(lineAt(c.text, 0), "");
    EXPECT_EQ(lineStart(c.text, c.count + 1), std::string_view::npos);
    EXPECT_EQ(lineStart(c.text, 0), std::string_view::npos);
}

INSTANTIATE_TEST_SUITE_P(Texts, Lines,
                         ::testing::Values(LinesRow{"", 1, {""}}, LinesRow{"a", 1, {"a"}},
                                           LinesRow{"a\r\nb", 2, {"a", "b"}}, LinesRow{"a\r\n", 2, {"a", ""}},
                                           LinesRow{"\r\n\r\n", 3, {"", "", ""}},
                                           // a lone LF or CR is no break inside the program
                                           LinesRow{"a\nb", 1, {"a\nb"}}, LinesRow{"a\r\rb\n\r", 1, {"a\r\rb\n\r"}},
                                           LinesRow{"x\r\n\r\ny", 3, {"x", "", "y"}},
                                           LinesRow{"\n\r\r\n\n", 2, {"\n\r", "\n"}}),
                         test::SpelledBy<&LinesRow::text>());

// LineCursor walks the same lines as lineAt numbers them, and past the last
// one every line reads as empty.
TEST(LineCursor, WalksTheLinesOfLineAt) {
    for (const std::string text : {"", "a", "a\r\n", "\r\n\r\nb", "x\ny\r\r\nz\r\n\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        const size_t count = lineCount(text);
        LineCursor at(text, 0);
        EXPECT_FALSE(at.exists());
        EXPECT_FALSE(at.pastLast());
        for (size_t n = 1; n <= count; ++n) {
            at.advance();
            ASSERT_TRUE(at.exists()) << n;
            EXPECT_EQ(at.line(), lineAt(text, n)) << n;
            EXPECT_EQ(at.start(), lineStart(text, n)) << n;
            EXPECT_EQ(at.isLast(), n == count) << n;
        }
        at.advance();
        EXPECT_TRUE(at.pastLast());
        EXPECT_EQ(at.line(), "");
        // A cursor made at a line number must stand where one that advanced there would.
        const LineCursor seeked(text, static_cast<int32_t>(count));
        EXPECT_EQ(seeked.line(), lineAt(text, count));
        EXPECT_TRUE(seeked.isLast());
    }
}

TEST(Lines, LoneLineFeedsBecomeCrLf) {
    // The LF that already follows a CR stays as it is; adding another CR would give CR CR LF.
    EXPECT_EQ(lfToCrlf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(lfToCrlf("\n\n"), "\r\n\r\n");
    EXPECT_EQ(lfToCrlf("a\rb"), "a\rb");
}

TEST(Characters, DoubleByteCharactersCountAsOne) {
    // The literal is split because a hex escape takes in every hex digit that follows, and "abc"
    // would be read as part of \x9a.
    const std::string s = "\x81\x79\x93\x9a"
                          "abc"; // 【答abc
    EXPECT_EQ(leftChars(s, 1), "\x81\x79");
    EXPECT_EQ(leftChars(s, 2), "\x81\x79\x93\x9a");
    EXPECT_EQ(leftChars(s, 3), "\x81\x79\x93\x9a"
                               "a");
    EXPECT_EQ(leftChars("\x81", 2), "\x81"); // a lone lead byte at the end is one character
    EXPECT_EQ(leftChars("", 2), "");
    // Positions count from 1 and the length is cut at the end of the text: from byte 6 of six, two
    // bytes asked for give one.
    EXPECT_EQ(midBytes("abcdef", 5, 2), "ef");
    EXPECT_EQ(midBytes("abcdef", 6, 2), "f");
    EXPECT_EQ(midBytes("abcdef", 7, 2), "");
}

TEST(Characters, ComparisonIsUnsignedBytewise) {
    EXPECT_TRUE(textLess("", "a"));
    EXPECT_TRUE(textLess("ab", "abc"));
    EXPECT_TRUE(textLess(" ", "&H20"));
    EXPECT_TRUE(textLess("$H20", "%"));
    // The lead byte 0x82 is negative as a signed char and would sort before "&" (0x26); compared
    // unsigned it comes after.
    EXPECT_TRUE(textLess("&H20", "\x82\x50"));
    EXPECT_FALSE(textLess("\x82\x50", "&H20"));
    EXPECT_FALSE(textLess("a", "a"));
}

TEST(FixedWidth, CutsOrPadsByBytes) {
    EXPECT_EQ(fixedWidth("ab", 4), "ab  ");
    EXPECT_EQ(fixedWidth("abcdef", 4), "abcd");
    EXPECT_EQ(fixedWidth("\x8e\x52\x93\x63", 3), "\x8e\x52\x93"); // the second byte is lost
    EXPECT_EQ(fixedWidth("", 2), "  ");
}

struct NumberRow {
    const char* text;
    double value;
    double even;
    double away;
};
class Numbers : public ::testing::TestWithParam<NumberRow> {};

TEST_P(Numbers, ReadingAndBothRoundings) {
    const NumberRow& c = GetParam();
    const double v = readNumber(c.text);
    EXPECT_DOUBLE_EQ(v, c.value);
    EXPECT_EQ(roundHalfEven(v), c.even);
    EXPECT_EQ(roundHalfAway(v), c.away);
}

// Reading stops at the first character that cannot continue the number, so "3 4" is 3 and "1.2.3"
// is 1.2. With no digit to use the value is 0, as for "&O8", since 8 is not octal. The -0 row
// compares equal to 0, so the sign of zero is not tested.
INSTANTIATE_TEST_SUITE_P(
    Texts, Numbers,
    ::testing::ValuesIn(std::vector<NumberRow>{
        {"12  ", 12, 12, 12},   {"  7", 7, 7, 7},       {"-3  ", -3, -3, -3},   {"+4", 4, 4, 4},
        {"10.5", 10.5, 10, 11}, {"11.5", 11.5, 12, 12}, {"2.5 ", 2.5, 2, 3},    {"-2.5", -2.5, -2, -3},
        {"1.5", 1.5, 2, 2},     {"    ", 0, 0, 0},      {"abc", 0, 0, 0},       {"", 0, 0, 0},
        {"&H1F", 31, 31, 31},   {"&h10", 16, 16, 16},   {"&O17", 15, 15, 15},   {"&O8", 0, 0, 0},
        {"12ab", 12, 12, 12},   {"1.2.3", 1.2, 1, 1},   {".5", 0.5, 0, 1},      {"&X1", 0, 0, 0},
        {"3 4", 3, 3, 3},       {"0.49", 0.49, 0, 0},   {"-0.5", -0.5, -0, -1},
    }),
    test::SpelledBy<&NumberRow::text>());

// Both values lie far beyond the largest double, about 1.8e308, and plain accumulation of the
// digits would reach infinity.
TEST(NumbersBeyondRange, ALongRunOfDigitsStaysFinite) {
    EXPECT_TRUE(std::isfinite(readNumber(std::string(5000, '9'))));
    EXPECT_TRUE(std::isfinite(readNumber("&H" + std::string(5000, 'F'))));
}

// The expected full-width form of each single byte, from the JIS X 0201 /
// 0208 correspondence that Unicode's half/full-width forms also encode.
std::string expectedFullWidth(unsigned b) {
    if (b == 0x20 || b == 0x7F || b == 0xA0)
        return sj("　");
    if (b == 0x5C)
        return sj("￥");
    if (b == 0x7E)
        return sj("￣");
    if (b == 0x22)
        return sj("”");
    if (b == 0x27)
        return sj("’");
    if (b == 0x60)
        return sj("｀");
    if (b == 0x2D)
        return sj("－");
    // The exceptions above fall inside this range, so they have to be tested first.
    if (b > 0x20 && b < 0x7F) {
        char32_t cp = 0xFF00 + (b - 0x20);
        // Builds the three UTF-8 bytes by hand. Between U+FF01 and U+FF5E just bit 6 of the code
        // point changes the middle byte: "A" (0x41) becomes U+FF21, EF BC A1, and "a" (0x61)
        // becomes U+FF41, EF BD 81.
        std::string u8 = {static_cast<char>(0xEF), static_cast<char>(0xBC + ((cp >> 6) & 1)),
                          static_cast<char>(0x80 | (cp & 0x3F))};
        return sj(u8);
    }
    if (b >= 0xA1 && b <= 0xDF) {
        static const char* kana[] = {"。", "「", "」", "、", "・", "ヲ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ",
                                     "ョ", "ッ", "ー", "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ",
                                     "サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ",
                                     "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ", "ム", "メ", "モ", "ヤ",
                                     "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ン", "゛", "゜"};
        // The table must keep its 63 entries in byte order, 0xA1 first and 0xDF last.
        return sj(kana[b - 0xA1]);
    }
    // What is left, such as the control bytes, has no full-width form; CR LF therefore widens to
    // two squares.
    return sj("■");
}

TEST(FullWidth, EverySingleByte) {
    for (unsigned b = 0; b < 256; ++b) {
        // A lead byte is half of a character, so it has no entry in the expected forms.
        if (isLeadByte(static_cast<unsigned char>(b)))
            continue;
        SCOPED_TRACE(b);
        EXPECT_EQ(toFullWidth(std::string(1, static_cast<char>(b))), expectedFullWidth(b));
    }
    // A lead byte with nothing after it has no full-width form either.
    EXPECT_EQ(toFullWidth("\x81"), sj("■"));
}

struct FullWidthRow {
    const char* in;
    const char* out;
};
class FullWidthText : public ::testing::TestWithParam<FullWidthRow> {};

TEST_P(FullWidthText, SoundMarksAndDoubleByteText) { EXPECT_EQ(toFullWidth(GetParam().in), sj(GetParam().out)); }

// A half-width kana and its sound mark are two bytes that merge into one character where a voiced
// form is expected. One mark at most is taken: in B6 DE DE the second stays on its own.
INSTANTIATE_TEST_SUITE_P(Texts, FullWidthText,
                         ::testing::ValuesIn(std::vector<FullWidthRow>{
                             {"\xB6\xDE", "ガ"},
                             {"\xC4\xDE", "ド"},
                             {"\xCA\xDE", "バ"},
                             {"\xCE\xDF", "ポ"},
                             {"\xCA\xDF", "パ"},
                             {"\xB3\xDE", "ウ゛"}, // ｳﾞ is not merged
                             {"\xB6\xDF", "カ゜"}, // no semi-voiced カ
                             {"\xDE", "゛"},
                             {"\xB6\xDE\xDE", "ガ゛"},
                             {"\xC5\xDE", "ナ゛"},
                             {"123-4567", "１２３－４５６７"},
                             {"a\r\nb", "ａ■■ｂ"},
                             {"\x82\x50\x82\x51", "１２"},
                             {"\x81\x99"
                              "A",
                              "☆Ａ"},
                         }),
                         test::SpelledBy<&FullWidthRow::in>());

TEST(Codec, RoundTripsAndFolds) {
    const char* roundTrip[] = {"abc\\~", "ｱｲｳﾞ", "①ⅰ", "懸賞応募葉書", "～∥－￠￡￢―", "\xEE\x80\x80"};
    for (const char* u8 : roundTrip) {
        SCOPED_TRACE(u8);
        EXPECT_EQ(codec::toUtf8(codec::fromUtf8(u8)), u8);
    }
    EXPECT_EQ(codec::fromUtf8("\\"), "\x5C"); // never turned into a yen sign
    // These characters share their bytes with the look-alikes on the right and come back as those,
    // so they cannot stand in the round-trip list.
    EXPECT_EQ(codec::fromUtf8("\u301C\u2016\u2212\u00A2\u00A3\u00AC\u2014"), sj("～∥－￠￡￢―"));
    // A valid character without a counterpart costs one "?" whatever its UTF-8 length, here two
    // bytes and four.
    EXPECT_EQ(codec::fromUtf8("\u00E9\U0001F600"), "??");
    // Bytes that are not UTF-8 cost one "?" each, however they are shaped:
    // overlong forms, a surrogate, past U+10FFFF.
    EXPECT_EQ(codec::fromUtf8("\xC0\x80"
                              "a"),
              "??a");
    EXPECT_EQ(codec::fromUtf8("\xE0\x80\xAF"), "???");
    EXPECT_EQ(codec::fromUtf8("\xED\xA0\x80"), "???");
    EXPECT_EQ(codec::fromUtf8("\xF4\x90\x80\x80"), "????");
    EXPECT_EQ(codec::toUtf8("a\x81"), "a?");      // lone lead byte at the end
    EXPECT_EQ(codec::toUtf8("\x81\x20z"), "? z"); // an invalid pair: one ? per bad byte
    EXPECT_EQ(codec::toUtf8("\xFD\xFE\xFF"), "???");
    // The length is given because a string built from the bare literal would end at the zero byte.
    EXPECT_EQ(codec::toUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

} // namespace
} // namespace penko
