#include "printing/card_picture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "common/codec.h"

namespace penko {

namespace {

RectMm shifted(RectMm r, PointMm by) { return {r.left + by.x, r.top + by.y, r.width, r.height}; }

} // namespace

PrintablePage shiftedPage(const PrintablePage& page, PointMm offset) {
    return {{page.origin.x + offset.x, page.origin.y + offset.y},
            shifted(page.printable, offset),
            shifted(page.page, offset)};
}

bool isPostcard(const RectMm& page) {
    constexpr double tolerance = 0.5;
    return std::abs(page.width - kCardWidthMm) <= tolerance && std::abs(page.height - kCardHeightMm) <= tolerance;
}

CardPicture cardPicture(CardSide side, std::vector<PlacedCell> cells, FontMeasureFn measure,
                        const PrintablePage& page) {
    CardPicture p;
    p.side = side;
    p.cells = std::move(cells);
    p.measure = std::move(measure);
    p.origin = page.origin;
    p.printable = page.printable;
    p.page = page.page;
    if (side == CardSide::Address) {
        p.glyphs = zipDigitBoxes(p.cells, p.measure, p.origin);
        p.checks = checkZipBoxes(p.glyphs);
    }
    return p;
}

CardPicture cardPicture(CardSide side, const PrintSide& lines, FontMeasureFn measure, const PrintablePage& page) {
    CellSurface layout(measure);
    printSide(layout, lines);
    return cardPicture(side, layout.cells(), std::move(measure), page);
}

int linesBeyondCard(const CardPicture& p) {
    const double left = std::max(0.0, p.printable.left), top = std::max(0.0, p.printable.top);
    const double right = std::min(kCardWidthMm, p.printable.right());
    const double bottom = std::min(kCardHeightMm, p.printable.bottom());
    constexpr double slack = 0.01;
    const std::string blank = sj("　"); // an indent shows nothing, so loses nothing
    std::set<std::pair<int, int>> lines;
    for (const PlacedCell& c : p.cells) {
        if (c.text == blank)
            continue;
        const FontMeasures m = p.measure(c.points);
        const double x = p.origin.x + twipsToMm(c.left), y = p.origin.y + twipsToMm(c.top);
        if (x < left - slack || y < top - slack || x + twipsToMm(c.widthCells * m.advance) > right + slack ||
            p.origin.y + twipsToMm(c.baseline) > bottom + slack)
            lines.insert({c.page, c.line});
    }
    return static_cast<int>(lines.size());
}

} // namespace penko
