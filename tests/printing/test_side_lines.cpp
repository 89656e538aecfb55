/*
 * Checks the path from stored print settings and a filled-in form to the two sides of a card. The
 * first tests pin how setting texts are read, rounded and refused; later ones compare the ordered
 * print steps that addressSide and messageSide build. Tests that need a record take it from
 * taroWithDistinctGaps and overwrite the fields under test with setField. Japanese literals go
 * through sj into the double-byte form the print code works on, so byte positions and padding
 * count.
 */
#include <gtest/gtest.h>

#include "print_fixture.h"
#include "printing/honorific.h"
#include "support/form_values.h"
#include "support/named_rows.h"

namespace penko {
namespace {

using test::setField;
using test::taroWithDistinctGaps;

struct AdjustmentNumberRow {
    const char* text;
    int font;
    int spacing;
    int emptyLines;
};
class AdjustmentNumbers : public ::testing::TestWithParam<AdjustmentNumberRow> {};

TEST_P(AdjustmentNumbers, AreReadAndRoundedByKind) {
    const AdjustmentNumberRow& c = GetParam();
    EXPECT_EQ(readFontSize(c.text), c.font);
    EXPECT_EQ(readSpacing(c.text), c.spacing);
    // The count goes into emptyLineCount unrounded. Rounding 1.5 to 2 first would give three
    // lines, as a plain 2 does, instead of the two expected here.
    EXPECT_EQ(emptyLineCount(readLineCount(c.text)), c.emptyLines);
}

// &H and &O mark hexadecimal and octal, so &H1E is 16 + 14 = 30 and &O12 is 8 + 2 = 10. Reading
// stops at the first character that cannot continue the number: " 7x " is 7 and "abc " is 0. A
// whole number n from 0 up gives n + 1 empty lines, hence 31 for 30.
INSTANTIATE_TEST_SUITE_P(Fields, AdjustmentNumbers,
                         ::testing::ValuesIn(std::vector<AdjustmentNumberRow>{
                             {"10.5", 10, 11, 11}, // sizes: halves to even; spacings: halves away from zero
                             {"11.5", 12, 12, 12},
                             {"2.5 ", 2, 3, 3},
                             {"    ", 0, 0, 1},   // blank reads as 0: one empty line
                             {"1.5 ", 2, 2, 2},   // a fraction counts down: two empty lines
                             {"-3  ", -3, -3, 1}, // a negative count still gives one empty line
                             {"-2.5", -2, -3, 1},
                             {"&H1E", 30, 30, 31},
                             {"&O12", 10, 10, 11},
                             {"abc ", 0, 0, 1},
                             {" 7x ", 7, 7, 8},
                         }),
                         test::SpelledBy<&AdjustmentNumberRow::text>());

// The index is the number of spaces. 30 is also the highest spacing the range check lets through,
// so a spacing that passed stays within the entries tested here.
TEST(Adjustments, PadTableHoldsZeroToThirtySpaces) {
    const PAD_TABLE pad;
    EXPECT_EQ(pad[0], "");
    EXPECT_EQ(pad[1], " ");
    EXPECT_EQ(pad[30], std::string(30, ' '));
}

// The two flags differ because a bad ZIP_GAP3 leaves the message side printable, while a bad
// FONT_ADDR stops both sides.
struct RangeRow {
    const char* name;
    const char* field;
    const char* value;
    bool addressRefused;
    bool messageRefused;
};
class AdjustmentRanges : public ::testing::TestWithParam<RangeRow> {};

TEST_P(AdjustmentRanges, RefuseOutOfRangeValuesByName) {
    const RangeRow& c = GetParam();
    PROFILE_REC_T rec = taroWithDistinctGaps();
    setField(rec, c.field, c.value);
    auto a = checkAddressAdjustments(rec);
    auto m = checkMessageAdjustments(rec);
    ASSERT_EQ(a.has_value(), c.addressRefused);
    ASSERT_EQ(m.has_value(), c.messageRefused);
    if (a) {
        EXPECT_EQ(a->name(), c.field);
        // The refusal keeps the text as stored, padded to four bytes, not the rounded number: "31"
        // comes back as "31  ".
        EXPECT_EQ(a->stored, fixedWidth(c.value, 4));
    }
}

// The limits apply to the rounded number. A spacing of 30.4 becomes 30 and passes, 30.5 becomes 31
// and fails; a size of 0.5 becomes 0 and fails, 1.5 becomes 2 and passes. Upper limits for sizes
// depend on the field: FONT_ADDR takes 420, while FONT_ZIP already refuses 999.
INSTANTIATE_TEST_SUITE_P(Fields, AdjustmentRanges,
                         ::testing::ValuesIn(std::vector<RangeRow>{
                             {"ZIP_GAP3 31", "ZIP_GAP3", "31", true, false},
                             {"ZIP_GAP3 30.4 rounds to 30", "ZIP_GAP3", "30.4", false, false},
                             {"ZIP_GAP3 30.5", "ZIP_GAP3", "30.5", true, false},
                             {"ADDR_INDENT -1", "ADDR_INDENT", "-1", true, false},
                             {"ADDR_INDENT -0.4 rounds to 0", "ADDR_INDENT", "-0.4", false, false},
                             {"ZIP_INDENT HFF", "ZIP_INDENT", "&HFF", true, false},
                             {"FONT_TOP 0", "FONT_TOP", "0", true, false},
                             {"FONT_ZIP 0.5 halves to even 0", "FONT_ZIP", "0.5", true, false},
                             {"FONT_ZIP 1.5 halves to even 2", "FONT_ZIP", "1.5", false, false},
                             {"FONT_ADDR blank reads as 0", "FONT_ADDR", "", true, true},
                             {"FONT_ADDR -12", "FONT_ADDR", "-12", true, true},
                             {"FONT_ADDR 420", "FONT_ADDR", "420", false, false},
                             {"FONT_ADDR 421", "FONT_ADDR", "421", true, true},
                             {"FONT_TOP 9999", "FONT_TOP", "9999", true, false},
                             {"FONT_ZIP HFF 255 points still fits a card", "FONT_ZIP", "&HFF", false, false},
                             {"FONT_ZIP 999", "FONT_ZIP", "999", true, false},
                             {"LINES_TOP -3 a count has no range", "LINES_TOP", "-3", false, false},
                         }),
                         test::RowName());

// Both values are over 30 and the later field is set first, so a check that scanned from the end
// would name ZIP_GAP7 instead.
TEST(Adjustments, TheFirstBadFieldInRecordOrderIsNamed) {
    PROFILE_REC_T rec = taroWithDistinctGaps();
    setField(rec, "ZIP_GAP7", "99");
    setField(rec, "ZIP_GAP2", "40");
    EXPECT_EQ(checkAddressAdjustments(rec)->field, ProfileField::ZIP_GAP2);
}

// Storage padding must not reach the message: "31  " is shown as 「31」 and four blanks as empty
// brackets. The range in the text depends on the field.
TEST(Adjustments, RefusalNamesFieldAndValue) {
    const Refusal r = refusalFor({ProfileField::ZIP_GAP3, "31  "});
    EXPECT_EQ(r.caption, sj("失敗！"));
    EXPECT_NE(r.text.find("ZIP_GAP3"), std::string::npos);
    EXPECT_NE(r.text.find(sj("「31」")), std::string::npos);
    EXPECT_NE(r.text.find(sj("0 から 30")), std::string::npos);
    const Refusal f = refusalFor({ProfileField::FONT_ADDR, "    "});
    EXPECT_NE(f.text.find(sj("FONT_ADDR の値「」")), std::string::npos);
    EXPECT_NE(f.text.find(sj("1 から 420")), std::string::npos);
}

struct ZipRow {
    std::string code;
    std::vector<std::string> digits;
};
class PostalCode : public ::testing::TestWithParam<ZipRow> {};

TEST_P(PostalCode, GoesIntoTheSevenBoxes) { EXPECT_EQ(zipDigits(GetParam().code), GetParam().digits); }

const std::vector<std::string> kDigits1050011 = {sj("１"), sj("０"), sj("５"), sj("０"), sj("０"), sj("１"), sj("１")};

// The cut takes two bytes each from bytes 1, 3, 5, 9, 11, 13 and 15, skipping 7 and 8, where a
// full-width code has its dash. So 1234567890123456 loses 78, and 123-456 loses its seventh byte.
// In １２３＊＊４５６７ the first ＊ falls on the dash's place and the second takes the fourth box, which
// pushes ７ out.
INSTANTIATE_TEST_SUITE_P(
    Codes, PostalCode,
    ::testing::ValuesIn(std::vector<ZipRow>{
        {sj("１２３－４５６７"), {sj("１"), sj("２"), sj("３"), sj("４"), sj("５"), sj("６"), sj("７")}},
        // Seven digits in any other form print as "１０５－００１１" would.
        {sj("〒１０５－００１１"), kDigits1050011},
        {"105-0011", kDigits1050011},
        {sj("１０５００１１"), kDigits1050011},
        {sj("〒 105 0011"), kDigits1050011},
        {sj("１０５ー００１１"), kDigits1050011},
        // Anything else is cut by byte position, as ever: byte pairs of
        // half-width text, nothing from byte 9 on.
        {"123-456", {"12", "3-", "45", "", "", "", ""}},
        {"1234567890123456", {"12", "34", "56", "90", "12", "34", "56"}},
        {"12345", {"12", "34", "5", "", "", "", ""}}, // a piece on the last byte is that byte
        {"", {"", "", "", "", "", "", ""}},
        {sj("１２"), {sj("１"), sj("２"), "", "", "", "", ""}},
        {sj("１２３＊＊４５６７"), {sj("１"), sj("２"), sj("３"), sj("＊"), sj("４"), sj("５"), sj("６")}},
    }),
    test::SpelledBy<&ZipRow::code>());

// Pins the full order of steps, size changes included. The spacings in the code line all differ,
// 24 and then 2 to 7, so two swapped gap fields show up here, which equal values would hide.
TEST(AddressSide, WholePageForAFullWidthCode) {
    const PAD_TABLE pad;
    const PrintAdjustments adj = readPrintAdjustments(taroWithDistinctGaps());
    const FormState form = test::organiserForm(sj("１２３－４５６７"), sj("東京都港区１－１"), sj("株式会社ペンコ"));
    const std::string sp2(2, ' '), sp3(3, ' '), sp4(4, ' ');
    const PrintSide expected{
        14,
        {PrintStep::emptyLine(), PrintStep::emptyLine(), // LINES_TOP 1
         PrintStep::fontSize(10),
         PrintStep::line({std::string(24, ' '), sj("１"), sp2, sj("２"), sp3, sj("３"), sp4, sj("４"),
                          std::string(5, ' '), sj("５"), std::string(6, ' '), sj("６"), std::string(7, ' '), sj("７")}),
         PrintStep::fontSize(11), PrintStep::emptyLine(), PrintStep::emptyLine(),
         PrintStep::emptyLine(), // LINES_GAP 2
         PrintStep::line({sp4, sj("東京都港区１－１")}), PrintStep::emptyLine(),
         PrintStep::line({sp4, sj("株式会社ペンコ"), sj("  御中")})},
        {}};
    EXPECT_EQ(addressSide(form, adj, pad), expected);
}

using AddresseeLines = std::vector<std::vector<std::string>>; // lines after address line 1; {} = empty line
struct AddresseeRow {
    const char* name;
    std::string j1, j2, j3;
    AddresseeLines lines;
};
class Addressee : public ::testing::TestWithParam<AddresseeRow> {};

TEST_P(Addressee, LinesFollowTheLastFilledLine) {
    const AddresseeRow& c = GetParam();
    const PAD_TABLE pad;
    PROFILE_REC_T rec = taroWithDistinctGaps();
    setField(rec, "ADDR_INDENT", "0");
    const PrintSide side = addressSide(test::organiserForm("", "X", c.j1, c.j2, c.j3), readPrintAdjustments(rec), pad);
    std::vector<PrintStep> tail;
    bool after = false;
    for (const auto& s : side.steps) {
        if (after)
            tail.push_back(s);
        if (s.kind == PrintStep::Line && s.texts == std::vector<std::string>{"", "X"})
            after = true;
    }
    std::vector<PrintStep> expected{PrintStep::emptyLine()};
    for (const auto& l : c.lines)
        expected.push_back(l.empty() ? PrintStep::emptyLine() : PrintStep::line(l));
    EXPECT_EQ(tail, expected);
}

// A text of its own, with two half-width blanks in front; the vertical layout joins 御中 to the line
// with one full-width blank instead.
const std::string kOnchu = sj("  御中");

INSTANTIATE_TEST_SUITE_P(
    Fields, Addressee,
    ::testing::ValuesIn(std::vector<AddresseeRow>{
        {"line 2 only", "A", "", "", {{"", "A", kOnchu}}},
        {"all empty", "", "", "", {{"", "", kOnchu}}},
        {"lines 2 and 3", "A", "B", "", {{"", "A"}, {}, {"", "B", kOnchu}}},
        {"lines 2 to 4", "A", "B", "C", {{"", "A"}, {}, {"", "B"}, {}, {"", "C", kOnchu}}},
        {"line 3 empty keeps its place", "A", "", "C", {{"", "A"}, {}, {"", ""}, {}, {"", "C", kOnchu}}},
        {"blanks count as text", "A", " ", "", {{"", "A"}, {}, {"", " ", kOnchu}}},
        {"blank line 4 alone", "", "", " ", {{"", ""}, {}, {"", ""}, {}, {"", " ", kOnchu}}},
        {"the last line's ending decides", sj("係宛"), sj("係宛"), "", {{"", sj("係宛")}, {}, {"", sj("係"), kOnchu}}},
        {"line 4 after an empty line 3",
         sj("係宛"),
         "",
         sj("山田様"),
         {{"", sj("係宛")}, {}, {"", ""}, {}, {"", sj("山田様")}}},
    }),
    test::RowName());

// The ending of the last addressee line, as the card prints it. "" in
// printed: the line is printed without "  御中".
struct HonorificRow {
    const char* name;
    std::string line;
    std::string printed;
    // This flag alone decides whether 御中 is expected as a second text: the row for an empty line
    // has "" in printed and still expects it.
    bool onchu;
};
class Honorific : public ::testing::TestWithParam<HonorificRow> {};

TEST_P(Honorific, LastLineEndsOnce) {
    const HonorificRow& c = GetParam();
    std::vector<std::string> want{c.printed};
    if (c.onchu)
        want.push_back(kOnchu);
    EXPECT_EQ(lastAddresseeTexts(c.line), want);
}

// An ending such as 宛, 行 or ゆき is struck after a desk word such as 係, 部 or 窓口; 山田宛 and 見本銀行 stay
// whole and still get 御中. Blanks between desk and ending go too, blanks after the ending stay. A
// line ending in 様, 殿 or 御中 gets no second honorific. Matching must keep to character boundaries,
// or the bytes in the kana row would pass for 部宛.
INSTANTIATE_TEST_SUITE_P(
    Lines, Honorific,
    ::testing::ValuesIn(std::vector<HonorificRow>{
        {"kakari ate", sj("「春」係宛"), sj("「春」係"), true},
        {"blank before ate goes with it", sj("「春」係　宛"), sj("「春」係"), true},
        {"half-width blank before yuki", sj("ペンコ出版 ゆき"), sj("ペンコ出版"), true},
        {"kakari iki", sj("「春」係行"), sj("「春」係"), true},
        {"kakari iki okurigana", sj("「春」係行き"), sj("「春」係"), true},
        {"bu atete", sj("広報部宛て"), sj("広報部"), true},
        {"jimukyoku yuki", sj("キャンペーン事務局ゆき"), sj("キャンペーン事務局"), true},
        {"center and madoguchi", sj("お客様センター宛"), sj("お客様センター"), true},
        {"madoguchi", sj("受付窓口行"), sj("受付窓口"), true},
        {"ka shitsu kyoku", sj("企画課行"), sj("企画課"), true},
        {"trailing blanks stay after the struck ending", sj("「春」係宛　 "), sj("「春」係　 "), true},
        {"already onchu", sj("キャンペーン事務局 御中"), sj("キャンペーン事務局 御中"), false},
        {"onchu then blanks", sj("広報室御中　"), sj("広報室御中　"), false},
        {"sama", sj("広報部　山田太郎様"), sj("広報部　山田太郎様"), false},
        {"dono", sj("係長殿"), sj("係長殿"), false},
        {"ate inside a word", sj("宛名係"), sj("宛名係"), true},
        {"bank ends in the kanji iki", sj("見本銀行"), sj("見本銀行"), true},
        {"ate after no desk", sj("山田宛"), sj("山田宛"), true},
        {"ending alone after a blank", sj("　宛"), sj("　宛"), true},
        {"trail byte and kana are no ate", sj("ヵ蝿ｶ"), sj("ヵ蝿ｶ"), true}, // bytes 95 94 | 88 B6 read as 部宛
        {"empty", "", "", true},
        {"blanks only", " ", " ", true},
    }),
    test::RowName());

struct MarginRow {
    const char* name;
    const char* top;
    const char* gap;
    int topLines;
    int gapLines;
};
class Margins : public ::testing::TestWithParam<MarginRow> {};

// Counts by walking the list: empty lines, three steps, empty lines. A step added between margin
// and gap needs the jump of three changed too.
TEST_P(Margins, MarginAndGapFollowTheirCounts) {
    const MarginRow& c = GetParam();
    const PAD_TABLE pad;
    PROFILE_REC_T rec = taroWithDistinctGaps();
    setField(rec, "LINES_TOP", c.top);
    setField(rec, "LINES_GAP", c.gap);
    const PrintSide side = addressSide(FormState{}, readPrintAdjustments(rec), pad);
    size_t i = 0;
    int top = 0, gap = 0;
    for (; side.steps[i].kind == PrintStep::EmptyLine; ++i)
        ++top;
    i += 3; // size, code line, size
    for (; side.steps[i].kind == PrintStep::EmptyLine; ++i)
        ++gap;
    EXPECT_EQ(top, c.topLines);
    EXPECT_EQ(gap, c.gapLines);
    // An empty code prints a line of spaces only; all spacings 0 would be empty texts.
    EXPECT_EQ(side.steps[static_cast<size_t>(top) + 1].texts[0], std::string(24, ' '));
}

INSTANTIATE_TEST_SUITE_P(Counts, Margins,
                         ::testing::Values(MarginRow{"negative top", "-3", "0", 1, 1},
                                           MarginRow{"fraction top blank gap", "1.5", "    ", 2, 1},
                                           MarginRow{"gap of two", "0", "2", 1, 3}),
                         test::RowName());

// Lines of the message side, without the four margin lines, as joined texts;
// "" stands for an empty line.
std::vector<std::string> body(const PrintSide& side) {
    std::vector<std::string> out;
    for (size_t i = 0; i < side.steps.size(); ++i) {
        const PrintStep& s = side.steps[i];
        if (i < 4) {
            // Not an ASSERT, because googletest's fatal checks return without a value and do not
            // compile in a function that returns a vector.
            EXPECT_EQ(s.kind, PrintStep::EmptyLine);
            continue;
        }
        EXPECT_NE(s.kind, PrintStep::FontSize); // one size for the whole side
        // The bar marks a real print line, so a line whose texts are empty gives "|" and cannot be
        // mistaken for an empty-line step.
        std::string joined = s.kind == PrintStep::Line ? std::string("|") : std::string();
        for (const auto& t : s.texts)
            joined += t;
        out.push_back(joined);
    }
    return out;
}

struct MessageRow {
    const char* name;
    // Filled by position in the rows: prize, answer or work, remarks, the set 1 to 5, then 1 for
    // an answer or 2 for a work.
    test::MessageFields form;
    std::vector<std::string> lines;
};

std::vector<MessageRow> messageRows() {
    const PROFILE_REC_T rec = taroWithDistinctGaps();
    const std::string zip = "|" + sj("    郵便番号：") + rec.SENDER_ZIP;
    const std::string addr = "|" + sj("      住所　：") + rec.SENDER_ADDR1;
    const std::string name = "|" + sj("      氏名　：") + rec.SENDER_NAME;
    // The age is printed with its storage padding, so two blanks follow 34 before 歳.
    const std::string age = "|" + sj("      年齢　：") + "34  " + sj("歳");
    const std::string job = "|" + sj("      職業　：") + rec.SENDER_JOB;
    const std::string sex = "|" + sj("      性別  ：") + rec.SENDER_SEX;
    const std::string nation = "|" + sj("      国籍  ：") + rec.SENDER_NATION;
    const std::string tel = "|" + sj("    電話番号：") + rec.SENDER_TEL;
    const std::string ans = "|" + sj("    答え　：");
    const std::string prize = "|" + sj("    希望賞品：");
    const std::string in = "|" + sj("　　");
    // The set picks the sender lines: 2 adds sex to those of set 1, 3 adds nation as well, 4 has
    // neither of them nor job, and 5 drops age too. An answer stays one text with its breaks
    // inside, whereas a work and remarks are split at each break and indented. A break at the end
    // makes one more line, so a work of "x\r\n" gives x and a bare indent.
    return {
        {"set 1 answer",
         {"A賞", "42", "", "1", "1"},
         {ans + "42", "", prize + "A賞", zip, addr, name, age, job, tel, ""}},
        {"set 2", {"", "", "", "2", "1"}, {"", zip, addr, name, age, job, sex, tel, ""}},
        {"set 3", {"", "", "", "3", "1"}, {"", zip, addr, name, age, job, sex, nation, tel, ""}},
        {"set 4", {"", "", "", "4", "1"}, {"", zip, addr, name, age, tel, ""}},
        {"set 5", {"", "", "", "5", "1"}, {"", zip, addr, name, tel, ""}},
        {"two-line answer", {"", "a\r\nb", "", "1", "1"}, {ans + "a\r\nb", "", zip, addr, name, age, job, tel, ""}},
        {"answer ending in a break",
         {"", "a\r\n", "", "1", "1"},
         {ans + "a\r\n", "", zip, addr, name, age, job, tel, ""}},
        {"work of three lines",
         {"", "x\r\ny\r\nz", "", "1", "2"},
         {in + "x", in + "y", in + "z", "", zip, addr, name, age, job, tel, ""}},
        {"work ending in a break", {"", "x\r\n", "", "1", "2"}, {in + "x", in, "", zip, addr, name, age, job, tel, ""}},
        {"remarks with an empty line",
         {"", "", "r1\r\n\r\nr3", "5", "1"},
         {"", zip, addr, name, tel, "", in + "r1", in, in + "r3"}},
        {"remarks ending in a break", {"", "", "r\r\n", "5", "1"}, {"", zip, addr, name, tel, "", in + "r", in}},
    };
}

class MessageLines : public ::testing::TestWithParam<MessageRow> {};

TEST_P(MessageLines, ForEachFormState) {
    EXPECT_EQ(body(messageSide(GetParam().form, taroWithDistinctGaps(), 11)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(FormStates, MessageLines, ::testing::ValuesIn(messageRows()), test::RowName());

TEST(MessageSide, StartsWithFontAddr) { EXPECT_EQ(messageSide({}, taroWithDistinctGaps(), 9).initialFontSize, 9); }

struct ContinuationRow {
    const char* name;
    const char* addr2;
    const char* addr3;
    bool line2;
    bool line3;
};
class ContinuationLines : public ::testing::TestWithParam<ContinuationRow> {};

TEST_P(ContinuationLines, ArePrintedByTheirFirstByte) {
    const ContinuationRow& c = GetParam();
    PROFILE_REC_T rec = taroWithDistinctGaps();
    setField(rec, "SENDER_ADDR2", c.addr2);
    setField(rec, "SENDER_ADDR3", c.addr3);
    std::vector<std::string> expected, got;
    if (c.line2)
        expected.push_back(rec.SENDER_ADDR2);
    if (c.line3)
        expected.push_back(rec.SENDER_ADDR3);
    // A continuation line has 14 spaces as its first text where other lines have a label. Expected
    // texts come from the record, so they match in stored form, padding included.
    for (const auto& s : messageSide({}, rec, 11).steps)
        if (s.kind == PrintStep::Line && s.texts[0] == std::string(14, ' '))
            got.push_back(s.texts[1]);
    EXPECT_EQ(got, expected);
}

// A line prints if its stored text sorts after &H20 for SENDER_ADDR2 or $H20 for SENDER_ADDR3. In
// hexadecimal # is 23, $ 24, % 25 and & 26, so %x passes in the second field and not in the first.
// On an equal first byte the next one decides: &1 fails against &H20 because 1 sorts before H.
// Bytes compare unsigned, or 82 A0 would sort below both.
INSTANTIATE_TEST_SUITE_P(Fields, ContinuationLines,
                         ::testing::ValuesIn(std::vector<ContinuationRow>{
                             {"blanks sort before both", "", "", false, false},
                             {"letters are printed", "B101", "C", true, true},
                             {"percent sorts between dollar and amp", "%x", "%x", false, true},
                             {"amp then a digit", "&1", "&1", false, true},
                             {"amp then a letter after H", "&x", "&x", true, true},
                             {"the compared texts themselves, padded, sort after", "&H20", "$H20", true, true},
                             {"hash sorts before both", "#1", "#1", false, false},
                             {"a double-byte character or a digit is printed", "\x82\xa0", "1", true, true},
                         }),
                         test::RowName());

} // namespace
} // namespace penko
