/*
 * Checks the cutting of a CR LF text into entries, where a head line begins a new one and a cut
 * gives the entry, the line reached, an end flag and a byte offset. Tables of fixed cases come
 * first: isHeadLine on single lines, then the first cut and later steps on small texts. Two tests
 * go to the edge of the 16-bit line number. The last compares both cutters with walkByLineNumbers
 * and lineOffset, which work out the same answers by plain counting. A walk goes on from the line
 * the last cut reached, so line and offset must name the same place.
 */
#include <gtest/gtest.h>
#include <random>

#include "common/codec.h"
#include "common/sjis.h"
#include "datafiles/entry_cutter.h"
#include "support/fake_platform.h"
#include "support/named_rows.h"
#include "support/printers.h"

namespace penko {
namespace {

using test::crlfJoin;

const std::string kStar = "\x81\x99"; // ☆

// The entry text as the form shows it: CR LF before every line.
std::string entry(const std::vector<std::string>& lines) {
    // The break goes before each line, not after it, so an entry of one empty line is "\r\n" while
    // an entry of no lines is "". Rows below depend on that difference.
    std::string out;
    for (const auto& l : lines)
        out += "\r\n" + l;
    return out;
}

struct HeadRow {
    std::string line;
    bool head;
};
class HeadLine : public ::testing::TestWithParam<HeadRow> {};

// A head line needs its mark at byte 0: the two bytes of the star, or three equal signs or pluses
// in a row. What follows the mark does not matter, so "=====" counts, while "==a===" fails at its
// third byte.
TEST_P(HeadLine, MarksAtTheVeryStartOnly) { EXPECT_EQ(isHeadLine(GetParam().line), GetParam().head); }

INSTANTIATE_TEST_SUITE_P(Lines, HeadLine,
                         ::testing::ValuesIn(std::vector<HeadRow>{
                             {kStar, true},
                             {kStar + "第1回", true},
                             {"===", true},
                             {"=====", true},
                             {"+++", true},
                             {"+++ entry", true},
                             {"", false},
                             {" " + kStar, false},
                             {"==", false},
                             {"==a===", false},
                             {"++", false},
                             {"+=+", false},
                             {"\x81\x9a", false},     // ★, the black star
                             {sj("＝＝＝"), false},   // full-width equals signs
                             {"\x81", false},         // a lone lead byte
                             {"\x99\x81\x99", false}, // ☆'s bytes not at a character start
                         }),
                         test::SpelledBy<&HeadRow::line>());

// First is the cut made on loading, which drops empty lines. Step is the cut made by the next and
// top buttons, which keeps them.
enum class Walk { First, Step };

// One cut and its full result. The start line counts from 1, line is where the walk stopped and so
// where the next step would begin, and end is 1 when the walk reached the last counted line.
struct CutRow {
    const char* name;
    std::string text;
    Walk walk;
    int16_t start;
    std::string entryText;
    int16_t line;
    int16_t end;
};

std::vector<CutRow> cutRows() {
    // Six counted lines: a star head line, text, an empty line, an "===" head
    // line, text, and the empty line after the final break.
    const std::string six = crlfJoin({kStar + "A", "b", "", "===C", "d"});
    const std::string noHead = crlfJoin({"x", "", "y"});
    // Without the final break the count is 4 and "d" is the last line itself. The walk stops on
    // reaching the last line before adding it, so "d" is missing from the second entry.
    const std::string noFinalBreak = crlfJoin({kStar + "a", "b", kStar + "c", "d"}, false);
    const std::string headOnLastLine = crlfJoin({"x", "", "+++z"}, false);
    const std::string emptyFirst = crlfJoin({"", "", kStar + "a", "b"});
    const std::string headAfterHead = crlfJoin({kStar + "a", kStar + "b", "===", "c"});
    return {
        {"six lines: load drops the empty line 3", six, Walk::First, 1, entry({kStar + "A", "b"}), 4, 0},
        {"six lines: next shows lines 4 and 5 and reaches the end", six, Walk::Step, 4, entry({"===C", "d"}), 6, 1},
        {"six lines: next after the end message shows the last line alone", six, Walk::Step, 6, entry({""}), 7, 1},
        {"six lines: top keeps the empty line 3", six, Walk::Step, 1, entry({kStar + "A", "b", ""}), 4, 0},
        {"no head line: one entry, end at once", noHead, Walk::First, 1, entry({"x", "y"}), 4, 1},
        {"no head line, stepped: empty lines kept", noHead, Walk::Step, 1, entry({"x", "", "y"}), 4, 1},
        {"one line without a break", "abc", Walk::First, 1, entry({"abc"}), 2, 1},
        {"one line without a break, stepped", "abc", Walk::Step, 1, entry({"abc"}), 2, 1},
        {"no final break: first entry", noFinalBreak, Walk::First, 1, entry({kStar + "a", "b"}), 3, 0},
        {"no final break: the last line is left out", noFinalBreak, Walk::Step, 3, entry({kStar + "c"}), 4, 1},
        {"no final break: the last line alone after the end", noFinalBreak, Walk::Step, 4, entry({"d"}), 5, 1},
        {"head line on the last line: load keeps the end", headOnLastLine, Walk::First, 1, entry({"x"}), 3, 1},
        {"head line on the last line: stepping clears it", headOnLastLine, Walk::Step, 1, entry({"x", ""}), 3, 0},
        {"head line at the start of the walk is taken", headOnLastLine, Walk::Step, 3, entry({"+++z"}), 4, 1},
        {"only empty lines before a head line: empty entry", emptyFirst, Walk::First, 1, "", 3, 0},
        {"the same stepped from the top", emptyFirst, Walk::Step, 1, entry({"", ""}), 3, 0},
        {"empty text", "", Walk::First, 1, "", 2, 1},
        {"empty text, stepped", "", Walk::Step, 1, entry({""}), 2, 1},
        {"a single break", "\r\n", Walk::First, 1, "", 2, 1},
        {"a lone LF is no break here", "a\nb", Walk::First, 1, entry({"a\nb"}), 2, 1},
        {"far beyond the count", "a\r\n", Walk::Step, 5, entry({""}), 6, 1},
        {"line 1 is part of the first entry although it is a head line", headAfterHead, Walk::First, 1,
         entry({kStar + "a"}), 2, 0},
        {"an entry of one head line", headAfterHead, Walk::Step, 2, entry({kStar + "b"}), 3, 0},
        {"the last entry after two head lines", headAfterHead, Walk::Step, 3, entry({"===", "c"}), 5, 1},
    };
}

class EntryCuts : public ::testing::TestWithParam<CutRow> {};

TEST_P(EntryCuts, GiveTheEntryTheLineReachedAndTheEndFlag) {
    const CutRow& c = GetParam();
    // Both cutters are called without an offset here, so the start line has to be found by
    // counting.
    EntryCut cut = c.walk == Walk::First ? cutFirstEntry(c.text, c.start) : stepEntry(c.text, c.start);
    EXPECT_EQ(test::shown(cut.text), test::shown(c.entryText));
    EXPECT_EQ(cut.line, c.line);
    EXPECT_EQ(cut.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(Texts, EntryCuts, ::testing::ValuesIn(cutRows()), test::RowName());

TEST(EntryCutter, LargestTextsStayInRange) {
    // 16000 breaks: the most a 32000-byte file can hold, 16001 lines.
    std::string crlf;
    for (int i = 0; i < 16000; ++i)
        crlf += "\r\n";
    EntryCut first = cutFirstEntry(crlf, 1);
    EXPECT_EQ(first.text, "");
    EXPECT_EQ(first.line, 16001);
    EXPECT_EQ(first.end, 1);
    EntryCut top = stepEntry(crlf, 1);
    EXPECT_EQ(top.text, crlf);
    EXPECT_EQ(top.line, 16001);
    EXPECT_EQ(top.end, 1);

    // Stepping on beyond the end forever holds at the top of the 16-bit range.
    EntryCut last = stepEntry("a\r\nb", INT16_MAX);
    // The start lies past the two lines of the text, so one empty line is shown. The next number
    // would be 32768, which int16_t cannot hold, so the line stays at 32767.
    EXPECT_EQ(last.text, entry({""}));
    EXPECT_EQ(last.line, INT16_MAX);
    EXPECT_EQ(last.end, 1);
}

// A walk that passes line 32767 holds its number there; the offset must name
// that same line, or the next step from the remembered offset starts elsewhere.
TEST(EntryCutter, LineAndOffsetAgreeAtTheTopOfTheRange) {
    std::string empties;
    for (int i = 0; i < 33000; ++i)
        empties += "\r\n";
    const std::string headAfterTop = empties + kStar + "a\r\nb";
    const size_t topStart = 2 * (INT16_MAX - 1); // every line before it is empty
    const struct {
        const char* what;
        EntryCut cut;
    } cases[] = {
        {"load to the end", cutFirstEntry(empties, 1)},
        {"step to the end", stepEntry(empties, 1)},
        {"load to a head line", cutFirstEntry(headAfterTop, 1)},
        {"step to a head line", stepEntry(headAfterTop, 1)},
        {"step from a line far below the top", stepEntry(headAfterTop, 30000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cut.line, INT16_MAX);
        EXPECT_EQ(c.cut.offset, topStart);
    }
    const EntryCut counted = stepEntry(headAfterTop, INT16_MAX);
    const EntryCut hinted = stepEntry(headAfterTop, INT16_MAX, cases[3].cut.offset);
    EXPECT_EQ(hinted, counted);
}

// The walk as the procedures describe it, line by line through lineAt and
// lineCount: the cursor must give the very same answers.
EntryCut walkByLineNumbers(std::string_view text, int start, bool first) {
    // Only text, line and end are filled in here; the caller adds the offset. The line number is
    // not held at 32767 either, so this walk suits short texts only.
    EntryCut cut;
    const int count = static_cast<int>(lineCount(text));
    int n = start;
    // The start may be 0 or negative, and the cast to size_t would turn that into a huge line
    // number. Such lines count as empty instead.
    auto line = [&](int k) { return k < 1 ? std::string_view{} : lineAt(text, static_cast<size_t>(k)); };
    for (;;) {
        // The line is added before any test for stopping, so a step gives at least one line even
        // from the last line or beyond it.
        if (!first || !line(n).empty())
            cut.text += "\r\n" + std::string(line(n));
        ++n;
        bool stop = false;
        if (n >= count) {
            cut.end = 1;
            stop = true;
        }
        // This test comes after the end test on purpose. When the last line is a head line, a step
        // must clear the flag just set, so that the head line still gets its own entry.
        if (isHeadLine(line(n))) {
            if (!first)
                cut.end = 0;
            stop = true;
        }
        if (stop)
            break;
    }
    cut.line = static_cast<int16_t>(n);
    return cut;
}

// Where line n starts, from the lines themselves; npos outside 1..count.
size_t lineOffset(std::string_view text, int n) {
    if (n < 1 || static_cast<size_t>(n) > lineCount(text))
        return std::string_view::npos;
    size_t offset = 0;
    for (int k = 1; k < n; ++k)
        offset += lineAt(text, static_cast<size_t>(k)).size() + 2;
    return offset;
}

TEST(EntryCutter, AgreesWithTheLineByLineWalkOnRandomTexts) {
    // The CR LF is listed three times to get many short lines. Lone CR, LF, lead and trail bytes
    // are there to form near misses, and "\x81" followed by "\x99" makes a star by chance.
    const std::vector<std::string> pieces = {
        "\r\n", "\r\n", "\r\n", "a", kStar, "===", "+++", "==", "=", "+", "\n", "\r", " ", "\x81", "\x99", sj("答")};
    std::mt19937 rng(20240601);
    auto check = [&](const std::string& text, int start) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(text) << " start " << start);
        for (bool first : {true, false}) {
            EntryCut want = walkByLineNumbers(text, start, first);
            want.offset = lineOffset(text, want.line);
            EntryCut got =
                first ? cutFirstEntry(text, static_cast<int16_t>(start)) : stepEntry(text, static_cast<int16_t>(start));
            // A failed ASSERT leaves only this lambda; the loops around it go on with the next
            // text. The trace above names the text and start line that failed.
            ASSERT_EQ(got, want);
        }
        // Stepping from a remembered offset gives the same cut as counting.
        if (start >= 1) {
            EntryCut counted = stepEntry(text, static_cast<int16_t>(start));
            // For starts past the last line lineOffset gives npos, so that value is tried as the
            // remembered offset too.
            EntryCut hinted = stepEntry(text, static_cast<int16_t>(start), lineOffset(text, start));
            ASSERT_EQ(hinted, counted);
        }
    };
    auto randomText = [&](int maxPieces) {
        std::string text;
        const int length = static_cast<int>(rng() % static_cast<unsigned>(maxPieces));
        for (int i = 0; i < length; ++i)
            text += pieces[rng() % pieces.size()];
        return text;
    };
    // Short texts from every start line.
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomText(24);
        const int count = static_cast<int>(lineCount(text));
        // Starts of -1 and 0 and two lines past the end are included, so that starting outside the
        // text is compared as well.
        for (int start = -1; start <= count + 2; ++start)
            check(text, start);
    }
    // Texts of a few hundred bytes, so the seek goes over whole blocks.
    for (int round = 0; round < 300; ++round) {
        const std::string text = randomText(240);
        const int count = static_cast<int>(lineCount(text));
        for (int k = 0; k < 12; ++k)
            check(text, 1 + static_cast<int>(rng() % static_cast<unsigned>(count + 2)));
    }
}

} // namespace
} // namespace penko
