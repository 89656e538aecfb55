#pragma once
// The Japanese postcard as the printer meets it: its size and the addressee's
// seven postal-code boxes, in millimetres from the card's top-left corner
// (the address side, portrait), and the unit conversions the surfaces use.
#include <array>

namespace penko {

// A rectangle in millimetres; X grows to the right, Y downwards.
struct RectMm {
    double left = 0, top = 0, width = 0, height = 0;
    constexpr double right() const { return left + width; }
    constexpr double bottom() const { return top + height; }
    constexpr double centreX() const { return left + width / 2; }
    constexpr double centreY() const { return top + height / 2; }
    bool operator==(const RectMm&) const = default;
};

struct PointMm {
    double x = 0, y = 0;
    bool operator==(const PointMm&) const = default;
};

// Sources: the postcard is 100 x 148 mm (Japan Post; Qt's QPageSize::Postcard,
// IPP's jpn_hagaki_100x148mm). The addressee's boxes stand 12.0 mm below the
// top edge, each about 5.7 x 8.0 mm, their left edges at about 44.3, 51.3,
// 58.3, 65.9, 72.7, 79.5 and 86.3 mm (Japan Post's guidance for postcards,
// with a tolerance of 1.5 mm; the last box ends 8.0 mm from the right edge).
// The sender's boxes are left out: nothing is printed into them.
inline constexpr double kCardWidthMm = 100.0;
inline constexpr double kCardHeightMm = 148.0;
inline constexpr double kZipBoxTopMm = 12.0;
inline constexpr double kZipBoxWidthMm = 5.7;
inline constexpr double kZipBoxHeightMm = 8.0;
inline constexpr std::array<RectMm, 7> kZipBoxes = {{
    {44.3, kZipBoxTopMm, kZipBoxWidthMm, kZipBoxHeightMm},
    {51.3, kZipBoxTopMm, kZipBoxWidthMm, kZipBoxHeightMm},
    {58.3, kZipBoxTopMm, kZipBoxWidthMm, kZipBoxHeightMm},
    {65.9, kZipBoxTopMm, kZipBoxWidthMm, kZipBoxHeightMm},
    {72.7, kZipBoxTopMm, kZipBoxWidthMm, kZipBoxHeightMm},
    {79.5, kZipBoxTopMm, kZipBoxWidthMm, kZipBoxHeightMm},
    {86.3, kZipBoxTopMm, kZipBoxWidthMm, kZipBoxHeightMm},
}};

// A twip is 1/1440 inch, a point 1/72 inch (20 twips), an inch 25.4 mm. A
// device set to kTwipsPerInch dots per inch takes positions in twips.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPoint = 20;
inline constexpr double kTwipsPerMm = kTwipsPerInch / 25.4;
inline constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double twipsToMm(double twips) { return twips / kTwipsPerMm; }
constexpr double mmToTwips(double mm) { return mm * kTwipsPerMm; }
constexpr double pointsToMm(double points) { return points / kPointsPerMm; }
constexpr double mmToPoints(double mm) { return mm * kPointsPerMm; }

} // namespace penko
