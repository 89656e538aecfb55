// The shared cell layout and the postal-code boxes, on round font measures
// so every expected position can be worked out by hand.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "print_fixture.h"
#include "printing/card_reach.h"
#include "printing/zip_boxes.h"
#include "support/fake_platform.h"
#include "support/form_values.h"

namespace penko {
namespace {

// At size s: ascent 16s, line height 20s (one point per twip of em), advance 10s.
FontMeasures roundMeasures(int points) { return {16.0 * points, 20.0 * points, 10.0 * points}; }
// Ink over the whole cell, from its top to its foot; blanks leave none.
std::optional<InkBox> cellInk(const std::string& text, int points) {
    if (text == sj("　"))
        return std::nullopt;
    return InkBox{0, -16.0 * points, 10.0 * points * static_cast<double>(text.size()), 4.0 * points};
}

TEST(CellSurface, EachCharacterStandsAtItsByteOffsetAndCrLfContinuesOneLineLower) {
    CellSurface s(roundMeasures);
    s.setUnitTwips();
    s.setFontSize(10);
    s.startDocument("PENKO");
    s.startPage();
    s.printEmptyLine();
    s.printLine({"a ", sj("漢"), "b\r\nc"});
    s.setFontSize(20);
    s.printLine({sj("　x")}); // a full-width space still takes its two cells
    s.endPage();
    s.endDocument();

    struct Want {
        const char* utf8;
        int points;
        double left, top;
        int width, line, piece;
    };
    const Want want[] = {
        {"a", 10, 0, 200, 1, 0, 0}, {"漢", 10, 200, 200, 2, 0, 1}, {"b", 10, 400, 200, 1, 0, 2},
        {"c", 10, 0, 400, 1, 0, 2}, {"　", 20, 0, 600, 2, 1, 0},   {"x", 20, 400, 600, 1, 1, 0},
    };
    ASSERT_EQ(s.cells().size(), std::size(want));
    EXPECT_EQ(s.documentName(), "PENKO");
    EXPECT_EQ(s.pages(), 1);
    for (size_t i = 0; i < std::size(want); ++i) {
        const PlacedCell& c = s.cells()[i];
        SCOPED_TRACE(want[i].utf8);
        EXPECT_EQ(c.text, sj(want[i].utf8));
        EXPECT_EQ(c.points, want[i].points);
        EXPECT_DOUBLE_EQ(c.left, want[i].left);
        EXPECT_DOUBLE_EQ(c.top, want[i].top);
        EXPECT_DOUBLE_EQ(c.baseline, want[i].top + 16.0 * want[i].points);
        EXPECT_EQ(c.widthCells, want[i].width);
        EXPECT_EQ(c.line, want[i].line);
        EXPECT_EQ(c.piece, want[i].piece);
    }
}

TEST(ZipBoxes, DigitBoxesFollowTheAdjustmentsAndThePrintableOrigin) {
    const PROFILE_REC_T rec =
        test::taroWithDistinctGaps(); // FONT_TOP 14, FONT_ZIP 10, LINES_TOP 1, indent 24, gaps 2..7
    const PrintAdjustments adj = readPrintAdjustments(rec);
    const PAD_TABLE pad;
    const PointMm origin{3.0, 4.5};
    const double w = twipsToMm(100), h = twipsToMm(200), top = origin.y + twipsToMm(2 * 280);

    const ZipGlyphBoxes full = zipDigitBoxes(addressSide(test::organiserForm(sj("１０２－８５７８")), adj, pad),
                                             roundMeasures, cellInk, origin);
    const int before[] = {24, 2, 3, 4, 5, 6, 7};
    int cells = 0;
    for (size_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k + 1);
        cells += before[k];
        ASSERT_TRUE(full[k]);
        EXPECT_NEAR(full[k]->left, origin.x + cells * w, 1e-9);
        EXPECT_NEAR(full[k]->top, top, 1e-9);
        EXPECT_NEAR(full[k]->width, 2 * w, 1e-9);
        EXPECT_NEAR(full[k]->height, h, 1e-9);
        cells += 2;
    }

