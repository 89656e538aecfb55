/*
 * Lays a composed side out on a CellSurface, then gathers its cells, the target's measures and the
 * resulting checks into one picture, with areas in card millimetres.
 */
#include "printing/card_picture.h"

#include <cmath>
#include <utility>

namespace penko {

namespace {

RectMm shifted(RectMm r, PointMm by) { return {r.left + by.x, r.top + by.y, r.width, r.height}; }

} // namespace

bool isPostcard(const RectMm& page) {
    constexpr double tolerance = 0.5;
    return std::abs(page.width - kCardWidthMm) <= tolerance && std::abs(page.height - kCardHeightMm) <= tolerance;
}

CardPicture cardPicture(CardSide side, std::vector<PlacedCell> cells, const PrintTarget& target, RectMm page) {
    CardPicture p;
    p.side = side;
    p.cells = std::move(cells);
    p.measure = target.measure;
    p.ink = target.ink;
    p.origin = cellOrigin(target);
    p.offset = {target.offsetRight, target.offsetDown};
    // The offset moves the area but not the origin: 4 to 96 mm across with offsetRight 2 becomes 6
    // to 98. Unlike printerReach, this isn't clipped to the card.
    p.printable = shifted(printableArea(target), p.offset);
    p.page = shifted(page, p.offset);
    if (side == CardSide::Address) {
        // Reads p.cells because the parameter was moved from above.
        p.glyphs = zipDigitBoxes(p.cells, p.ink, p.origin);
        p.checks = checkZipBoxes(p.glyphs);
    }
    p.beyond = linesBeyond(p.cells, p.ink, p.origin, printerReach(target));
    return p;
}

CardPicture cardPicture(CardSide side, const PrintSide& lines, const PrintTarget& target, RectMm page) {
    CellSurface layout(target.measure);
    printSide(layout, lines);
    CardPicture p = cardPicture(side, layout.cells(), target, page);
    // linesBeyond skips placed glyphs, so their misfits reach the picture only here.
    p.unfit = lines.unfit;
    return p;
}

} // namespace penko
