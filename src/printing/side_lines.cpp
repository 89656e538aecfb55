#include "printing/side_lines.h"

#include "profile/profile_numbers.h"

namespace penko {

std::optional<AdjustmentProblem> checkSideAdjustments(CardSide side, const PROFILE_REC_T& rec) {
    return side == CardSide::Address ? checkAddressAdjustments(rec) : checkMessageAdjustments(rec);
}

PrintSide sideLines(CardSide side, const FormState& form, const PROFILE_REC_T& rec) {
    if (side == CardSide::Message)
        return messageSide(form, rec, readFontSize(rec.FONT_ADDR));
    const PAD_TABLE pad;
    return addressSide(form, readPrintAdjustments(rec), pad);
}

} // namespace penko
