#pragma once
// Where a printer can put ink on the card, and which printed lines run past
// it. Judged by each glyph's ink, so the blank below a line's glyphs or an
// indent loses nothing.
#include <string>
#include <vector>

#include "common/print_target.h"
#include "printing/card_geometry.h"
#include "printing/cell_surface.h"
#include "printing/side_lines.h"

namespace penko {

// Where the cells' origin (the printable area's top-left as the page layout
// gives it, moved by the shift to the origin the adjustments were made for)
// lies on the card: the print is moved by the printer's offset, so the text
// lands where PENKO means it.
PointMm cellOrigin(const PrintTarget& target);
// Where the printer puts ink on the page as it is fed (before its offset):
// the area it really prints, else the page layout's printable area.
RectMm printableArea(const PrintTarget& target);
// The part of the card the printer reaches: its printable area as it really
// lands (moved by its offset), cut to the card.
RectMm printerReach(const PrintTarget& target);

// A glyph's ink on the card, in mm; none for a blank.
std::optional<RectMm> inkOnCard(const PlacedCell& cell, const GlyphInkFn& ink, PointMm origin);

// A printed line with ink outside reach, and by how much at most past each
// edge (mm, 0 when not).
struct LineBeyond {
    int row = 0;       // the side's printed lines that hold text, counted from 1
    std::string start; // its first characters, CP932
    double right = 0, left = 0, down = 0, up = 0;
};
std::vector<LineBeyond> linesBeyond(const std::vector<PlacedCell>& cells, const GlyphInkFn& ink, PointMm origin,
                                    RectMm reach);
// "3 行目（東京都…）が はがきの印字できる範囲に入りません（右へ 4.2 mm）。"
std::string lineBeyondReason(const LineBeyond& line);
// The side laid out on target: one reason per line that would be lost.
std::vector<std::string> linesBeyondReasons(const PrintSide& side, const PrintTarget& target);

// Tenths of a millimetre, rounded up so that a loss never reads "0.0", with a
// point whatever the desktop's locale writes numbers with.
std::string tenthsMmText(double mm);

} // namespace penko
