/*
 * Checks how readProfileItems turns the bytes of a profile into the 24 fixed-width fields of a
 * PROFILE_REC_T. Several tests start from lines holding v1 to v24, so a field's value tells which
 * line it came from and a shift shows up. Each parameterized row edits those lines, which are then
 * joined, read and handed to the row's check with the padding removed. The remaining tests cover
 * the round trip, line ends, short input and arbitrary bytes, and watch the item count the reader
 * gives back through its second argument.
 */
#include <functional>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/sjis.h"
#include "profile/profile.h"
#include "support/fake_platform.h"
#include "support/named_rows.h"

namespace penko {
namespace {

using test::crlfJoin;

// Index and number differ by one: lines[2] is "v3" and lines[23] is "v24". The expectations on
// shifted items count on this.
std::vector<std::string> twentyFourLines() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 24; ++i)
        lines.push_back("v" + std::to_string(i));
    return lines;
}

// The value of each field with its padding taken off, for compact expectations.
std::vector<std::string> trimmed(const PROFILE_REC_T& rec) {
    std::vector<std::string> out;
    for (const auto& f : PROFILE_REC_T::fields) {
        std::string v = rec.*f.member;
        // Checked before the blanks go, because afterwards a field not filled to its width would
        // look the same as a correct one.
        EXPECT_EQ(v.size(), f.width) << f.name;
        while (!v.empty() && v.back() == ' ')
            v.pop_back();
        out.push_back(v);
    }
    return out;
}

TEST(ProfileReader, TwentyFourPaddedLinesReadBackIntoTheSameRecord) {
    PROFILE_REC_T original;
    std::vector<std::string> lines;
    int n = 0;
    for (const auto& f : PROFILE_REC_T::fields) {
        // Indexes 0, 3, 6 and so on get two-byte characters and the others their own number, so
        // neighbouring fields differ and a swap between them would show.
        std::string v = (n % 3 == 0) ? sj("山田") : std::to_string(n);
        original.*f.member = fixedWidth(v, f.width);
        lines.push_back(original.*f.member);
        ++n;
    }
    size_t items = 0;
    PROFILE_REC_T rec = readProfileItems(crlfJoin(lines), items);
    EXPECT_EQ(items, 24u);
    EXPECT_EQ(rec.bytes(), original.bytes());
    EXPECT_EQ(rec.bytes().size(), 278u);
}

struct ItemRuleRow {
    // The edit runs on the 24 lines before they are joined; the check gets the fields after
    // reading, indexed from 0 like the lines.
    const char* name;
    std::function<void(std::vector<std::string>&)> edit;
    std::function<void(const std::vector<std::string>&)> check;
};
class ItemRules : public ::testing::TestWithParam<ItemRuleRow> {};

TEST_P(ItemRules, SplitTheLinesIntoTheFields) {
    auto lines = twentyFourLines();
    GetParam().edit(lines);
    size_t items = 0;
    PROFILE_REC_T rec = readProfileItems(crlfJoin(lines), items);
    // Holds for every row: an edit may add items or empty some, but must leave at least 24 to
    // read.
    EXPECT_EQ(items, 24u);
    GetParam().check(trimmed(rec));
}

