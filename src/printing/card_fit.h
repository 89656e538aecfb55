#pragma once
// The postal-code adjustments fitted to the card: the top margin, the digits'
// font size and the spacings before each digit, chosen so that every digit's
// centre lands nearest its box's centre for a printer whose printable area
// starts at a known place on the card.
#include <array>
#include <cstddef>
#include <map>
#include <string>

#include "printing/card_geometry.h"
#include "printing/cell_surface.h"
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

// Where the seven digits of a full postal code land with the profile's
// adjustments, as the print lays them out.
struct ZipPlacement {
    bool printable = false;         // false: the print would refuse these adjustments
    std::array<double, 7> missMm{}; // distance from each digit's centre to its box's centre
    std::array<ZipBoxCheck, 7> checks{};
    double worstMissMm = 0;
};
ZipPlacement placeZipDigits(const PROFILE_REC_T& rec, PointMm printableOriginMm, const FontMeasureFn& measure);

struct CardFit {
    ZipFitValues proposed;
    ZipPlacement before, after;
    PROFILE_REC_T fitted;                  // the profile with the proposal stored
    std::map<size_t, std::string> changes; // field index -> new text, only what reads differently
};

// Every fitted field's text as the proposal stands, changed or kept: what
// p.CFG must hold for the print to match the fit, even when the file was
// edited since the profile was read.
std::map<size_t, std::string> fittedItems(const CardFit& fit);

// printableOriginMm: where the printable area's top-left lies on the card;
// offsetMm: how far the print came out right (x) and down (y) of where it
// should have, as measured on a test sheet. Font sizes are those whose digit
// (two cells wide, one line high) fits a box. Throws Error when none does.
CardFit fitZipAdjustments(const PROFILE_REC_T& rec, PointMm printableOriginMm, PointMm offsetMm,
                          const FontMeasureFn& measure);

} // namespace penko
