#pragma once
// The postal-code adjustments fitted to the card as the remembered printer
// puts it out: the top margin, the digits' font size and the spacings before
// each digit. In this order it wants every digit's ink inside its box, the
// fewest changed lines of p.CFG, then the smallest worst miss of a digit's
// centre from its box's centre.
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "common/print_target.h"
#include "printing/card_geometry.h"
#include "printing/card_reach.h"
#include "printing/cell_surface.h"
#include "printing/side_lines.h"
#include "printing/zip_boxes.h"
#include "profile/profile.h"

namespace penko {

// The fitted adjustments, in the order the fit dialog lists them.
struct ZipFitValues {
    int FONT_TOP = 0, LINES_TOP = 0, FONT_ZIP = 0, ZIP_INDENT = 0;
    std::array<int, 6> ZIP_GAP{}; // ZIP_GAP2 to ZIP_GAP7
    bool operator==(const ZipFitValues&) const = default;
};

inline constexpr std::array<ProfileField, 10> kZipFitFields = {
    ProfileField::FONT_TOP, ProfileField::LINES_TOP, ProfileField::FONT_ZIP, ProfileField::ZIP_INDENT,
    ProfileField::ZIP_GAP2, ProfileField::ZIP_GAP3,  ProfileField::ZIP_GAP4, ProfileField::ZIP_GAP5,
    ProfileField::ZIP_GAP6, ProfileField::ZIP_GAP7,
};
// A full postal code to lay the digits out with when the form holds none:
// any code serves, as a digit's box is its two character cells.
const std::string& sampleZipCode();

// The value of each of kZipFitFields, in that order.
std::array<int, 10> fieldValues(const ZipFitValues& v);

// A font size changes only where that lowers the worst miss by more than this.
inline constexpr double kFontChangeGainMm = 0.3;
// Printed postal codes should stand at least this tall (published guidance
// for machine-read codes); the fit never proposes a smaller digit.
inline constexpr double kMinDigitInkMm = 2.4;

// The ink of any digit ０ to ９ at a size, in twips from its cell's left at
// the baseline: the union of their ink boxes, so that a fit holds for every
// code; and the shortest digit's ink height.
struct DigitInk {
    InkBox box;
    double shortestTwips = 0;
};
DigitInk digitInk(const GlyphInkFn& ink, int points);

// Where the seven digits of any postal code land with the profile's
// adjustments, as the print lays them out, judged by DigitInk.
struct ZipPlacement {
    bool printable = false;         // false: the print would refuse these adjustments
    std::array<double, 7> missMm{}; // distance from each digit's ink centre to its box's centre
    std::array<ZipBoxCheck, 7> checks{};
    double worstMissMm = 0;
    double inkHeightMm = 0; // the shortest digit's ink
    bool inside() const;
};
ZipPlacement placeZipDigits(const PROFILE_REC_T& rec, const PrintTarget& target);

struct CardFit {
    ZipFitValues proposed;
    ZipPlacement before, after;
    PROFILE_REC_T fitted;                  // the profile with the proposal stored
    std::map<size_t, std::string> changes; // field index -> new text, only what reads differently
    // The form's address lines that run past what the printer reaches, with
    // the profile as it is and as proposed (the proposal adds none).
    std::vector<LineBeyond> beyondBefore, beyondAfter;
};

// Every fitted field's text as the proposal stands, changed or kept: what
// p.CFG must hold for the print to match the fit, even when the file was
// edited since the profile was read.
std::map<size_t, std::string> fittedItems(const CardFit& fit);

// The address side as address holds it (its lines must stay where the
// printer reaches) on target. Font sizes are those whose digits' ink fits a
// box and stands kMinDigitInkMm tall; throws Error when none does. When no
// whole values put every digit inside, the fit takes the smallest worst miss.
// Without addressLines (the address written vertically, placed by rule) only
// the postal code's line is laid out.
CardFit fitZipAdjustments(const PROFILE_REC_T& rec, const PrintTarget& target, const FormState& address = {},
                          bool addressLines = true);

} // namespace penko
