// The fit of the postal-code adjustments over random printable areas,
// printer offsets and profiles: the fit either refuses with a message, or
// proposes values whose placement it reports truthfully: when it says every
// digit is inside, laying the fitted profile's address side out again puts
// each digit's own ink inside its box.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

#include "../tests/printing/ipagothic_ink.h"
#include "common/codec.h"
#include "common/error.h"
#include "common/sjis.h"
#include "fuzz_support.h"
#include "printing/card_fit.h"
#include "printing/card_reach.h"
#include "printing/print_adjustments.h"
#include "printing/side_lines.h"
#include "printing/zip_boxes.h"

namespace {

using penko::PROFILE_REC_T;

// IPAGothic's measured table ends at 120 points; the face scales linearly,
// so larger sizes (the print takes up to 420) are the last row scaled.
penko::FontMeasures measures(int points) {
    if (points <= 120)
        return penko::test::ipaGothicMeasures(points);
    const penko::FontMeasures top = penko::test::ipaGothicMeasures(120);
    const double k = points / 120.0;
    return {top.ascent * k, top.lineHeight * k, top.advance * k};
}

std::optional<penko::InkBox> ink(const std::string& cp932, int points) {
    if (points <= 120 || cp932 == " ")
        return penko::test::ipaGothicInk(cp932, points);
    // Past the table: the 120-point ink scaled, as the measures are.
    auto box = penko::test::ipaGothicInk(cp932, 120);
    if (box) {
        const double k = points / 120.0;
        *box = penko::InkBox{box->left * k, box->top * k, box->right * k, box->bottom * k};
    }
    return box;
}

// The address side's adjustments: a number now and then spoiled, so that
// profiles the print refuses come too.
std::string adjustmentText(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return in.ConsumeRandomLengthString(6);
    case 1:
        return std::to_string(in.ConsumeIntegralInRange(-5, 500));
    default:
        return std::to_string(in.ConsumeIntegralInRange(0, 30));
    }
}

double mm(FuzzedDataProvider& in, double low, double high) {
    return low + (high - low) * in.ConsumeIntegralInRange<uint32_t>(0, 100000) / 100000.0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    PROFILE_REC_T rec;
    // FONT_TOP to ZIP_GAP7: every field the address side's layout reads.
    for (size_t index = 10; index <= 22; ++index) {
        const auto& field = PROFILE_REC_T::fields[index];
        rec.*field.member = penko::fixedWidth(adjustmentText(in), field.width);
    }
    // Home printers start printing 0 to about 6 mm in from the card's edges;
    // a printer's offset moves everything by a few millimetres either way.
    penko::PrintTarget target;
    target.left = mm(in, 0, 8);
    target.top = mm(in, 0, 8);
    target.width = 100 - target.left - mm(in, 0, 8);
    target.height = 148 - target.top - mm(in, 0, 8);
    target.offsetRight = mm(in, -3, 3);
    target.offsetDown = mm(in, -3, 3);
    target.measure = measures;
    target.ink = ink;
    penko::CardFit fit;
    try {
        fit = penko::fitZipAdjustments(rec, target);
    } catch (const penko::Error& e) {
        FUZZ_EXPECT(!e.text().empty());
        return 0;
    }
    // A profile the print refuses for another adjustment stays refused.
    const bool otherBad = static_cast<bool>(penko::checkAddressAdjustments(fit.fitted));
    FUZZ_EXPECT(fit.after.printable == !otherBad);
    if (otherBad)
        return 0;
    // The fitted profile laid out again: each digit's own ink in its box.
    const penko::PAD_TABLE pad;
    penko::FormState form;
    form.YUBINEDIT = penko::sj("１２３－４５６７");
    const penko::PrintSide side = penko::addressSide(form, penko::readPrintAdjustments(fit.fitted), pad);
    const auto checks = penko::checkZipBoxes(penko::zipDigitBoxes(side, measures, ink, penko::cellOrigin(target)));
    // The fit's verdict is the layout's: inside exactly when every digit's
    // own ink is (the fit judges by the widest digit, so inside is inside).
    bool allInside = true;
    for (size_t k = 0; k < 7; ++k)
        allInside = allInside && checks[k].inside();
    if (fit.after.inside() && !allInside) {
        for (size_t k = 0; k < 7; ++k)
            std::fprintf(stderr, "area %.3f,%.3f offset %.3f,%.3f: digit %zu passes its box by %.3f %.3f %.3f %.3f\n",
                         target.left, target.top, target.offsetRight, target.offsetDown, k + 1, checks[k].right,
                         checks[k].left, checks[k].down, checks[k].up);
        FUZZ_EXPECT(!"a fit said to be inside puts every digit's ink inside its box");
    }
    // Only fields that read differently are changed, and each by its own text.
    for (const auto& [index, text] : fit.changes)
        FUZZ_EXPECT(fit.fitted.*PROFILE_REC_T::fields[index].member ==
                    penko::fixedWidth(text, PROFILE_REC_T::fields[index].width));
    return 0;
}
