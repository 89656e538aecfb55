// The card picture the preview and the fit draw: which pages count as the
// postcard, the lines the card cannot hold, and a printer offset moving what
// the printer reaches while the print, moved back, keeps the text in place.
#include <gtest/gtest.h>

#include "print_fixture.h"
#include "printing/card_picture.h"
#include "support/form_values.h"
#include "support/named_rows.h"

namespace penko {
namespace {

// At size s: ascent 16s, line height 20s, advance 10s (twips).
FontMeasures roundMeasures(int points) { return {16.0 * points, 20.0 * points, 10.0 * points}; }

// Ink over the cell above the baseline; blanks leave none.
std::optional<InkBox> roundInk(const std::string& text, int points) {
    if (text == sj("　"))
        return std::nullopt;
    return InkBox{0, -16.0 * points, 10.0 * points * static_cast<double>(text.size()), 0};
}

PrintTarget roundTarget(RectMm printable, PointMm offset = {}) {
    PrintTarget t;
    t.left = printable.left;
    t.top = printable.top;
    t.width = printable.width;
    t.height = printable.height;
    t.offsetRight = offset.x;
    t.offsetDown = offset.y;
    t.measure = roundMeasures;
    t.ink = roundInk;
    return t;
}

const RectMm kCard{0, 0, kCardWidthMm, kCardHeightMm};

struct PostcardRow {
    const char* name;
    double width, height;
    bool postcard;
};

void PrintTo(const PostcardRow& row, std::ostream* os) { *os << row.name; }

class Postcard : public ::testing::TestWithParam<PostcardRow> {};

TEST_P(Postcard, IsOneHundredByOneFortyEightWithinHalfAMillimetrePortrait) {
    const PostcardRow& row = GetParam();
    EXPECT_EQ(isPostcard({0, 0, row.width, row.height}), row.postcard);
}

INSTANTIATE_TEST_SUITE_P(Pages, Postcard,
                         ::testing::Values(PostcardRow{"exact", 100, 148, true},
                                           PostcardRow{"a driver's hagaki in whole points, 283 x 420 pt",
                                                       pointsToMm(283), pointsToMm(420), true},
                                           PostcardRow{"half a millimetre wider", 100.5, 148, true},
                                           PostcardRow{"0.6 mm wider", 100.6, 148, false},
                                           PostcardRow{"0.6 mm shorter", 100, 147.4, false},
                                           PostcardRow{"landscape", 148, 100, false},
                                           PostcardRow{"A6", 105, 148, false}),
                         test::RowName());

// A character of 10 points whose cell starts leftMm from the card's left
// edge, its baseline baselineMm below the top, on the given printed line.
PlacedCell cellAt(const std::string& text, int line, double leftMm, double baselineMm) {
    PlacedCell c;
    c.points = 10;
    c.text = text;
    c.widthCells = static_cast<int>(text.size());
    c.line = line;
    c.left = mmToTwips(leftMm);
    c.baseline = mmToTwips(baselineMm);
    c.top = c.baseline - 160;
    return c;
}

struct BeyondRow {
    const char* name;
    std::vector<PlacedCell> cells;
    int beyond;
};

void PrintTo(const BeyondRow& row, std::ostream* os) { *os << row.name; }

class LinesBeyondCard : public ::testing::TestWithParam<BeyondRow> {};

TEST_P(LinesBeyondCard, CountsEachPrintedLineThatLeavesThePrintableCard) {
    const BeyondRow& row = GetParam();
    const CardPicture picture = cardPicture(CardSide::Message, row.cells, roundTarget(kCard), kCard);
    EXPECT_EQ(static_cast<int>(picture.beyond.size()), row.beyond);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, LinesBeyondCard,
    ::testing::Values(BeyondRow{"inside", {cellAt("a", 0, 10, 20)}, 0},
                      BeyondRow{"a baseline exactly at the foot", {cellAt("a", 0, 10, kCardHeightMm)}, 0},
                      BeyondRow{"a baseline 0.02 mm past the foot", {cellAt("a", 0, 10, kCardHeightMm + 0.02)}, 1},
                      BeyondRow{"a full-width indent past the right edge", {cellAt(sj("　"), 0, 99, 20)}, 0},
                      BeyondRow{"a cell past the right edge", {cellAt("a", 0, 99.9, 20)}, 1},
                      BeyondRow{"a cell above the top", {cellAt("a", 0, 10, 0.5)}, 1},
                      BeyondRow{"two cells on one line", {cellAt("a", 3, 99.9, 20), cellAt("b", 3, 99.95, 20)}, 1},
                      BeyondRow{"two lines", {cellAt("a", 3, 99.9, 20), cellAt("b", 4, 10, 150)}, 2}),
    test::RowName());

// A Gutenprint queue: its PPD says the whole card, its driver prints from
// 10 pt at the left to 273 pt (96.3 mm). The cells stay placed from the
// card's corner; what the printer reaches, and so the question, is the driver's.
TEST(CardPicture, TheDriversAreaIsWhatTheLinesAreJudgedBy) {
    PrintTarget gutenprint = roundTarget(kCard);
    gutenprint.reachLeft = pointsToMm(10);
    gutenprint.reachTop = pointsToMm(9);
    gutenprint.reachWidth = pointsToMm(263);
    gutenprint.reachHeight = pointsToMm(396);
    const double cellMm = twipsToMm(100); // one cell of 10 points
    const struct {
        const char* what;
        double endsMm; // where the line's ink ends, from the card's left
        bool ppd;      // judged on the PPD's area alone
        const char* reason;
    } cases[] = {
        {"ending at 97 mm", 97.0, false, "1 行目（a）が はがきの印字できる範囲に入りません（右へ 0.7 mm）。"},
        {"ending at 97 mm, the PPD's word", 97.0, true, ""},
        {"ending at 96 mm", 96.0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CardPicture p = cardPicture(CardSide::Message, {cellAt("a", 0, c.endsMm - cellMm, 40)},
                                          c.ppd ? roundTarget(kCard) : gutenprint, kCard);
        EXPECT_EQ(p.origin, (PointMm{0, 0})) << "placed from where the page layout puts the area";
        EXPECT_EQ(p.beyond.empty() ? std::string() : lineBeyondReason(p.beyond[0]), sj(c.reason));
        if (!c.ppd) {
            EXPECT_NEAR(p.printable.right(), pointsToMm(273), 1e-9);
        }
    }
}

TEST(CardPicture, AnOffsetMovesWhatThePrinterReachesNotTheText) {
    const PrintSide side = addressSide(test::organiserForm(sj("１２３－４５６７")),
                                       readPrintAdjustments(test::taroWithDistinctGaps()), PAD_TABLE());
    const RectMm printable{3.0, 4.5, 94, 139};
    const PointMm offset{1.5, -0.5};
    const CardPicture still = cardPicture(CardSide::Address, side, roundTarget(printable), kCard);
    const CardPicture moved = cardPicture(CardSide::Address, side, roundTarget(printable, offset), kCard);

    EXPECT_EQ(moved.origin, (PointMm{3.0, 4.5})) << "the print is moved back by the offset";
    EXPECT_EQ(moved.offset, offset);
    EXPECT_EQ(moved.printable, (RectMm{4.5, 4.0, 94, 139}));
    EXPECT_EQ(moved.page, (RectMm{1.5, -0.5, kCardWidthMm, kCardHeightMm}));
    for (size_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k + 1);
        ASSERT_TRUE(still.glyphs[k] && moved.glyphs[k]);
        EXPECT_EQ(*moved.glyphs[k], *still.glyphs[k]);
        EXPECT_EQ(moved.checks[k].printed, true);
    }
    const CardPicture message = cardPicture(CardSide::Message, side, roundTarget(printable), kCard);
    for (const auto& g : message.glyphs)
        EXPECT_FALSE(g) << "the message side has no postal-code boxes";
}

} // namespace
} // namespace penko
