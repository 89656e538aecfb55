#include "printing/print_adjustments.h"

#include <cmath>

#include "common/codec.h"
#include "common/sjis.h"

namespace penko {

int emptyLineCount(double v) {
    if (!(v >= 0))
        return 1;
    // A 4-byte field cannot exceed 9999; the cap only guards the arithmetic.
    return static_cast<int>(std::floor(std::fmin(v, 100000.0))) + 1;
}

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

enum class Kind { FontSize, LineCount, Spacing };

std::optional<AdjustmentProblem> checkField(const char* name, const std::string& stored, Kind kind) {
    bool bad = false;
    if (kind == Kind::FontSize)
        bad = readFontSize(stored) < 1 || readFontSize(stored) > kMaxFontPoints;
    else if (kind == Kind::Spacing)
        bad = readSpacing(stored) < 0 || readSpacing(stored) > PAD_TABLE::kLast;
    if (!bad)
        return std::nullopt;
    return AdjustmentProblem{name, stored, kind == Kind::FontSize};
}

} // namespace

std::optional<AdjustmentProblem> checkAddressAdjustments(const PROFILE_REC_T& rec) {
    const struct {
        const char* name;
        const std::string& stored;
        Kind kind;
    } fields[] = {
        {"FONT_TOP", rec.FONT_TOP, Kind::FontSize},    {"FONT_ZIP", rec.FONT_ZIP, Kind::FontSize},
        {"FONT_ADDR", rec.FONT_ADDR, Kind::FontSize},  {"LINES_TOP", rec.LINES_TOP, Kind::LineCount},
        {"LINES_GAP", rec.LINES_GAP, Kind::LineCount}, {"ADDR_INDENT", rec.ADDR_INDENT, Kind::Spacing},
        {"ZIP_GAP2", rec.ZIP_GAP2, Kind::Spacing},     {"ZIP_GAP3", rec.ZIP_GAP3, Kind::Spacing},
        {"ZIP_GAP4", rec.ZIP_GAP4, Kind::Spacing},     {"ZIP_GAP5", rec.ZIP_GAP5, Kind::Spacing},
        {"ZIP_INDENT", rec.ZIP_INDENT, Kind::Spacing}, {"ZIP_GAP6", rec.ZIP_GAP6, Kind::Spacing},
        {"ZIP_GAP7", rec.ZIP_GAP7, Kind::Spacing},
    };
    for (const auto& f : fields)
        if (auto problem = checkField(f.name, f.stored, f.kind))
            return problem;
    return std::nullopt;
}

std::optional<AdjustmentProblem> checkMessageAdjustments(const PROFILE_REC_T& rec) {
    return checkField("FONT_ADDR", rec.FONT_ADDR, Kind::FontSize);
}

Refusal refusalFor(const AdjustmentProblem& problem) {
    std::string shown = problem.stored;
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    std::string text = sj("p.CFG の印字調整 ") + problem.field + sj(" の値「") + shown + sj("」では印字できません。");
    text += problem.isFontSize
                ? sj("\r\n文字の大きさは 1 から ") + std::to_string(kMaxFontPoints) + sj(" までにしてください。")
                : sj("\r\n空白の数は 0 から ") + std::to_string(kMaxSpacing) + sj(" までにしてください。");
    return {sj("失敗！"), text};
}

} // namespace penko