    // Half-width text that is no seven-digit code: byte pairs "12", "3-",
    // "45" are digits 1 to 3; a pair of two characters covers both cells;
    // nothing is left for digits 4 to 7.
    const ZipGlyphBoxes half =
        zipDigitBoxes(addressSide(test::organiserForm("123-45"), adj, pad), roundMeasures, cellInk, origin);
    ASSERT_TRUE(half[2]);
    EXPECT_NEAR(half[2]->left, origin.x + (24 + 2 + 2 + 2 + 3) * w, 1e-9);
    EXPECT_NEAR(half[2]->width, 2 * w, 1e-9);
    for (size_t k = 3; k < 7; ++k)
        EXPECT_FALSE(half[k]) << k + 1;
}

// A digit is judged by its ink, not its cell: the ink sits inside the cell.
TEST(ZipBoxes, ADigitsBoxIsItsInk) {
    const PrintAdjustments adj = readPrintAdjustments(test::taroWithDistinctGaps());
    const PAD_TABLE pad;
    const GlyphInkFn inset = [](const std::string&, int points) {
        return std::optional<InkBox>(InkBox{3.0 * points, -12.0 * points, 17.0 * points, -1.0 * points});
    };
    const ZipGlyphBoxes cells =
        zipDigitBoxes(addressSide(test::organiserForm(sj("１０２－８５７８")), adj, pad), roundMeasures, cellInk, {});
    const ZipGlyphBoxes ink =
        zipDigitBoxes(addressSide(test::organiserForm(sj("１０２－８５７８")), adj, pad), roundMeasures, inset, {});
    for (size_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k + 1);
        ASSERT_TRUE(cells[k] && ink[k]);
        EXPECT_NEAR(ink[k]->left - cells[k]->left, twipsToMm(30), 1e-9);
        EXPECT_NEAR(ink[k]->width, twipsToMm(140), 1e-9);
        EXPECT_NEAR(ink[k]->top - cells[k]->top, twipsToMm(40), 1e-9); // ascent 160, ink from 120 above the baseline
        EXPECT_NEAR(ink[k]->height, twipsToMm(110), 1e-9);
    }
}