INSTANTIATE_TEST_SUITE_P(Lines, ItemRules,
                         ::testing::ValuesIn(std::vector<ItemRuleRow>{
                             {"comma splits and shifts later items", [](auto& l) { l[2] = "Tokyo 1-2,  Penko Bldg"; },
                              [](const auto& f) {
                                  EXPECT_EQ(f[2], "Tokyo 1-2");
                                  EXPECT_EQ(f[3], "Penko Bldg");
                                  EXPECT_EQ(f[4], "v4");
                                  EXPECT_EQ(f[23], "v23"); // the last line is not read
                              }},
                             {"colon splits too", [](auto& l) { l[5] = "10:30"; },
                              [](const auto& f) {
                                  EXPECT_EQ(f[5], "10");
                                  EXPECT_EQ(f[6], "30");
                              }},
                             {"quotes keep commas and colons", [](auto& l) { l[0] = "  \"Yamada, Hanako: Ms\""; },
                              [](const auto& f) {
                                  EXPECT_EQ(f[0], "Yamada, Hanako: Ms");
                                  EXPECT_EQ(f[1], "v2");
                              }},
                             {"text after a closing quote is dropped, not shifted", [](auto& l) { l[0] = "\"ab\"cd"; },
                              [](const auto& f) {
                                  EXPECT_EQ(f[0], "ab");
                                  EXPECT_EQ(f[1], "v2");
                              }},
                             {"leading and trailing blanks dropped", [](auto& l) { l[8] = "   clerk   "; },
                              [](const auto& f) { EXPECT_EQ(f[8], "clerk"); }},
                             {"empty and blank lines are empty items",
                              [](auto& l) {
                                  l[3] = "";
                                  l[4] = "     ";
                              },
                              [](const auto& f) {
                                  EXPECT_EQ(f[3], "");
                                  EXPECT_EQ(f[4], "");
                                  EXPECT_EQ(f[5], "v6");
                              }},
                             {"overlong item cut by bytes",
                              [](auto& l) {
                                  l[0] = std::string(50, 'x');
                                  l[6] = sj("女性");
                              },
                              [](const auto& f) {
                                  // Field 0 is 40 bytes wide, so 10 of the 50 are lost. Field 6
                                  // has 2 bytes, room for one of the two Shift-JIS characters.
                                  EXPECT_EQ(f[0], std::string(40, 'x'));
                                  EXPECT_EQ(f[6], sj("女"));
                              }},
                             {"comma or colon at a line's end leaves an empty item",
                              [](auto& l) {
                                  l[1] = "123-4567,";
                                  l[5] = "10:";
                              },
                              [](const auto& f) {
                                  EXPECT_EQ(f[1], "123-4567");
                                  EXPECT_EQ(f[2], "");
                                  EXPECT_EQ(f[3], "v3");
                                  EXPECT_EQ(f[6], "10");
                                  EXPECT_EQ(f[7], "");
                                  EXPECT_EQ(f[8], "v7");
                              }},
                         }),
                         test::RowName());

TEST(ProfileReader, LineEndsAndShortFiles) {
    size_t items = 0;
    auto lines = twentyFourLines();
    std::string lf;
    for (const auto& l : lines)
        lf += l + "\n";
    EXPECT_EQ(trimmed(readProfileItems(lf, items))[23], "v24");
    EXPECT_EQ(items, 24u);

    // No final line break still gives the last item.
    EXPECT_EQ(trimmed(readProfileItems(crlfJoin(lines, false), items))[23], "v24");
    EXPECT_EQ(items, 24u);

    // With too little input the reader still returns; the count is what tells the caller that
    // items are missing.
    lines.resize(23);
    readProfileItems(crlfJoin(lines), items);
    EXPECT_EQ(items, 23u);
    readProfileItems("", items);
    EXPECT_EQ(items, 0u);
    // An unclosed quote swallows the rest of the file: one item, never a hang.
    readProfileItems("\"abc\r\ndef\r\n", items);
    EXPECT_EQ(items, 1u);
}

TEST(ProfileReader, BinaryBytesAreReadAsItemsLikeAnyOther) {
    // Every byte value, NUL and 0x1A included, many times over: plenty of
    // separators, so all 24 items are there and none stops the reading early.
    std::string junk;
    // 7919 is odd, so i * 7919 runs through all 256 byte values in every 256 steps; 4096 steps
    // give each value 16 times, in the same order on every run.
    for (int i = 0; i < 4096; ++i)
        junk.push_back(static_cast<char>((i * 7919) & 0xFF));
    size_t items = 0;
    PROFILE_REC_T rec = readProfileItems(junk, items);
    EXPECT_EQ(items, 24u);
    // A NUL must reach the record as data; handling the text as a C string would lose it.
    EXPECT_NE(rec.bytes().find('\0'), std::string::npos);
}

} // namespace
} // namespace penko
