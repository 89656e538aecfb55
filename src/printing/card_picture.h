#pragma once
// The card as a side comes out on it: each character's cell placed where the
// printer puts it (its offset taken back by the print), the postal-code
// digits' ink boxes and their checks, and the lines the printer cannot put
// on the card. The preview and the fit draw it and report from it; nothing
// here needs a printer.
#include <array>
#include <vector>

#include "common/print_target.h"
#include "printing/card_geometry.h"
#include "printing/card_reach.h"
#include "printing/cell_surface.h"
#include "printing/side_lines.h"
#include "printing/zip_boxes.h"

namespace penko {

// A page is the postcard when it is 100 x 148 mm within 0.5 mm, portrait: a
// driver's hagaki may be given in whole points (283 x 420 pt is 99.8 x
// 148.2 mm), and a card fed landscape has its boxes elsewhere.
bool isPostcard(const RectMm& page);

struct CardPicture {
    CardSide side = CardSide::Address;
    std::vector<PlacedCell> cells; // twips from the cells' origin
    FontMeasureFn measure;         // the measures the cells were laid out with
    GlyphInkFn ink;                // each glyph's ink at the print's size
    PointMm origin;                // where the cells' origin lands on the card
    PointMm offset;                // the printer's own offset, taken back by the print
    RectMm printable;              // the printable area as the printer puts it on the card, mm
    RectMm page;                   // the page as the printer puts it, mm (the card when it is a postcard)
    ZipGlyphBoxes glyphs;          // address side only
    std::array<ZipBoxCheck, 7> checks;
    std::vector<LineBeyond> beyond; // lines with ink past what the printer reaches
    std::vector<std::string> unfit; // what the side's own layout could not fit
};

// The picture of cells laid out with target's measures; page: the page as
// the page layout has it, fed with its top-left at the card's.
CardPicture cardPicture(CardSide side, std::vector<PlacedCell> cells, const PrintTarget& target, RectMm page);
// The same for a composed side, laid out here on a CellSurface.
CardPicture cardPicture(CardSide side, const PrintSide& lines, const PrintTarget& target, RectMm page);

} // namespace penko
