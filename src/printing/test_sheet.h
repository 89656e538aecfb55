#pragma once
// The marks of a test sheet, laid out on the card in millimetres: rulers
// along the top and the left numbered from the card's edge, the postal-code
// boxes with crosshairs at their centres, and at boxes 1 and 7 scales with a
// tick every 0.5 mm that read how far the printer put things right or down.
// Every mark lies at least 1 mm inside what the printer reaches, so none is
// lost on a printer with wide margins.
#include <string>
#include <vector>

#include "printing/card_geometry.h"

namespace penko {

struct SheetLine {
    PointMm from, to;
    double widthMm = 0.1;
    bool red = false; // the boxes, as the card prints them
};
// A text in half-width cells of heightMm / 2, its cell's top-left at topLeft.
struct SheetText {
    PointMm topLeft;
    double heightMm = 2;
    std::string text; // CP932
    // The cell box the text takes: bytes x half a height wide.
    RectMm box() const;
};
struct TestSheet {
    std::vector<SheetLine> lines;
    std::vector<SheetText> texts;
};

// How far inside the reach every mark keeps.
inline constexpr double kSheetInsetMm = 1.0;
// The scales' range either side of a box's edge, and their step.
inline constexpr double kScaleRangeMm = 3.0;
inline constexpr double kScaleStepMm = 0.5;

// reach: the part of the card the printer puts ink on (printerReach). The
// address side's sheet has the boxes and the scales; both have the rulers
// and a title.
TestSheet testSheetMarks(RectMm reach, bool zipBoxes);

// The value a scale's tick stands for: the tick labelled v lies v mm left of
// (above) the box's edge, so a printer that puts everything v mm right
// (down) brings it onto the card's own edge.
double scaleTickPosition(double edgeMm, double value);

} // namespace penko
