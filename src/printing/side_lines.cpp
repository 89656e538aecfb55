/*
 * Picks the adjustment check and the layout by card side and way of writing. The check has to pass
 * before sideLines reads the same record.
 */
#include "printing/side_lines.h"

#include "printing/vertical_side.h"
#include "profile/profile_numbers.h"

namespace penko {

std::optional<AdjustmentProblem> checkSideAdjustments(CardSide side, const PROFILE_REC_T& rec) {
    return side == CardSide::Address ? checkAddressAdjustments(rec) : checkMessageAdjustments(rec);
}

PrintSide sideLines(CardSide side, const FormState& form, const PROFILE_REC_T& rec, const AddressWriting& writing) {
    if (side == CardSide::Message)
        return messageSide(form, rec, readFontSize(rec.FONT_ADDR));
    // Built after the message side has returned, since only the address layouts take it.
    const PAD_TABLE pad;
    if (writing.vertical)
        return verticalAddressSide(form, readPrintAdjustments(rec), pad, *writing.vertical,
                                   {writing.origin, writing.reach});
    return addressSide(form, readPrintAdjustments(rec), pad);
}

} // namespace penko
