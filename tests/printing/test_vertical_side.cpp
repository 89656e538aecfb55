// The vertical address side as a layout: the address's text in kanji, which
// lines are the address, the columns, their breaks and the honorific, shaped
// on IPAGothic's own tables.
#include <gtest/gtest.h>

#include "common/codec.h"
#include "printing/vertical_side.h"
#include "support/fake_platform.h"
#include "support/form_values.h"

namespace penko {
namespace {

// Results come back in code page 932 while the literals here are UTF-8; converting them keeps
// comparisons and failure messages readable.
std::string u8(const std::string& cp932) { return codec::toUtf8(cp932); }

// Digits turn one by one, so 12 is 一二 and not 十二, and 10-2 becomes 一〇ー二. The half-width blank and
// the letters ABC come out full width.
TEST(VerticalText, AddressNumbersInKanjiDigitByDigit) {
    const struct {
        const char *written, *shown;
    } rows[] = {
        {"東京都港区芝公園３－５－１", "東京都港区芝公園三ー五ー一"},
        {"大阪市北区梅田１丁目２番３号", "大阪市北区梅田一丁目二番三号"},
        {"見本町10-2 ABCビル501号室", "見本町一〇ー二　ＡＢＣビル五〇一号室"},
        {"一宮市本町１２", "一宮市本町一二"}, // a town's own 一 stays, 12 is one, two
        {"センター－１", "センター－一"},     // a dash not between numbers stays
    };
    for (const auto& r : rows)
        EXPECT_EQ(u8(verticalAddressText(sj(r.written))), r.shown) << r.written;
}

// The line is judged by its own words, without its neighbours: a building with a floor or room is
// address, while a company, department, desk or 様 marks the organiser. A wrong true would put the
// organiser's name among the address columns.
TEST(VerticalText, ASecondLineContinuesTheAddressUnlessItNamesTheOrganiser) {
    const struct {
        const char* line;
        bool address;
    } rows[] = {{"ペンコビル１２階", true},
                {"ペンコハイツ５０１号室", true},
                {"広報室", false},
                {"ペンコ株式会社", false},
                {"プレゼント係", false},
                {"販売部", false},
                {"キャンペーン事務局", false},
                {"実行委員会", false},
                {"山田様", false},
                {"ペンコ出版 行", false},
                {"ｷｬﾝﾍﾟｰﾝ係", false},
                {"ペンコ新聞社", false},
                {"ペンコ商店", false},
                {"ペンコ放送局", false}};
    for (const auto& r : rows)
        EXPECT_EQ(continuesAddress(sj(r.line)), r.address) << r.line;
}

struct Col {
    VerticalColumn::Role role;
    const char* text;
};
constexpr auto A = VerticalColumn::Address;
constexpr auto O = VerticalColumn::Organiser;

struct LayoutRow {
    const char* name;
    const char *jusyo, *j1, *j2, *j3;
    std::vector<Col> columns;
    // Set where the layout must report a reason; a row that leaves it out expects none.
    bool unfit = false;
};

const std::vector<LayoutRow>& layoutRows() {
    static const std::vector<LayoutRow> rows = {
        {"short",
         "東京都港区芝公園３－５－１",
         "ペンコ株式会社",
         "",
         "",
         {{A, "東京都港区芝公園三ー五ー一"}, {O, "ペンコ株式会社　御中"}}},
        {"building on line 2",
         "東京都千代田区飯田橋３－５－１",
         "ペンコビル１２階",
         "ペンコ出版株式会社",
         "プレゼント係",
         {{A, "東京都千代田区飯田橋三ー五ー一"},
          {A, "ペンコビル一二階"},
          {O, "ペンコ出版株式会社"},
          {O, "プレゼント係　御中"}}},
        {"line 2 alone is the addressee",
         "東京都港区１－２",
         "ペンコビル",
         "",
         "",
         {{A, "東京都港区一ー二"}, {O, "ペンコビル　御中"}}},
        {"three organiser lines, 宛 struck",
         "大阪市北区梅田１丁目２番３号",
         "ペンコ株式会社",
         "販売促進部",
         "プレゼント係宛",
         {{A, "大阪市北区梅田一丁目二番三号"}, {O, "ペンコ株式会社"}, {O, "販売促進部"}, {O, "プレゼント係　御中"}}},
        {"行 struck",
         "札幌市中央区北一条西２－１",
         "ペンコ放送局",
         "キャンペーン事務局行",
         "",
         {{A, "札幌市中央区北一条西二ー一"}, {O, "ペンコ放送局"}, {O, "キャンペーン事務局　御中"}}},
        {"様 keeps its own",
         "福岡市博多区１－１",
         "ペンコ商店",
         "",
         "店長　山田太郎様",
         {{A, "福岡市博多区一ー一"}, {O, "ペンコ商店"}, {O, "店長　山田太郎様"}}},
        {"no second 御中",
         "京都市中京区１",
         "ペンコ株式会社御中",
         "",
         "",
         {{A, "京都市中京区一"}, {O, "ペンコ株式会社御中"}}},
        {"blank line 3 and a filled line 4",
         "仙台市青葉区２－３",
         "ペンコ新聞社",
         "   ",
         "読者プレゼント係",
         {{A, "仙台市青葉区二ー三"}, {O, "ペンコ新聞社"}, {O, "読者プレゼント係　御中"}}},
        {"Latin letters upright, full width; organiser digits kept",
         "横浜市西区みなとみらい2-3-1 abcタワー",
         "",
         "ペンコ第2営業部",
         "12月号2025プレゼント係",
         {{A, "横浜市西区みなとみらい二ー三ー一　ａｂｃタワー"},
          {O, "ペンコ第２営業部"},
          {O, "１２月号２０２５プレゼント係　御中"}}},
        {"long address shrinks then breaks before the building",
         "北海道札幌市中央区北一条西２丁目１－１５ペンコセントラルタワービルディング南館二十五階",
         "",
         "",
         "ペンコ係",
         {{A, "北海道札幌市中央区北一条西二丁目一ー一五"},
          {A, "ペンコセントラルタワービルディング南館二十五階"},
          {O, "ペンコ係　御中"}}},
        {"long address breaks at its blank",
         "北海道札幌市中央区北一条西２丁目１－１５　ペンコセントラルタワービルディング南館二十五階",
         "",
         "",
         "ペンコ係",
         {{A, "北海道札幌市中央区北一条西二丁目一ー一五"},
          {A, "ペンコセントラルタワービルディング南館二十五階"},
          {O, "ペンコ係　御中"}}},
        {"no addressee: no lone honorific", "東京都港区１－２", "", "", "", {{A, "東京都港区一ー二"}}, true},
    };
    return rows;
}

TEST(VerticalLayout, ColumnsBreaksAndTheHonorific) {
    const auto shaper = test::ipaGothicShaper();
    ASSERT_TRUE(shaper) << "IPAGothic's font file";
    for (const LayoutRow& r : layoutRows()) {
        SCOPED_TRACE(r.name);
        const VerticalLayout l = layoutVerticalAddress(
            test::organiserForm("", sj(r.jusyo), sj(r.j1), sj(r.j2), sj(r.j3)), 11, *shaper, VerticalArea{});
        // Fatal, because the loop below uses the same index for the expected columns.
        ASSERT_EQ(l.columns.size(), r.columns.size());
        EXPECT_EQ(!l.unfit.empty(), r.unfit) << (l.unfit.empty() ? "" : u8(l.unfit[0]));
        // Zero means that no column of that role came up, and the checks after the loop that need
        // its size are skipped.
        int addressPoints = 0, organiserPoints = 0;
        for (size_t i = 0; i < l.columns.size(); ++i) {
            const VerticalColumn& c = l.columns[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(c.role, r.columns[i].role);
            EXPECT_EQ(u8(c.text), r.columns[i].text);
            (c.role == A ? addressPoints : organiserPoints) = c.points;
            EXPECT_GE(c.points, kVerticalSmallestPoints);
            EXPECT_LE(c.bottomMm, kVerticalLowestMm + 1e-9);
            // Right to left as read; each column's glyphs on its centre line, downwards.
            if (i > 0) {
                EXPECT_LT(c.centreXMm, l.columns[i - 1].centreXMm);
            }
            const double em = pointsToMm(c.points);
            double lastBaseline = -1;
            for (const PlacedGlyph& g : c.glyphs) {
                // Glyphs are placed in twips, columns in millimetres. A full-width glyph starts
                // half an em left of the centre line, and the second of two digits sharing a cell
                // starts on it, so both ends of that span are allowed.
                const double left = twipsToMm(g.left), baseline = twipsToMm(g.baseline);
                EXPECT_GE(left, c.centreXMm - em / 2 - 1e-6) << u8(g.text);
                EXPECT_LE(left, c.centreXMm + 1e-6) << u8(g.text);
                // Equal baselines must pass, since two digits can share a cell.
                EXPECT_GE(baseline, lastBaseline - 1e-6) << u8(g.text);
                lastBaseline = baseline;
            }
        }
        if (organiserPoints && addressPoints) {
            EXPECT_GT(organiserPoints, addressPoints);
        }
        // The first address column has a fixed place whatever the text's length or size; a second
        // one is a continuation, and its lower start depends on the size chosen.
        if (addressPoints) {
            EXPECT_NEAR(l.columns[0].centreXMm, 89.0, 1e-9);
            EXPECT_NEAR(l.columns[0].topMm, 24.0, 1e-9);
            if (l.columns.size() > 1 && l.columns[1].role == A) {
                EXPECT_NEAR(l.columns[1].topMm, 24.0 + pointsToMm(addressPoints), 1e-9) << "one character lower";
            }
        }
        if (organiserPoints) {
            EXPECT_NEAR(l.columns.back().centreXMm, 50.0, 1e-9) << "the last organiser line on the card's middle";
        }
    }
}

// The digits are shaped as half-width 1 and 2 although the form has them full width. With em as
// the size in twips, 1 starts at the centre minus em / 2 and 2 at the centre, on one baseline, and
// 月 follows one em down. The tolerance leaves room for a twip of rounding.
TEST(VerticalLayout, TwoDigitsOfTheOrganiserShareOneCell) {
    const VerticalLayout l = layoutVerticalAddress(test::organiserForm("", "", "", "", sj("１２月号")), 11,
                                                   *test::ipaGothicShaper(), VerticalArea{});
    ASSERT_EQ(l.columns.size(), 1u);
    const VerticalColumn& c = l.columns[0];
    ASSERT_GE(c.glyphs.size(), 3u);
    const PlacedGlyph &one = c.glyphs[0], &two = c.glyphs[1], &tsuki = c.glyphs[2];
    EXPECT_EQ(one.text, "1");
    EXPECT_EQ(two.text, "2");
    EXPECT_DOUBLE_EQ(one.baseline, two.baseline);
    const double em = mmToTwips(pointsToMm(c.points));
    EXPECT_NEAR(two.left - one.left, em / 2, 1) << "side by side, half a cell each";
    EXPECT_NEAR(one.left, mmToTwips(c.centreXMm) - em / 2, 1) << "the pair centred on the column";
    EXPECT_NEAR(tsuki.baseline - one.baseline, em, 1) << "the pair takes one cell";
}

TEST(VerticalLayout, WhatTheReachCannotHoldIsAReason) {
    // A printer that reaches only to 105 mm down and 85 mm across.
    VerticalArea area;
    // Left, top, width and height in millimetres: 3 + 82 = 85 across and 3 + 102 = 105 down. The
    // first address column is centred at 89, so shrinking the text cannot bring it inside.
    area.reach = {3, 3, 82, 102};
    const VerticalLayout l = layoutVerticalAddress(
        test::organiserForm(
            "", sj("北海道札幌市中央区北一条西２丁目１－１５ペンコセントラルタワービルディング南館二十五階"), "", "",
            sj("ペンコ係")),
        11, *test::ipaGothicShaper(), area);
    ASSERT_FALSE(l.unfit.empty());
    // The reason names the column, its first characters and the direction. The search stops before
    // the distance, so that figure is not pinned here.
    EXPECT_NE(u8(l.unfit[0]).find("縦書きの 1 列目（北海道…）が はがきの印字できる範囲に入りません（右へ "),
              std::string::npos)
        << u8(l.unfit[0]);
    // Columns are returned even when a reason is given, and the lower limit still holds for them.
    for (const VerticalColumn& c : l.columns)
        EXPECT_LE(c.bottomMm, 105.0 + 1e-9) << "shrunk and broken to the reach's bottom";
}

} // namespace
} // namespace penko
