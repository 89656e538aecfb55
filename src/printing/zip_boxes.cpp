/*
 * Turns the laid-out cells of the address side into one ink rectangle per postal-code digit,
 * measures how far each rectangle passes its box, and words the result as CP932 lines. A composed
 * side is first printed onto a CellSurface and then takes the same path as ready cells. A digit
 * without ink stays an empty optional, becomes a check with printed false, and ends as its own
 * message.
 */
#include "printing/zip_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/codec.h"
#include "printing/card_reach.h"

namespace penko {

ZipGlyphBoxes zipDigitBoxes(const std::vector<PlacedCell>& cells, const GlyphInkFn& ink, PointMm cellOriginMm) {
    ZipGlyphBoxes boxes;
    for (const PlacedCell& c : cells) {
        if (c.page != 1 || c.line != kZipLine || c.piece % 2 == 0 || c.piece > zipDigitPiece(7))
            continue;
        const std::optional<RectMm> g = inkOnCard(c, ink, cellOriginMm);
        if (!g)
            continue;
        // Odd pieces 1 to 13 map to slots 0 to 6: piece 5 gives (5 + 1) / 2 - 1 = 2, the third
        // digit.
        std::optional<RectMm>& box = boxes[static_cast<size_t>((c.piece + 1) / 2 - 1)];
        if (!box) {
            box = g;
            continue;
        }
        // A digit of two half-width characters covers both glyphs.
        const double l = std::min(box->left, g->left), t = std::min(box->top, g->top);
        const double r = std::max(box->right(), g->right()), b = std::max(box->bottom(), g->bottom());
        // RectMm takes width and height, so the united edges are turned back into extents.
        box = RectMm{l, t, r - l, b - t};
    }
    return boxes;
}

ZipGlyphBoxes zipDigitBoxes(const PrintSide& side, const FontMeasureFn& measure, const GlyphInkFn& ink,
                            PointMm cellOriginMm) {
    CellSurface layout(measure);
    printSide(layout, side);
    return zipDigitBoxes(layout.cells(), ink, cellOriginMm);
}

std::array<ZipBoxCheck, 7> checkZipBoxes(const ZipGlyphBoxes& glyphs, const std::array<RectMm, 7>& boxes) {
    std::array<ZipBoxCheck, 7> checks;
    for (size_t k = 0; k < 7; ++k) {
        if (!glyphs[k])
            continue;
        const RectMm& g = *glyphs[k];
        const RectMm& b = boxes[k];
        // The values follow ZipBoxCheck's member order: printed, right, left, down, up. Ink ending
        // at 51.2 against a box ending at 50.0 gives right = 1.2; ink short of the edge is clamped
        // to 0.
        checks[k] = {true, std::max(0.0, g.right() - b.right()), std::max(0.0, b.left - g.left),
                     std::max(0.0, g.bottom() - b.bottom()), std::max(0.0, b.top - g.top)};
    }
    return checks;
}

std::vector<std::string> zipCheckLines(const std::array<ZipBoxCheck, 7>& checks) {
    std::vector<std::string> lines;
    for (size_t k = 0; k < 7; ++k) {
        const ZipBoxCheck& c = checks[k];
        if (c.inside())
            continue;
        std::string line = std::to_string(k + 1) + sj("桁目: ");
        if (!c.printed) {
            lines.push_back(line + sj("印字なし"));
            continue;
        }
        const struct {
            double mm;
            const char* utf8;
        } sides[] = {{c.right, "右へ "}, {c.left, "左へ "}, {c.down, "下へ "}, {c.up, "上へ "}};
        bool first = true;
        for (const auto& s : sides) {
            // A printed digit that gets here passes at least one edge, so the line names at least
            // one direction.
            if (s.mm <= 0)
                continue;
            if (!first)
                line += sj("、");
            line += sj(s.utf8) + tenthsMmText(s.mm) + " mm";
            first = false;
        }
        lines.push_back(line + sj(" はみ出し"));
    }
    if (lines.empty())
        lines.push_back(sj("7桁とも枠の中に収まっています"));
    return lines;
}

} // namespace penko