// Which printed lines run past what the printer reaches, named as the
// question before a print names them.
TEST(CardReach, LinesPastTheReachAreNamedWithTheirWorstOverrun) {
    // 10 points: a half-width cell is 100 twips wide, a line 200 twips high,
    // ink from 160 above the baseline down to 40 below it.
    const double cell = twipsToMm(100), line = twipsToMm(200);
    const auto layout = [](const std::vector<std::vector<std::string>>& lines) {
        CellSurface s(roundMeasures);
        s.setFontSize(10);
        s.startDocument("PENKO");
        s.startPage();
        for (const auto& l : lines)
            s.printLine(l);
        return s.cells();
    };
    struct Row {
        const char* name;
        std::vector<std::vector<std::string>> lines;
        RectMm reach;
        std::vector<const char*> reasons;
    };
    const std::string indent = sj("　　");
    const Row rows[] = {
        {"every ink inside", {{"abc"}, {"de"}}, {0, 0, 3 * cell, 2 * line}, {}},
        {"a foot exactly at the reach's foot", {{"abc"}}, {0, 0, 10, line}, {}},
        {"0.02 mm past the foot",
         {{"abc"}},
         {0, 0, 10, line - 0.02},
         {"1 行目（abc）が はがきの印字できる範囲に入りません（下へ 0.1 mm）。"}},
        {"a full-width indent past the left edge loses nothing", {{indent, "ab"}}, {2 * cell, 0, 20, 20}, {}},
        {"two cells of one line count once, by the worst",
         {{"ab"}, {"cdefgh"}},
         {0, 0, 4 * cell, 10},
         {"2 行目（cde…）が はがきの印字できる範囲に入りません（右へ 3.6 mm）。"}},
        {"a line past two edges",
         {{sj("東京都千代田区")}},
         {0.5, 0.5, 5 * cell, 10},
         {"1 行目（東京都…）が はがきの印字できる範囲に入りません（右へ 15.4 mm、左へ 0.5 mm、上へ 0.5 mm）。"}},
        {"a CR LF inside a text starts a line of its own",
         {{"ab\r\nabcdef"}},
         {0, 0, 3 * cell, 20},
         {"2 行目（abc…）が はがきの印字できる範囲に入りません（右へ 5.3 mm）。"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> got;
        for (const LineBeyond& l : linesBeyond(layout(r.lines), cellInk, {}, r.reach))
            got.push_back(lineBeyondReason(l));
        std::vector<std::string> want;
        for (const char* w : r.reasons)
            want.push_back(sj(w));
        EXPECT_EQ(got, want);
    }
}

// The lengths a question names read alike under every locale, one that
// writes a decimal comma included (made for the test with localedef, as no
// PENKO desktop has one installed; skipped where localedef cannot).
TEST(CardReach, LengthsReadWithAPointUnderEveryLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const auto expectPoints = [] {
        EXPECT_EQ(tenthsMmText(1.46), "1.5");
        EXPECT_EQ(tenthsMmText(0.01), "0.1") << "a loss never reads 0.0";
        EXPECT_EQ(tenthsMmText(15.4), "15.4");
    };
    for (const char* name : {"C.UTF-8", "ja_JP.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name << " is not installed";
        expectPoints();
    }
    std::setlocale(LC_ALL, saved.c_str());

    // glibc reads only LOCPATH's locales while it is set.
    test::TempFolder locales;
    const std::string made = (locales / "de_DE.utf8").string();
    if (std::system(("localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "localedef could not make de_DE.UTF-8";
    const char* before = std::getenv("LOCPATH");
    const std::string keptPath = before ? before : "";
    setenv("LOCPATH", locales.path().c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        SCOPED_TRACE("de_DE.UTF-8");
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        EXPECT_STREQ(buf, "1,5") << "the made locale writes no comma: the test shows nothing";
        expectPoints();
    } else {
        ADD_FAILURE() << "de_DE.UTF-8 was made but does not load";
    }
    std::setlocale(LC_ALL, saved.c_str());
    if (before)
        setenv("LOCPATH", keptPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
}

// Where the printer reaches: its printable area moved by its offset, cut to the card.
TEST(CardReach, TheReachIsThePrintableAreaMovedByTheOffset) {
    PrintTarget t;
    t.left = 4.2;
    t.top = 6.35;
    t.width = 91.6;
    t.height = 135.3;
    EXPECT_EQ(printerReach(t), (RectMm{4.2, 6.35, 91.6, 135.3}));
    t.offsetRight = 2;
    t.offsetDown = -1;
    const RectMm r = printerReach(t);
    EXPECT_NEAR(r.left, 6.2, 1e-9);
    EXPECT_NEAR(r.top, 5.35, 1e-9);
    EXPECT_NEAR(r.right(), 97.8, 1e-9);
    EXPECT_NEAR(r.bottom(), 140.65, 1e-9);
    EXPECT_EQ(cellOrigin(t), (PointMm{4.2, 6.35})) << "the print is moved back: the text lands as meant";
    t.left = t.top = 0;
    t.width = 100;
    t.height = 148;
    EXPECT_EQ(printerReach(t), (RectMm{2, 0, 98, 147})) << "never beyond the card";
}

TEST(ZipBoxes, EachMissIsNamedWithItsDirectionAndSize) {
    // Every glyph 4.0 x 6.0 mm, 0.5 mm right of and 1.0 mm below its box's
    // corner; digit 3 moved by (dx, dy) or not printed at all.
    struct Case {
        double dx, dy;
        bool printed;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {0, 0, true, {"7桁とも枠の中に収まっています"}},
        {2.4, 0, true, {"3桁目: 右へ 1.2 mm はみ出し"}},
        {-0.54, 0, true, {"3桁目: 左へ 0.1 mm はみ出し"}}, // 0.04 mm still reads as a miss
        {0, -1.5, true, {"3桁目: 上へ 0.5 mm はみ出し"}},
        {2.4, 2.3, true, {"3桁目: 右へ 1.2 mm、下へ 1.3 mm はみ出し"}},
        {0, 0, false, {"3桁目: 印字なし"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        ZipGlyphBoxes g;
        for (size_t i = 0; i < 7; ++i)
            g[i] = RectMm{kZipBoxes[i].left + 0.5, kZipBoxes[i].top + 1.0, 4.0, 6.0};
        g[2]->left += c.dx;
        g[2]->top += c.dy;
        if (!c.printed)
            g[2].reset();
        const auto checks = checkZipBoxes(g);
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(checks[i].inside(), i != 2 || (c.dx == 0 && c.dy == 0 && c.printed)) << i + 1;
        std::vector<std::string> want;
        for (const char* l : c.lines)
            want.push_back(sj(l));
        EXPECT_EQ(zipCheckLines(checks), want);
    }
}

} // namespace
} // namespace penko
