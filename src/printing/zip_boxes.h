#pragma once
// Where the seven postal-code digits land on the card, and whether each one
// stands inside its box. The preview marks the misses; the fit of the
// adjustments minimises them.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "printing/card_geometry.h"
#include "printing/cell_surface.h"
#include "printing/side_lines.h"

namespace penko {

// The address side's postal-code line is its first printed line; digit k
// (1 to 7) is the line's text 2k - 1, the even ones being the spacings.
inline constexpr int kZipLine = 0;
constexpr int zipDigitPiece(int digit) { return 2 * digit - 1; }

using ZipGlyphBoxes = std::array<std::optional<RectMm>, 7>;

// The ink box of each digit on the card, in mm from the card's top-left: the
// union of its glyphs' ink at the print's size, given where the cells'
// origin lies on the card. A digit that prints nothing visible (empty or
// blank) has no box. The ink, not the cell: a cell's blank rim may cross a
// box's edge while every stroke stays inside.
ZipGlyphBoxes zipDigitBoxes(const std::vector<PlacedCell>& cells, const GlyphInkFn& ink, PointMm cellOriginMm);
// The same for a composed side, laid out on a CellSurface with measure.
ZipGlyphBoxes zipDigitBoxes(const PrintSide& side, const FontMeasureFn& measure, const GlyphInkFn& ink,
                            PointMm cellOriginMm);

// How far a digit's ink passes each edge of its box, in mm (0 when it
// does not).
struct ZipBoxCheck {
    bool printed = false;
    double right = 0, left = 0, down = 0, up = 0;
    bool inside() const { return printed && right <= 0 && left <= 0 && down <= 0 && up <= 0; }
};
std::array<ZipBoxCheck, 7> checkZipBoxes(const ZipGlyphBoxes& glyphs, const std::array<RectMm, 7>& boxes = kZipBoxes);

// What the preview says under the card (CP932): one line per digit that
// misses, e.g. "3桁目: 右へ 1.2 mm はみ出し", or one line saying all seven fit.
std::vector<std::string> zipCheckLines(const std::array<ZipBoxCheck, 7>& checks);

} // namespace penko
