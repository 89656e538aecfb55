// The fit of the postal-code adjustments, judged by the shared layout and
// each digit's ink: where the print would put every digit with the proposed
// values, against an exhaustive search of whole values.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "ipagothic_ink.h"
#include "print_fixture.h"
#include "printing/card_fit.h"
#include "printing/print_adjustments.h"
#include "printing/printer_offset.h"
#include "profile/profile_writer.h"
#include "support/fake_platform.h"
#include "support/form_values.h"
#include "support/penko_error.h"

namespace penko {
namespace {

PROFILE_REC_T exampleProfile() {
    std::ifstream in(std::string(PENKO_SOURCE_DIR) + "/examples/p.CFG", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    size_t items = 0;
    return readProfileItems(bytes, items);
}

const FormState kAddress = test::organiserForm(sj("１０２－８５７８"), sj("東京都千代田区飯田橋９－９－９"),
                                               sj("ペンコ出版株式会社"), sj("夏のプレゼント係"));

// The printers of the table: page margins (a queue's, or Qt's PDF margins),
// each with the offsets a printer may add.
struct Printer {
    const char* name;
    PointMm origin;
    double width, height;
};
const Printer kPrinters[] = {
    {"0 mm margins", {0, 0}, 100, 148},
    {"3 mm margins", {3, 3}, 94, 142},
    {"5 mm margins", {5, 5}, 90, 138},
    {"uneven 4.2 / 6.35 mm", {4.2, 6.35}, 91.6, 135.3},
    {"PDF, Qt's 10 pt", {3.53, 3.53}, 92.94, 140.94},
    {"PDF margins 8 mm", {8, 8}, 84, 132},
};
const PointMm kOffsets[] = {{0, 0}, {2, 1}, {-1.5, 0.5}};

// Every digit's ink judged as the fit judges it (the union of ０ to ９).
struct Judge {
    const PrintTarget& t;
    PointMm origin = cellOrigin(t);
    double mm(double twips) const { return twipsToMm(twips); }
    // The worst miss of values, or infinity when some digit's ink leaves its box.
    double worst(int ft, int lines, int fz, const std::array<int, 7>& sums, bool inside = true) const {
        const DigitInk d = digitInk(t.ink, fz);
        const FontMeasures z = t.measure(fz);
        const double y = origin.y + lines * mm(t.measure(ft).lineHeight) + mm(z.ascent);
        const double top = y + mm(d.box.top), bottom = y + mm(d.box.bottom);
        if (inside && (top < kZipBoxTopMm - 1e-6 || bottom > kZipBoxTopMm + kZipBoxHeightMm + 1e-6))
            return INFINITY;
        const double dy = (top + bottom) / 2 - (kZipBoxTopMm + kZipBoxHeightMm / 2);
        double dx = 0;
        for (size_t k = 0; k < 7; ++k) {
            const double x = origin.x + mm(z.advance) * (sums[k] + 2.0 * static_cast<double>(k));
            const double l = x + mm(d.box.left), r = x + mm(d.box.right);
            if (inside && (l < kZipBoxes[k].left - 1e-6 || r > kZipBoxes[k].right() + 1e-6))
                return INFINITY;
            dx = std::max(dx, std::abs((l + r) / 2 - kZipBoxes[k].centreX()));
        }
        return std::hypot(dx, dy);
    }
};

// The smallest worst miss of every whole value within `changes` changed lines
// of p.CFG, with FONT_ZIP at fz (counted changed when it differs). The worst
// miss is hypot(the worst horizontal miss, the vertical miss), so each part
// is searched apart: the top margin over every FONT_TOP and line count, the
// spacings over every value of every combination of changed ones.
double exhaustiveBest(const PROFILE_REC_T& rec, const PrintTarget& t, int fz, int changes) {
    const PrintAdjustments a = readPrintAdjustments(rec);
    const std::array<int, 7> cur = {a.ZIP_INDENT, a.ZIP_GAP2, a.ZIP_GAP3, a.ZIP_GAP4,
                                    a.ZIP_GAP5,   a.ZIP_GAP6, a.ZIP_GAP7};
    const int lines0 = emptyLineCount(a.LINES_TOP);
    const int budget = changes - (fz != a.FONT_ZIP);
    const double mm = 25.4 / 1440;
    const DigitInk d = digitInk(t.ink, fz);
    const FontMeasures z = t.measure(fz);
    const PointMm origin = cellOrigin(t);
    // Vertical: the nearest ink centre per number of changed lines (0 to 2).
    std::array<double, 3> dy{INFINITY, INFINITY, INFINITY};
    for (int ft = 1; ft <= 72; ++ft)
        for (int lines = 1; lines <= 100; ++lines) {
            const double y = origin.y + lines * t.measure(ft).lineHeight * mm + z.ascent * mm;
            const double top = y + d.box.top * mm, bottom = y + d.box.bottom * mm;
            if (top < kZipBoxTopMm - 1e-6 || bottom > kZipBoxTopMm + kZipBoxHeightMm + 1e-6)
                continue;
            const size_t c = static_cast<size_t>((ft != a.FONT_TOP) + (lines != lines0));
            dy[c] = std::min(dy[c], std::abs((top + bottom) / 2 - (kZipBoxTopMm + kZipBoxHeightMm / 2)));
        }
    // Horizontal: the smallest worst miss per number of changed spacings.
    std::array<double, 8> dx;
    dx.fill(INFINITY);
    for (int mask = 0; mask < 128; ++mask) {
        const int m = __builtin_popcount(static_cast<unsigned>(mask));
        if (m > budget)
            continue;
        std::vector<size_t> free;
        for (size_t k = 0; k < 7; ++k)
            if (mask & (1 << k))
                free.push_back(k);
        std::array<int, 7> gaps = cur;
        std::vector<int> v(free.size(), 0); // an odometer over 0..30
        for (;;) {
            for (size_t i = 0; i < free.size(); ++i)
                gaps[free[i]] = v[i];
            double worst = 0;
            int s = 0;
            for (size_t k = 0; k < 7 && worst < INFINITY; ++k) {
                s += gaps[k];
                const double x = origin.x + z.advance * mm * (s + 2.0 * static_cast<double>(k));
                const double l = x + d.box.left * mm, r = x + d.box.right * mm;
                if (l < kZipBoxes[k].left - 1e-6 || r > kZipBoxes[k].right() + 1e-6)
                    worst = INFINITY;
                else
                    worst = std::max(worst, std::abs((l + r) / 2 - kZipBoxes[k].centreX()));
            }
            double& slot = dx[static_cast<size_t>(m)];
            slot = std::min(slot, worst);
            size_t i = 0;
            while (i < v.size() && ++v[i] > PAD_TABLE::kLast)
                v[i++] = 0;
            if (i == v.size())
                break;
        }
    }
    double best = INFINITY;
    for (int cv = 0; cv <= 2; ++cv)
        for (int ch = 0; ch <= 7; ++ch)
            if (cv + ch <= budget)
                best = std::min(best, std::hypot(dx[static_cast<size_t>(ch)], dy[static_cast<size_t>(cv)]));
    return best;
}

int changedLines(const CardFit& fit) { return static_cast<int>(fit.changes.size()); }

// The table of the note: every printer and offset. Run with
// PENKO_PRINT_FIGURES=1 to see it.
TEST(CardFit, OverPrintersAndOffsetsEveryDigitsInkLandsInItsBoxWithFewChanges) {
    const bool show = std::getenv("PENKO_PRINT_FIGURES") != nullptr;
    if (show)
        std::printf("| printer | offset | lines changed | worst miss | exhaustive best (same lines) | ink height "
                    "| second fit |\n|---|---|---|---|---|---|---|\n");
    const PROFILE_REC_T rec = exampleProfile();
    for (const Printer& p : kPrinters) {
        for (const PointMm offset : kOffsets) {
            SCOPED_TRACE(testing::Message() << p.name << " offset " << offset.x << ", " << offset.y);
            const PrintTarget t = test::ipaGothicTarget(p.origin, offset, p.width, p.height);
            const CardFit fit = fitZipAdjustments(rec, t, kAddress);
            ASSERT_TRUE(fit.after.printable);
            EXPECT_FALSE(checkAddressAdjustments(fit.fitted));
            EXPECT_TRUE(fit.after.inside()) << "rule 1: every digit's ink inside its box";
            EXPECT_GE(fit.after.inkHeightMm, kMinDigitInkMm);
            EXPECT_LE(changedLines(fit), 4);
            // The layout's judgement and the oracle's agree.
            const ZipFitValues& v = fit.proposed;
            std::array<int, 7> sums{};
            int s = 0;
            for (size_t k = 0; k < 7; ++k)
                sums[k] = s += k == 0 ? v.ZIP_INDENT : v.ZIP_GAP[k - 1];
            EXPECT_NEAR(Judge{t}.worst(v.FONT_TOP, v.LINES_TOP + 1, v.FONT_ZIP, sums), fit.after.worstMissMm, 1e-6);
            const double best = exhaustiveBest(rec, t, v.FONT_ZIP, changedLines(fit));
            EXPECT_LE(fit.after.worstMissMm, best + 0.1) << "rule 3 among as few changed lines";
            EXPECT_TRUE(fit.beyondAfter.size() <= fit.beyondBefore.size()) << "no address line pushed off";
            const CardFit again = fitZipAdjustments(fit.fitted, t, kAddress);
            EXPECT_TRUE(again.changes.empty()) << "stable";
            if (show)
                std::printf("| %s | %+.1f, %+.1f | %d | %.2f mm | %.2f mm | %.2f mm | %zu changes |\n", p.name,
                            offset.x, offset.y, changedLines(fit), fit.after.worstMissMm, best, fit.after.inkHeightMm,
                            again.changes.size());
        }
    }
}

// The font size changes only for a clear gain, and a digit never shrinks
// below 2.4 mm of ink: 8 points is raised, 10 points stays.
TEST(CardFit, TheDigitsSizeChangesOnlyWhereItMustOrGainsMuch) {
    const PrintTarget t = test::ipaGothicTarget({3.53, 3.53});
    PROFILE_REC_T small = exampleProfile();
    test::setField(small, "FONT_ZIP", "8");
    const CardFit raised = fitZipAdjustments(small, t);
    EXPECT_FALSE(raised.before.inkHeightMm >= kMinDigitInkMm);
    EXPECT_GE(raised.proposed.FONT_ZIP, 10);
    EXPECT_TRUE(raised.after.inside());
    EXPECT_GE(raised.after.inkHeightMm, kMinDigitInkMm);

    for (const Printer& p : kPrinters) {
        SCOPED_TRACE(p.name);
        const CardFit fit = fitZipAdjustments(exampleProfile(), test::ipaGothicTarget(p.origin, {}, p.width, p.height));
        if (fit.proposed.FONT_ZIP != 10) {
            PROFILE_REC_T kept = exampleProfile();
            const double keptBest =
                exhaustiveBest(kept, test::ipaGothicTarget(p.origin, {}, p.width, p.height), 10, changedLines(fit));
            EXPECT_LT(fit.after.worstMissMm, keptBest - kFontChangeGainMm);
        }
    }
}

// Digits already inside their boxes: nothing to change, however far from the
// centre, and the profile keeps its texts.
TEST(CardFit, AProfileWhoseInkIsInsideNeedsNoChange) {
    const PrintTarget t = test::ipaGothicTarget({3.53, 3.53});
    const CardFit first = fitZipAdjustments(exampleProfile(), t);
    ASSERT_TRUE(first.after.inside());
    PROFILE_REC_T rec = first.fitted;
    // Same layout, other texts: a fractional line count and a padded spacing.
    test::setField(rec, "LINES_TOP", std::to_string(first.proposed.LINES_TOP) + ".5");
    test::setField(rec, "ZIP_INDENT", " " + std::to_string(first.proposed.ZIP_INDENT));
    const CardFit fit = fitZipAdjustments(rec, t);
    EXPECT_TRUE(fit.changes.empty());
    EXPECT_EQ(fit.fitted.bytes(), rec.bytes());
}

// The address lines stay where the printer reaches: on a page whose foot is
// just below them, a fit that would move them down moves the digits by the
// spacings and a smaller top margin instead, or not at all; a line the
// profile already loses is named.
TEST(CardFit, NoAddressLineIsPushedPastWhatThePrinterReaches) {
    const PROFILE_REC_T rec = exampleProfile();
    // The printable area ends 0.3 mm below the address's last ink.
    PrintTarget probe = test::ipaGothicTarget({3, 0});
    const CardFit open = fitZipAdjustments(rec, probe, kAddress);
    ASSERT_TRUE(open.beyondBefore.empty());
    double foot = 0;
    {
        CellSurface layout(probe.measure);
        const PAD_TABLE pad;
        printSide(layout, addressSide(kAddress, readPrintAdjustments(rec), pad));
        for (const PlacedCell& c : layout.cells())
            if (c.line > 0)
                if (const auto g = inkOnCard(c, probe.ink, cellOrigin(probe)))
                    foot = std::max(foot, g->bottom());
    }
    // Borderless, the digits want to move down by several millimetres; with
    // the printable area ending 0.3 mm below the address, its lines may not follow.
    const PrintTarget tight = test::ipaGothicTarget({3, 0}, {}, 94, foot + 0.3);
    ASSERT_GT(open.proposed.FONT_TOP * (open.proposed.LINES_TOP + 1), 14 * 2) << "the open page moves them down";
    const CardFit fit = fitZipAdjustments(rec, tight, kAddress);
    EXPECT_TRUE(fit.beyondBefore.empty());
    EXPECT_TRUE(fit.beyondAfter.empty());
    // Already past: named with its overrun, and not pushed further.
    const PrintTarget short_ = test::ipaGothicTarget({3, 0}, {}, 94, foot - 1.0);
    const CardFit lost = fitZipAdjustments(rec, short_, kAddress);
    ASSERT_EQ(lost.beyondBefore.size(), 1u);
    EXPECT_EQ(lineBeyondReason(lost.beyondBefore[0]),
              sj("4 行目（夏のプ…）が はがきの印字できる範囲に入りません（下へ 1.0 mm）。"));
    ASSERT_EQ(lost.beyondAfter.size(), 1u);
    EXPECT_LE(lost.beyondAfter[0].down, lost.beyondBefore[0].down + 0.01);

    // Written vertically the address is placed by rule: the fit keeps the
    // postal code alone, as on the open page.
    const CardFit vertical = fitZipAdjustments(rec, tight, kAddress, false);
    EXPECT_TRUE(vertical.beyondBefore.empty());
    EXPECT_TRUE(vertical.beyondAfter.empty());
    EXPECT_EQ(vertical.proposed,
              fitZipAdjustments(rec, test::ipaGothicTarget({3, 0}, {}, 94, 148), {}, false).proposed);
    EXPECT_NE(vertical.proposed, fit.proposed) << "the horizontal lines held the digits back";
}

// What the fit writes into p.CFG reads back as the fitted profile, even when
// the file was edited since it was read.
TEST(CardFit, TheProposalReadsBackFromTheFile) {
    const PrintTarget t = test::ipaGothicTarget({-3, 5});
    const CardFit fit = fitZipAdjustments(test::taroWithDistinctGaps(), t);
    ASSERT_FALSE(fit.changes.empty());
    std::vector<std::string> lines;
    for (const auto& f : PROFILE_REC_T::fields)
        lines.push_back(test::taroWithDistinctGaps().*f.member);
    const std::string written = patchProfileItems(test::crlfJoin(lines), fit.changes);
    size_t items = 0;
    EXPECT_EQ(readProfileItems(written, items).bytes(), fit.fitted.bytes());
    lines[13] = "7";   // LINES_TOP
    lines[20] = "0.4"; // ZIP_INDENT
    lines[0] = sj("山田　次郎");
    PROFILE_REC_T expected = fit.fitted;
    expected.SENDER_NAME = fixedWidth(lines[0], 40);
    EXPECT_EQ(readProfileItems(patchProfileItems(test::crlfJoin(lines), fittedItems(fit)), items).bytes(),
              expected.bytes());
}

TEST(CardFit, RefusedValuesAreFittedOnlyWhereTheFitSetsThem) {
    const PrintTarget t = test::ipaGothicTarget({3.53, 3.53});
    PROFILE_REC_T badGap = test::taroWithDistinctGaps();
    test::setField(badGap, "ZIP_GAP3", "40");
    const CardFit fit = fitZipAdjustments(badGap, t);
    EXPECT_FALSE(fit.before.printable);
    EXPECT_TRUE(fit.after.printable);
    EXPECT_TRUE(fit.changes.count(fieldIndex(ProfileField::ZIP_GAP3)));

    PROFILE_REC_T badAddressFont = test::taroWithDistinctGaps();
    test::setField(badAddressFont, "FONT_ADDR", "0");
    EXPECT_FALSE(fitZipAdjustments(badAddressFont, t).after.printable);
}

// A printable area that starts too low for a digit's ink to end inside the
// boxes: the fit takes the nearest, stably.
TEST(CardFit, WhereNoValuesFitTheNearestIsTakenAndKept) {
    const PrintTarget t = test::ipaGothicTarget({3, 18});
    const CardFit fit = fitZipAdjustments(exampleProfile(), t);
    EXPECT_FALSE(fit.after.inside());
    EXPECT_LE(fit.after.worstMissMm, fit.before.worstMissMm);
    EXPECT_TRUE(fitZipAdjustments(fit.fitted, t).changes.empty());
}

TEST(CardFit, ANoFontSizeThatFitsTheBoxIsAnError) {
    PrintTarget t = test::ipaGothicTarget({3.53, 3.53});
    // A face whose ink is twice as wide as the box at every size.
    t.ink = [](const std::string&, int points) {
        return std::optional<InkBox>(InkBox{0, -20.0 * points, 400.0 * points, 0});
    };
    EXPECT_PENKO_ERROR(fitZipAdjustments(test::taroWithDistinctGaps(), t), ErrIllegalCall,
                       sj("郵便番号の枠に収まる文字の大きさがありません"), "FONT_ZIP");
}

// Beyond the table: over a grid of printable origins and offsets, a fit
// written to the profile is fitted again without a change.
TEST(CardFit, AFitJustWrittenProposesNothingOverAGridOfPrinters) {
    for (const PointMm offset : kOffsets)
        for (double left = 0; left <= 6.01; left += 0.5)
            for (double top = 0; top <= 8.01; top += 0.5) {
                SCOPED_TRACE(testing::Message()
                             << "origin " << left << ", " << top << " offset " << offset.x << ", " << offset.y);
                const PrintTarget t = test::ipaGothicTarget({left, top}, offset);
                const CardFit fit = fitZipAdjustments(exampleProfile(), t, kAddress);
                EXPECT_TRUE(fit.after.inside());
                EXPECT_TRUE(fitZipAdjustments(fit.fitted, t, kAddress).changes.empty());
            }
}
} // namespace
} // namespace penko

namespace penko {
namespace {

// A reading adds to the offset in force, to tenths, within the range; what
// the settings hold is used only within it.
TEST(PrinterOffset, AReadingAddsToTheOffsetInForce) {
    struct Case {
        PointMm inForce, read, after;
    } cases[] = {
        {{0, 0}, {1.5, -0.5}, {1.5, -0.5}},
        {{1.0, -0.5}, {0.5, 1.5}, {1.5, 1.0}},
        {{0.04, 0}, {0.03, 0}, {0.1, 0}}, // the sum is rounded, not each part
        {{9.0, -9.0}, {5.0, -5.0}, {kMaxOffsetMm, -kMaxOffsetMm}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offsetAfterReading(c.inForce, c.read), c.after) << c.read.x << " " << c.read.y;
    EXPECT_EQ(usableOffset({25.0, -25.0}), (PointMm{kMaxOffsetMm, -kMaxOffsetMm}));
    EXPECT_EQ(usableOffset({std::nan(""), 2.0}), (PointMm{0, 2.0}));
}

} // namespace
} // namespace penko
