/*
 * Reads the print adjustments from the profile record and decides whether a side can be printed
 * with them. readPrintAdjustments converts without judging; the check functions compare the
 * converted values with each field's limits and return the first problem, which refusalFor turns
 * into the message shown.
 */
#include "printing/print_adjustments.h"

#include <cmath>

#include "common/codec.h"
#include "common/sjis.h"

namespace penko {

int emptyLineCount(double v) {
    // Written as a negation so that NaN, which fails every comparison, also gives 1. Otherwise the
    // count is the floor plus one: 0 gives 1, 2.7 gives 3.
    if (!(v >= 0))
        return 1;
    // A 4-byte field cannot exceed 9999; the cap only guards the arithmetic.
    return static_cast<int>(std::floor(std::fmin(v, 100000.0))) + 1;
}

// Entry n holds n blanks, from the empty text at 0 up to kLast.
PAD_TABLE::PAD_TABLE() {
    for (int n = 0; n <= kLast; ++n)
        m_entries[static_cast<size_t>(n)] = std::string(static_cast<size_t>(n), ' ');
}

PrintAdjustments readPrintAdjustments(const PROFILE_REC_T& rec) {
    PrintAdjustments a;
    a.FONT_TOP = readFontSize(rec.FONT_TOP);
    a.FONT_ZIP = readFontSize(rec.FONT_ZIP);
    a.FONT_ADDR = readFontSize(rec.FONT_ADDR);
    a.LINES_TOP = readLineCount(rec.LINES_TOP);
    a.LINES_GAP = readLineCount(rec.LINES_GAP);
    a.ADDR_INDENT = readSpacing(rec.ADDR_INDENT);
    a.ZIP_GAP2 = readSpacing(rec.ZIP_GAP2);
    a.ZIP_GAP3 = readSpacing(rec.ZIP_GAP3);
    a.ZIP_GAP4 = readSpacing(rec.ZIP_GAP4);
    a.ZIP_GAP5 = readSpacing(rec.ZIP_GAP5);
    a.ZIP_INDENT = readSpacing(rec.ZIP_INDENT);
    a.ZIP_GAP6 = readSpacing(rec.ZIP_GAP6);
    a.ZIP_GAP7 = readSpacing(rec.ZIP_GAP7);
    return a;
}

namespace {

// Converts with the same readers as readPrintAdjustments, so the value judged is the value a print
// would use.
std::optional<AdjustmentProblem> checkField(ProfileField f, const PROFILE_REC_T& rec) {
    const PROFILE_REC_T::Field& field = PROFILE_REC_T::field(f);
    int v = 0;
    if (field.kind == ProfileItemKind::FontSize)
        v = readFontSize(rec[f]);
    else if (field.kind == ProfileItemKind::Spacing)
        v = readSpacing(rec[f]);
    else
        return std::nullopt; // a line count is only an upper limit, and any works
    // Both limits are themselves allowed.
    if (v >= field.min && v <= field.max)
        return std::nullopt;
    // Keeps the text as stored, not the number read from it, so the message can quote what the
    // file holds.
    return AdjustmentProblem{f, rec[f]};
}

} // namespace

std::string_view AdjustmentProblem::name() const { return PROFILE_REC_T::field(field).name; }

std::optional<AdjustmentProblem> checkAddressAdjustments(const PROFILE_REC_T& rec) {
    // The address side reads every adjustment; the first refused in record order is named.
    for (size_t i = kParticularItems; i < kParticularItems + kAdjustmentItems; ++i)
        if (auto problem = checkField(static_cast<ProfileField>(i), rec))
            return problem;
    return std::nullopt;
}

// Only the address font size can stop this side; bad spacings do not.
std::optional<AdjustmentProblem> checkMessageAdjustments(const PROFILE_REC_T& rec) {
    return checkField(ProfileField::FONT_ADDR, rec);
}

// Only font sizes and spacings are ever refused by checkField, so whatever is not a font size is
// worded as a number of blanks.
Refusal refusalFor(const AdjustmentProblem& problem) {
    const PROFILE_REC_T::Field& field = PROFILE_REC_T::field(problem.field);
    std::string text = sj("p.CFG の印字調整 ") + field.name + sj(" の値「") +
                       std::string(trimTrailingBlanks(problem.stored)) + sj("」では印字できません。");
    const std::string range = std::to_string(field.min) + sj(" から ") + std::to_string(field.max);
    text += field.kind == ProfileItemKind::FontSize ? sj("\r\n文字の大きさは ") + range + sj(" までにしてください。")
                                                    : sj("\r\n空白の数は ") + range + sj(" までにしてください。");
    return {sj("失敗！"), text};
}

} // namespace penko
