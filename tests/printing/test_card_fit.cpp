// The fit of the postal-code adjustments, judged by the shared layout: where
// the print would put each digit with the proposed values.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

#include "ipagothic_measures.h"
#include "print_fixture.h"
#include "printing/card_fit.h"
#include "printing/print_adjustments.h"
#include "profile/profile_writer.h"
#include "support/fake_platform.h"
#include "support/named_rows.h"
#include "support/penko_error.h"

namespace penko {
namespace {

const FontMeasureFn kMeasures = test::ipaGothicMeasures;

// Digit centres of a profile as the print lays them out, in mm on the card.
std::array<PointMm, 7> digitCentres(const PROFILE_REC_T& rec, PointMm origin) {
    const PAD_TABLE pad;
    const PrintSide side = addressSide({sj("１０２－８５７８"), "", "", "", ""}, readPrintAdjustments(rec), pad);
    const ZipGlyphBoxes boxes = zipDigitBoxes(side, kMeasures, origin);
    std::array<PointMm, 7> centres;
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_TRUE(boxes[k]) << k + 1;
        if (boxes[k])
            centres[k] = {boxes[k]->centreX(), boxes[k]->centreY()};
    }
    return centres;
}

// Whether any whole values put all seven digits inside their boxes and within
// 0.5 mm of the centres. Searched apart from the fit: every font size whose
// digit fits, every top margin, and the reachable running sums of spacings.
bool centringPossible(PointMm origin) {
    const auto mm = [](double twips) { return twipsToMm(twips); };
    for (int fz = 1;; ++fz) {
        const FontMeasures z = kMeasures(fz);
        const double w = mm(z.advance), h = mm(z.lineHeight);
        if (2 * w > kZipBoxWidthMm || h > kZipBoxHeightMm)
            return false;
        std::set<double> dys;
        for (int ft = 1; ft <= 60; ++ft)
            for (int lines = 1; lines <= 100; ++lines)
                if (const double dy = origin.y + lines * mm(kMeasures(ft).lineHeight) + h / 2 - kZipBoxes[0].centreY();
                    std::abs(dy) <= 0.5 && std::abs(dy) <= (kZipBoxHeightMm - h) / 2)
                    dys.insert(dy);
        for (double dy : dys) {
            std::set<int> reach;
            for (int s = 0; s <= PAD_TABLE::kLast; ++s)
                reach.insert(s);
            for (size_t k = 0; k < 7 && !reach.empty(); ++k) {
                std::set<int> ok;
                for (int s : reach) {
                    const double dx = origin.x + w * (s + 2.0 * static_cast<double>(k) + 1) - kZipBoxes[k].centreX();
                    if (std::hypot(dx, dy) <= 0.5 && std::abs(dx) <= (kZipBoxWidthMm - 2 * w) / 2)
                        ok.insert(s);
                }
                reach.clear();
                if (k < 6)
                    for (int s : ok)
                        for (int g = 0; g <= PAD_TABLE::kLast; ++g)
                            reach.insert(s + g);
                else
                    reach = ok;
            }
            if (!reach.empty())
                return true;
        }
    }
}

struct OriginRow {
    const char* name;
    PointMm origin, offset;
    bool centrable; // whether whole values can centre every digit within 0.5 mm
};

void PrintTo(const OriginRow& row, std::ostream* os) { *os << row.name; }

class CardFitOrigins : public ::testing::TestWithParam<OriginRow> {};

TEST_P(CardFitOrigins, DigitsLandInTheirBoxes) {
    const OriginRow& row = GetParam();
    const PointMm onCard{row.origin.x + row.offset.x, row.origin.y + row.offset.y};
    // Pinned, so a change to the search below cannot quietly skip the centring check.
    ASSERT_EQ(centringPossible(onCard), row.centrable);
    const CardFit fit = fitZipAdjustments(test::taroWithDistinctGaps(), row.origin, row.offset, kMeasures);
    ASSERT_TRUE(fit.after.printable);
    EXPECT_FALSE(checkAddressAdjustments(fit.fitted));
    const std::array<PointMm, 7> centres = digitCentres(fit.fitted, onCard);
    for (size_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k + 1);
        const RectMm& box = kZipBoxes[k];
        EXPECT_TRUE(fit.after.checks[k].inside());
        EXPECT_GE(centres[k].x, box.left);
        EXPECT_LE(centres[k].x, box.right());
        EXPECT_GE(centres[k].y, box.top);
        EXPECT_LE(centres[k].y, box.bottom());
        if (row.centrable) {
            EXPECT_LE(std::hypot(centres[k].x - box.centreX(), centres[k].y - box.centreY()), 0.5);
        }
    }
    EXPECT_LE(fit.after.worstMissMm, fit.before.worstMissMm + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    PrintableOrigins, CardFitOrigins,
    ::testing::Values(OriginRow{"borderless", {0, 0}, {0, 0}, false},
                      OriginRow{"Qt's default margins", {3.53, 3.53}, {0, 0}, true},
                      OriginRow{"3 mm margins", {3, 3}, {0, 0}, true},
                      OriginRow{"printable area 3 mm outside the card", {-3, -3}, {0, 0}, false},
                      OriginRow{"3 mm right, 3 mm up", {3, -3}, {0, 0}, true},
                      OriginRow{"3 mm left, 3 mm down", {-3, 3}, {0, 0}, false},
                      OriginRow{"5 mm margins", {5, 5}, {0, 0}, false},
                      OriginRow{"measured offset on top of the margins", {3.53, 3.53}, {1.2, -0.8}, false},
                      OriginRow{"measured offset the other way", {5, 5}, {-2.5, 1.5}, false}),
    test::RowName());

// No single step of the spacings does better, judged by the layout: moving
// one digit alone (a gap one more, the next one less), or all digits from
// one on. Steps that break the demand the fit met (every digit inside, and
// within 0.5 mm) are not counted.
TEST(CardFit, NoSingleSpacingStepLowersTheSquaredMisses) {
    const char* spacings[] = {"ZIP_INDENT", "ZIP_GAP2", "ZIP_GAP3", "ZIP_GAP4", "ZIP_GAP5", "ZIP_GAP6", "ZIP_GAP7"};
    const auto sse = [](const ZipPlacement& p) {
        double s = 0;
        for (double m : p.missMm)
            s += m * m;
        return s;
    };
    const auto centred = [](const ZipPlacement& p) {
        for (size_t k = 0; k < 7; ++k)
            if (!p.checks[k].inside() || p.missMm[k] > 0.5)
                return false;
        return true;
    };
    int tried = 0;
    for (const PointMm origin : {PointMm{0, 0}, PointMm{3.53, 3.53}, PointMm{-3, 3}, PointMm{5, 5}}) {
        SCOPED_TRACE(testing::Message() << origin.x << ", " << origin.y);
        const CardFit fit = fitZipAdjustments(test::taroWithDistinctGaps(), origin, {}, kMeasures);
        const bool wasCentred = centred(fit.after);
        const std::array<int, 10> v = fieldValues(fit.proposed);
        const int sums[] = {v[3], v[4], v[5], v[6], v[7], v[8], v[9]}; // indent, gaps 2..7
        for (size_t k = 0; k < 7; ++k) {
            for (int step : {-1, 1}) {
                for (bool alone : {false, true}) {
                    if (alone && k == 6)
                        continue;
                    int values[7];
                    std::copy(std::begin(sums), std::end(sums), values);
                    values[k] += step;
                    if (alone)
                        values[k + 1] -= step;
                    if (std::any_of(std::begin(values), std::end(values), [](int x) { return x < 0 || x > 30; }))
                        continue;
                    PROFILE_REC_T rec = fit.fitted;
                    for (size_t i = 0; i < 7; ++i)
                        test::setField(rec, spacings[i], std::to_string(values[i]));
                    const ZipPlacement p = placeZipDigits(rec, origin, kMeasures);
                    if (wasCentred && !centred(p))
                        continue;
                    ++tried;
                    EXPECT_GE(sse(p), sse(fit.after) - 1e-9)
                        << spacings[k] << (step > 0 ? " +1" : " -1") << (alone ? " alone" : "");
                }
            }
        }
    }
    EXPECT_GT(tried, 20);
}

// Fitting the fitted profile again proposes nothing, and what the fit writes
// into p.CFG reads back as the fitted profile.
TEST(CardFit, ProposalIsStableAndReadsBackFromTheFile) {
    for (const PointMm origin : {PointMm{3.53, 3.53}, PointMm{-3, 5}}) {
        SCOPED_TRACE(testing::Message() << origin.x << ", " << origin.y);
        const CardFit fit = fitZipAdjustments(test::taroWithDistinctGaps(), origin, {}, kMeasures);
        ASSERT_FALSE(fit.changes.empty());
        const CardFit again = fitZipAdjustments(fit.fitted, origin, {}, kMeasures);
        EXPECT_TRUE(again.changes.empty());
        EXPECT_EQ(again.proposed, fit.proposed);

        std::vector<std::string> lines;
        for (const auto& f : PROFILE_REC_T::fields)
            lines.push_back(test::taroWithDistinctGaps().*f.member);
        const std::string written = patchProfileItems(test::crlfJoin(lines), fit.changes);
        size_t items = 0;
        EXPECT_EQ(readProfileItems(written, items).bytes(), fit.fitted.bytes());
        // Edited since it was read: the fitted lines are put back, the rest kept.
        lines[fieldIndex(ProfileField::LINES_TOP)] = "7";
        lines[fieldIndex(ProfileField::ZIP_INDENT)] = "0.4";
        lines[0] = sj("山田　次郎");
        PROFILE_REC_T expected = fit.fitted;
        expected.SENDER_NAME = fixedWidth(lines[0], 40);
        EXPECT_EQ(readProfileItems(patchProfileItems(test::crlfJoin(lines), fittedItems(fit)), items).bytes(),
                  expected.bytes());
    }
}

TEST(CardFit, AFieldThatAlreadyGivesTheProposalKeepsItsText) {
    const CardFit first = fitZipAdjustments(test::taroWithDistinctGaps(), {3.53, 3.53}, {}, kMeasures);
    PROFILE_REC_T rec = first.fitted;
    // Same layout, other texts: a fractional line count and a padded spacing.
    test::setField(rec, "LINES_TOP", std::to_string(first.proposed.LINES_TOP) + ".5");
    test::setField(rec, "ZIP_INDENT", " " + std::to_string(first.proposed.ZIP_INDENT));
    const CardFit fit = fitZipAdjustments(rec, {3.53, 3.53}, {}, kMeasures);
    EXPECT_TRUE(fit.changes.empty());
    EXPECT_EQ(fit.fitted.bytes(), rec.bytes());
}

TEST(CardFit, RefusedValuesAreFittedOnlyWhereTheFitSetsThem) {
    PROFILE_REC_T badGap = test::taroWithDistinctGaps();
    test::setField(badGap, "ZIP_GAP3", "40");
    const CardFit fit = fitZipAdjustments(badGap, {3.53, 3.53}, {}, kMeasures);
    EXPECT_FALSE(fit.before.printable);
    EXPECT_TRUE(fit.after.printable);
    EXPECT_TRUE(fit.changes.count(fieldIndex(ProfileField::ZIP_GAP3)));

    PROFILE_REC_T badAddressFont = test::taroWithDistinctGaps();
    test::setField(badAddressFont, "FONT_ADDR", "0");
    EXPECT_FALSE(fitZipAdjustments(badAddressFont, {3.53, 3.53}, {}, kMeasures).after.printable);
}

TEST(CardFit, ANoFontSizeThatFitsTheBoxIsAnError) {
    // A face twice as wide as the box at every size.
    const FontMeasureFn huge = [](int points) { return FontMeasures{20.0 * points, 25.0 * points, 400.0 * points}; };
    EXPECT_PENKO_ERROR(fitZipAdjustments(test::taroWithDistinctGaps(), {3.53, 3.53}, {}, huge), ErrIllegalCall,
                       sj("郵便番号の枠に収まる文字の大きさがありません"), "FONT_ZIP");
}

} // namespace
} // namespace penko
