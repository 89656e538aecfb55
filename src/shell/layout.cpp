/*
 * Holds the main form as data: one record for the window, one row for each of its 32 controls, and
 * a search for a row by control name. Rows do not follow the numbers in the names (BUTTON8 is
 * third), so go by name and not by position. The array's size must match the rows: one row too
 * many does not compile, and one too few leaves an unfilled row at the end for the search to meet.
 */
#include "shell/layout.h"

#include <cstring>

namespace penko {

namespace {
// Rows that name no font carry nullptr with size 0, so whoever reads a row must expect a null font
// name.
constexpr const char* kGothic = "ＭＳ ゴシック";
constexpr const char* kPGothic = "ＭＳ Ｐゴシック";
constexpr const char* kSystem = "System";
// The style shared by the postal code and the four address lines.
constexpr unsigned kEdit1 = SingleLine | Edge3D | TabStop;
// The style of the boxes for longer text. EDIT7 spells out its own flags because it is multi-line
// without scroll bars. EDIT10 and EDIT11 add Hidden, and their left edges, 720 and 648, also lie
// beyond the window's width of 608.
constexpr unsigned kEditN = MultiLine | ScrollBars | Edge3D | TabStop;
// These three read the same with red or blue in the lowest byte. The 0xFFFF00 of TEXT2 and the
// 0x00FFFF of TEXT6 do not: they would change places if the byte order were taken the other way
// round.
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0xC0C0C0, kMagenta = 0xFF00FF;
} // namespace

// The two rectangles give the same place at two scales, here and in the control rows: the first is
// the second times 2540/96, rounded. A width of 608 gives 16087 and a height of 32 gives 847, so a
// change to one needs the same change in the other.
const FormLayout MAINFORM_LAYOUT = {
    "MAINFORM",
    "懸賞応募葉書自動印刷　「PENKO」　ver0.76　（「全自動・PENKO」）",
    {238, 132, 16087, 13864},
    {9, 5, 608, 524},
    600,
    kGothic,
    8,
};

// One row per control, as the form was drawn; kept one line each for reading.
// clang-format off
const std::array<ControlLayout, 32> CONTROL_LAYOUT = {{
    {"BUTTON1", ControlKind::Button, "ﾌｧｲﾙ", {12700, 11430, 1482, 847}, {480, 432, 56, 32}, nullptr, 0, kWhite, TabStop},
    {"BUTTON2", ControlKind::Button, "終了", {14182, 11430, 1482, 847}, {536, 432, 56, 32}, nullptr, 0, kWhite, TabStop},
    {"BUTTON8", ControlKind::Button, "表印字", {13335, 9737, 2328, 847}, {504, 368, 88, 32}, nullptr, 0, kWhite, TabStop},
    {"BUTTON9", ControlKind::Button, "裏印字", {13335, 10583, 2328, 847}, {504, 400, 88, 32}, nullptr, 0, kWhite, TabStop},
    {"BUTTON12", ControlKind::Button, "画面初期化", {11007, 10583, 2328, 847}, {416, 400, 88, 32}, nullptr, 0, kWhite, TabStop},
    {"BUTTON13", ControlKind::Button, "ｺﾋﾟｰ", {11007, 11430, 1693, 847}, {416, 432, 64, 32}, nullptr, 0, kWhite, TabStop},
    {"YUBINEDIT", ControlKind::Edit, "", {3175, 5080, 7620, 847}, {120, 192, 288, 32}, nullptr, 0, kGrey, kEdit1},
    {"JUSYOEDIT", ControlKind::Edit, "", {1482, 5927, 9313, 847}, {56, 224, 352, 32}, nullptr, 0, kGrey, kEdit1},
    {"J1EDIT", ControlKind::Edit, "", {1482, 6773, 9313, 847}, {56, 256, 352, 32}, nullptr, 0, kGrey, kEdit1},
    {"J2EDIT", ControlKind::Edit, "", {1482, 7620, 9313, 847}, {56, 288, 352, 32}, nullptr, 0, kGrey, kEdit1},
    {"J3EDIT", ControlKind::Edit, "", {1482, 8467, 9313, 847}, {56, 320, 352, 32}, nullptr, 0, kGrey, kEdit1},
    {"EDIT7", ControlKind::Edit, "", {11007, 5927, 4868, 1058}, {416, 224, 184, 40}, nullptr, 0, kGrey, MultiLine | Edge3D | TabStop},
    {"EDIT8", ControlKind::Edit, "", {847, 9313, 9948, 2117}, {32, 352, 376, 80}, kSystem, 13, kGrey, kEditN},
    {"TEXT1", ControlKind::Label, "郵便番号", {0, 5080, 3175, 847}, {0, 192, 120, 32}, kGothic, 12, kMagenta, Border},
    {"TEXT2", ControlKind::Label, "宛先住所", {0, 5927, 847, 3387}, {0, 224, 32, 128}, nullptr, 0, 0xFFFF00, Border | Centred},
    {"TEXT3", ControlKind::Label, "希望商品", {11007, 5080, 4868, 847}, {416, 192, 184, 32}, kSystem, 10, kMagenta, Border},
    {"TEXT4", ControlKind::Label, "答", {0, 9313, 847, 2117}, {0, 352, 32, 80}, kGothic, 13, kMagenta, Border | Centred},
    {"MEDIT", ControlKind::Edit, "", {0, 0, 15875, 5080}, {0, 0, 600, 192}, nullptr, 0, kGrey, kEditN},
    {"TEXT5", ControlKind::Label, "", {11007, 7832, 4868, 1693}, {416, 296, 184, 64}, nullptr, 0, kGrey, Border},
    {"BUTTON14", ControlKind::Button, "答/作品", {11007, 9737, 2328, 847}, {416, 368, 88, 32}, kSystem, 10, kWhite, TabStop},
    {"TEXT6", ControlKind::Label, "記入事項", {11007, 6985, 4868, 847}, {416, 264, 184, 32}, nullptr, 0, 0x00FFFF, Border},
    {"TEXT7", ControlKind::Label, "備考", {0, 11430, 847, 1905}, {0, 432, 32, 72}, kGothic, 12, kMagenta, Border | Centred},
    {"TEXT8", ControlKind::Label, "１", {847, 5927, 635, 847}, {32, 224, 24, 32}, kPGothic, 10, kMagenta, Border | Centred},
    {"TEXT9", ControlKind::Label, "２", {847, 6773, 635, 847}, {32, 256, 24, 32}, kPGothic, 10, kMagenta, Border | Centred},
    {"TEXT10", ControlKind::Label, "３", {847, 7620, 635, 847}, {32, 288, 24, 32}, kPGothic, 10, kMagenta, Border | Centred},
    {"TEXT11", ControlKind::Label, "４", {847, 8467, 635, 847}, {32, 320, 24, 32}, kPGothic, 10, kMagenta, Border | Centred},
    {"EDIT10", ControlKind::Edit, "", {19050, 635, 1693, 635}, {720, 24, 64, 24}, kPGothic, 10, kWhite, Hidden | kEditN},
    {"EDIT9", ControlKind::Edit, "", {847, 11430, 9948, 1693}, {32, 432, 376, 64}, kGothic, 13, kGrey, kEditN},
    {"BUTTON10", ControlKind::Button, "自動読込", {11007, 12277, 1905, 847}, {416, 464, 72, 32}, nullptr, 0, kWhite, TabStop},
    {"BUTTON15", ControlKind::Button, "次ﾃﾞｰﾀ", {12912, 12277, 1482, 847}, {488, 464, 56, 32}, nullptr, 0, kWhite, TabStop},
    {"EDIT11", ControlKind::Edit, "", {17145, 1693, 2963, 635}, {648, 64, 112, 24}, kPGothic, 10, kWhite, Hidden | kEditN},
    {"BUTTON11", ControlKind::Button, "先頭", {14393, 12277, 1270, 847}, {544, 464, 48, 32}, kPGothic, 13, 0x00FF00, TabStop},
}};
// clang-format on

const ControlLayout* findControlLayout(const char* name) {
    // Whole names are compared, with case, so TEXT1 does not find TEXT10. The name must not be
    // null. The pointer returned leads into the constant table: it stays good for the whole run
    // and is not the caller's to free.
    for (const auto& c : CONTROL_LAYOUT)
        if (std::strcmp(c.name, name) == 0)
            return &c;
    // An unknown name gives null, which the caller has to check before using the row.
    return nullptr;
}

} // namespace penko
