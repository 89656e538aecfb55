#pragma once
// The card as a side comes out on it: each character's cell placed by where
// the printer's printable area lies on the card, the postal-code digits' ink
// boxes and their checks, and the lines the card cannot hold. The preview and
// the fit draw it and report from it; nothing here needs a printer.
#include <array>
#include <vector>

#include "printing/card_geometry.h"
#include "printing/cell_surface.h"
#include "printing/side_lines.h"
#include "printing/zip_boxes.h"
#include "shell/main_form.h"

namespace penko {

// Where a printer's page lies on the card: the page is fed with its top-left
// corner at the card's.
struct PrintablePage {
    PointMm origin;   // the printable area's top-left on the card
    RectMm printable; // on the card, mm
    RectMm page;      // the page, mm
};
// The same page where a print that came out offset (right and down, mm) puts it.
PrintablePage shiftedPage(const PrintablePage& page, PointMm offset);

// A page is the postcard when it is 100 x 148 mm within 0.5 mm, portrait: a
// driver's hagaki may be given in whole points (283 x 420 pt is 99.8 x
// 148.2 mm), and a card fed landscape has its boxes elsewhere.
bool isPostcard(const RectMm& page);

struct CardPicture {
    CardSide side = CardSide::Address;
    std::vector<PlacedCell> cells; // twips from the printable area's top-left
    FontMeasureFn measure;         // the measures the cells were laid out with
    PointMm origin;                // the printable area's top-left on the card
    RectMm printable;              // on the card, mm
    RectMm page;                   // the page, mm (the card when it is a postcard)
    ZipGlyphBoxes glyphs;          // address side only
    std::array<ZipBoxCheck, 7> checks;
};

// The picture of cells laid out with measure, on page.
CardPicture cardPicture(CardSide side, std::vector<PlacedCell> cells, FontMeasureFn measure, const PrintablePage& page);
// The same for a composed side, laid out here on a CellSurface with measure.
CardPicture cardPicture(CardSide side, const PrintSide& lines, FontMeasureFn measure, const PrintablePage& page);

// How many printed lines leave the part of the card the printer reaches:
// what falls outside is lost on the card, and the view alone is easy to
// misread. A line counts once its baseline is past the foot, not when only
// the blank below its glyphs is, so the count matches what the view shows cut.
int linesBeyondCard(const CardPicture& picture);

} // namespace penko
