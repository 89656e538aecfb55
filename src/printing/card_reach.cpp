#include "printing/card_reach.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "common/codec.h"
#include "common/sjis.h"

namespace penko {

namespace {

// Less than this past an edge is rounding, not ink lost.
constexpr double kSlackMm = 0.01;
// How much of a line's text names it.
constexpr size_t kStartChars = 3;

size_t charCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += charLength(s, i))
        ++n;
    return n;
}

} // namespace

PointMm cellOrigin(const PrintTarget& target) {
    return {target.left + target.shiftRight, target.top + target.shiftDown};
}

RectMm printableArea(const PrintTarget& t) {
    if (t.reachWidth > 0 && t.reachHeight > 0)
        return {t.reachLeft, t.reachTop, t.reachWidth, t.reachHeight};
    return {t.left, t.top, t.width, t.height};
}

RectMm printerReach(const PrintTarget& t) {
    const RectMm a = printableArea(t);
    const double left = std::max(0.0, a.left + t.offsetRight), top = std::max(0.0, a.top + t.offsetDown);
    const double right = std::min(kCardWidthMm, a.right() + t.offsetRight);
    const double bottom = std::min(kCardHeightMm, a.bottom() + t.offsetDown);
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

std::optional<RectMm> inkOnCard(const PlacedCell& cell, const GlyphInkFn& ink, PointMm origin) {
    const std::optional<InkBox> box = ink(cell.text, cell.points);
    if (!box)
        return std::nullopt;
    return RectMm{origin.x + twipsToMm(cell.left + box->left), origin.y + twipsToMm(cell.baseline + box->top),
                  twipsToMm(box->right - box->left), twipsToMm(box->bottom - box->top)};
}

std::vector<LineBeyond> linesBeyond(const std::vector<PlacedCell>& cells, const GlyphInkFn& ink, PointMm origin,
                                    RectMm reach) {
    // Rows in print order: a CR LF inside a text starts a row of its own.
    std::map<std::pair<int, double>, int> rowOf;
    std::vector<LineBeyond> rows;
    std::vector<bool> beyond;
    for (const PlacedCell& c : cells) {
        // Placed glyphs are judged by the layout that placed them (PrintSide::unfit).
        if (c.glyph >= 0)
            continue;
        const auto key = std::make_pair(c.page, c.top);
        auto it = rowOf.find(key);
        if (it == rowOf.end()) {
            it = rowOf.emplace(key, static_cast<int>(rows.size())).first;
            rows.push_back({static_cast<int>(rows.size()) + 1, {}, 0, 0, 0, 0});
            beyond.push_back(false);
        }
        LineBeyond& row = rows[static_cast<size_t>(it->second)];
        const std::optional<RectMm> g = inkOnCard(c, ink, origin);
        if (!g)
            continue; // a full-width blank: it counts as the line's text, but loses nothing
        if (charCount(row.start) <= kStartChars)
            row.start += c.text; // one more than is quoted: then the quote ends in "…"
        row.right = std::max(row.right, g->right() - reach.right());
        row.left = std::max(row.left, reach.left - g->left);
        row.down = std::max(row.down, g->bottom() - reach.bottom());
        row.up = std::max(row.up, reach.top - g->top);
        if (c.page != 1 || row.right > kSlackMm || row.left > kSlackMm || row.down > kSlackMm || row.up > kSlackMm)
            beyond[static_cast<size_t>(it->second)] = true;
    }
    std::vector<LineBeyond> out;
    for (size_t i = 0; i < rows.size(); ++i)
        if (beyond[i])
            out.push_back(rows[i]);
    return out;
}

std::string lineBeyondReason(const LineBeyond& line) {
    std::string start = line.start;
    if (charCount(start) > kStartChars)
        start = std::string(leftChars(start, kStartChars)) + sj("…");
    std::string how;
    const struct {
        double mm;
        const char* utf8;
    } sides[] = {{line.right, "右へ "}, {line.left, "左へ "}, {line.down, "下へ "}, {line.up, "上へ "}};
    for (const auto& s : sides) {
        if (s.mm <= kSlackMm)
            continue;
        if (!how.empty())
            how += sj("、");
        how += sj(s.utf8) + tenthsMmText(s.mm) + " mm";
    }
    if (how.empty())
        how = sj("次の面へ"); // a second page: a card has one
    return std::to_string(line.row) + sj(" 行目（") + start + sj("）が はがきの印字できる範囲に入りません（") + how +
           sj("）。");
}

std::string tenthsMmText(double mm) {
    // printf's "%.1f" would follow LC_NUMERIC, which the program's
    // QApplication takes from the desktop.
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, std::ceil(mm * 10 - 1e-6) / 10, std::chars_format::fixed, 1);
    return std::string(buf, end.ptr);
}

std::vector<std::string> linesBeyondReasons(const PrintSide& side, const PrintTarget& target) {
    CellSurface layout(target.measure);
    printSide(layout, side);
    std::vector<std::string> reasons;
    for (const LineBeyond& line : linesBeyond(layout.cells(), target.ink, cellOrigin(target), printerReach(target)))
        reasons.push_back(lineBeyondReason(line));
    return reasons;
}

} // namespace penko
