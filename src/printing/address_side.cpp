// The address side: the organiser's postal code into the seven boxes, then the
// address lines and "  御中" (unless the last line is already addressed).
#include "common/sjis.h"
#include "postal/postal_text.h"
#include "printing/honorific.h"
#include "printing/side_lines.h"

namespace penko {

std::vector<std::string> zipDigits(const std::string& code) {
    // Seven digits in any form ("〒１０５－００１１", "105-0011",
    // "１０５００１１") print as "１０５－００１１" would, one in each box;
    // cut by byte position, a "〒" or a half-width digit would shift them.
    if (const auto seven = postal::sevenDigits(code)) {
        const std::string full = postal::fullWidthCode(*seven);
        std::vector<std::string> digits;
        for (size_t s : {0, 2, 4, 8, 10, 12, 14})
            digits.push_back(full.substr(s, 2));
        return digits;
    }
    static constexpr size_t starts[] = {1, 3, 5, 9, 11, 13, 15};
    std::vector<std::string> digits;
    for (size_t s : starts)
        digits.emplace_back(midBytes(code, s, 2));
    return digits;
}

PrintSide zipLines(const std::string& code, const PrintAdjustments& adj, const PAD_TABLE& pad) {
    PrintSide side;
    side.initialFontSize = adj.FONT_TOP;
    auto& steps = side.steps;
    appendEmptyLines(steps, emptyLineCount(adj.LINES_TOP));

    steps.push_back(PrintStep::fontSize(adj.FONT_ZIP));
    const auto d = zipDigits(code);
    steps.push_back(
        PrintStep::line({pad[adj.ZIP_INDENT], d[0], pad[adj.ZIP_GAP2], d[1], pad[adj.ZIP_GAP3], d[2], pad[adj.ZIP_GAP4],
                         d[3], pad[adj.ZIP_GAP5], d[4], pad[adj.ZIP_GAP6], d[5], pad[adj.ZIP_GAP7], d[6]}));
    return side;
}

PrintSide addressSide(const FormState& form, const PrintAdjustments& adj, const PAD_TABLE& pad) {
    PrintSide side = zipLines(form.YUBINEDIT, adj, pad);
    auto& steps = side.steps;

    steps.push_back(PrintStep::fontSize(adj.FONT_ADDR));
    appendEmptyLines(steps, emptyLineCount(adj.LINES_GAP));
    const std::string& indent = pad[adj.ADDR_INDENT];
    steps.push_back(PrintStep::line({indent, form.JUSYOEDIT}));
    steps.push_back(PrintStep::emptyLine());

    // J1EDIT is printed in every case, even when empty, so "  御中" may stand
    // alone; a field of blanks counts as text. The last line's ending is the
    // honorific's to decide, as printed only: the fields keep what was typed.
    auto last = [&indent](const std::string& text) {
        std::vector<std::string> texts{indent};
        for (std::string& t : lastAddresseeTexts(text))
            texts.push_back(std::move(t));
        return PrintStep::line(std::move(texts));
    };
    if (form.J3EDIT.empty() && form.J2EDIT.empty()) {
        steps.push_back(last(form.J1EDIT));
    } else if (form.J3EDIT.empty()) {
        steps.push_back(PrintStep::line({indent, form.J1EDIT}));
        steps.push_back(PrintStep::emptyLine());
        steps.push_back(last(form.J2EDIT));
    } else {
        // Line 3 keeps its place even when empty, so the ending stays on line 4.
        steps.push_back(PrintStep::line({indent, form.J1EDIT}));
        steps.push_back(PrintStep::emptyLine());
        steps.push_back(PrintStep::line({indent, form.J2EDIT}));
        steps.push_back(PrintStep::emptyLine());
        steps.push_back(last(form.J3EDIT));
    }
    return side;
}

} // namespace penko
