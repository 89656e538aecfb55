#pragma once
// The marks of a test sheet, laid out on the card in millimetres: rulers
// along the top and the left numbered from the card's edge, the postal-code
// boxes with crosshairs at their centres, and at boxes 1 and 7 scales with a
// tick every 0.5 mm that read how far the printer put things right or down.
// Every mark lies at least 1 mm inside what the printer reaches, so none is
// lost on a printer with wide margins; only the scales on the four edges,
// which read how far in the printer begins to print, start at the edges.
#include <array>
#include <string>
#include <vector>

#include "printing/card_geometry.h"

namespace penko {

struct SheetLine {
    PointMm from, to;
    double widthMm = 0.1;
    // The sheet's own postal-code boxes: thin, dashed and never red, so that
    // on a real card they cannot be taken for its printed boxes.
    bool dashed = false;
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
    // The edge scales, in mm from the page's top-left as the printer
    // addresses it (the printer's offset not taken back): they run off what
    // the printer reaches, to be cut there, and no reach check counts them.
    std::vector<SheetLine> edgeLines;
    std::vector<SheetText> edgeTexts;
};

// The scales on the page's four edges: each starts at the edge and runs
// kEdgeScaleMm inward, a tick every kEdgeTickMm, a number every millimetre.
// A printer that does not reach the edge prints a scale from where it
// starts to print, so the first whole tick seen is that side's margin.
enum class Edge { Top, Bottom, Left, Right };
struct EdgeScale {
    Edge edge;
    double alongMm; // where on its edge it stands: X for the top and the bottom, Y for the sides
};
inline constexpr double kEdgeScaleMm = 8.0;
inline constexpr double kEdgeTickMm = 0.5;
inline constexpr std::array<EdgeScale, 4> kEdgeScales = {{
    {Edge::Top, 35.0},
    {Edge::Bottom, 94.0},
    {Edge::Left, 74.0},
    {Edge::Right, 74.0},
}};
// Where a scale's spine stands depthMm inward from its edge, on page.
PointMm edgeScalePoint(const EdgeScale& scale, double depthMm, RectMm page);
// The ticks' length, and the numbers' height and distance from the spine.
inline constexpr double kEdgeTickShortMm = 0.8;
inline constexpr double kEdgeTickLongMm = 1.5;
inline constexpr double kEdgeTickWidthMm = 0.1;
inline constexpr double kEdgeTextMm = 0.9;
inline constexpr double kEdgeTextGapMm = 1.7;

// How far inside the reach every mark keeps.
inline constexpr double kSheetInsetMm = 1.0;
// The scales' range either side of a box's edge, and their step.
inline constexpr double kScaleRangeMm = 3.0;
inline constexpr double kScaleStepMm = 0.5;

// reach: the part of the card the printer puts ink on (printerReach); page:
// the page as the printer addresses it. The address side's sheet has the
// boxes and the scales; both have the rulers, the edge scales and a title.
TestSheet testSheetMarks(RectMm reach, bool zipBoxes, RectMm page = {0, 0, kCardWidthMm, kCardHeightMm});

// The value a scale's tick stands for: the tick labelled v lies v mm left of
// (above) the box's edge, so a printer that puts everything v mm right
// (down) brings it onto the card's own edge.
double scaleTickPosition(double edgeMm, double value);

} // namespace penko
