#include "printing/card_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "common/codec.h"
#include "common/error.h"
#include "common/sjis.h"
#include "printing/print_adjustments.h"

namespace penko {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMaxTopLines = 100; // LINES_TOP 0 to 99
constexpr int kMaxSum = 7 * PAD_TABLE::kLast;
constexpr int kSpacings = 7; // ZIP_INDENT and ZIP_GAP2 to ZIP_GAP7
// Less than this is rounding, not a difference.
constexpr double kSlackMm = 1e-6;

// ０ to ９ follow each other in CP932.
const std::string& digitText(int d) {
    static const std::array<std::string, 10> digits = [] {
        std::array<std::string, 10> a;
        const std::string zero = sj("０");
        for (size_t i = 0; i < 10; ++i) {
            a[i] = zero;
            a[i][1] = static_cast<char>(static_cast<unsigned char>(zero[1]) + i);
        }
        return a;
    }();
    return digits[static_cast<size_t>(d)];
}

// Any full code serves: each digit is judged by the ink of all ten.
const std::string& fitCode() {
    static const std::string code = sj("０００－００００");
    return code;
}

// Font measures and digit ink in mm, asked once per size.
class Sizes {
public:
    // Every size has its slot from the start, so a reference stays valid.
    Sizes(const FontMeasureFn& measure, const GlyphInkFn& ink)
        : m_measure(measure), m_ink(ink), m_cache(static_cast<size_t>(kMaxFontPoints) + 1) {}
    struct Mm {
        double lineHeight, ascent, advance;
        double inkLeft, inkTop, inkRight, inkBottom, shortest; // from the cell's left at the baseline
    };
    const Mm& at(int points) {
        auto& slot = m_cache.at(static_cast<size_t>(points));
        if (!slot) {
            const FontMeasures m = m_measure(points);
            const DigitInk d = digitInk(m_ink, points);
            slot = Mm{twipsToMm(m.lineHeight), twipsToMm(m.ascent),       twipsToMm(m.advance),
                      twipsToMm(d.box.left),   twipsToMm(d.box.top),      twipsToMm(d.box.right),
                      twipsToMm(d.box.bottom), twipsToMm(d.shortestTwips)};
        }
        return *slot;
    }

private:
    const FontMeasureFn& m_measure;
    const GlyphInkFn& m_ink;
    std::vector<std::optional<Mm>> m_cache;
};

// The top margin: `lines` empty lines of FONT_TOP, then the code's line.
struct Vertical {
    int fontTop = 0, lines = 1;
    double dy = kInf; // the ink centre's distance below the boxes' centre
    int changes = 0;
};

// Per count of changed spacings, the smallest worst horizontal miss and the
// running sums that reach it.
struct Horizontal {
    std::array<double, kSpacings + 1> worst;
    std::array<std::array<int, 7>, kSpacings + 1> sums{};
};

// Exact, by dynamic programming over the running sum of spacings: digit k's
// left edge is (sum of the spacings up to it + 2k) advances, each spacing 0
// to 30, and a spacing counts as changed when it differs from the current.
// inside: every digit's ink must stay inside its box.
Horizontal fitHorizontal(double originX, const Sizes::Mm& z, const std::array<int, 7>& current, bool inside) {
    constexpr size_t S = kMaxSum + 1, C = kSpacings + 1;
    // best[k][s][c]: the worst |dx| of digits 0..k with sum s after k and c changes.
    std::vector<double> best(7 * S * C, kInf);
    std::vector<int> from(7 * S * C, -1);
    const auto at = [](size_t k, size_t s, size_t c) { return (k * S + s) * C + c; };
    const double centre = (z.inkLeft + z.inkRight) / 2;
    for (size_t k = 0; k < 7; ++k) {
        const RectMm& box = kZipBoxes[k];
        for (int s = 0; s <= kMaxSum; ++s) {
            const double x = originX + z.advance * (s + 2.0 * static_cast<double>(k));
            if (inside && (x + z.inkLeft < box.left - kSlackMm || x + z.inkRight > box.right() + kSlackMm))
                continue;
            const double dx = std::abs(x + centre - box.centreX());
            for (size_t c = 0; c < C; ++c) {
                double prev = kInf;
                int prevSum = -1;
                for (int g = 0; g <= PAD_TABLE::kLast && g <= s; ++g) {
                    const bool changed = g != current[k];
                    if (changed && c == 0)
                        continue;
                    const size_t pc = changed ? c - 1 : c;
                    const double v = k == 0 ? (g == s ? 0.0 : kInf) : best[at(k - 1, static_cast<size_t>(s - g), pc)];
                    if (k == 0 && g != s)
                        continue;
                    if (v < prev) {
                        prev = v;
                        prevSum = s - g;
                    }
                }
                if (prev == kInf)
                    continue;
                best[at(k, static_cast<size_t>(s), c)] = std::max(prev, dx);
                from[at(k, static_cast<size_t>(s), c)] = prevSum;
            }
        }
    }
    Horizontal h;
    h.worst.fill(kInf);
    for (size_t c = 0; c < C; ++c) {
        int end = -1;
        for (int s = 0; s <= kMaxSum; ++s)
            if (best[at(6, static_cast<size_t>(s), c)] < h.worst[c]) {
                h.worst[c] = best[at(6, static_cast<size_t>(s), c)];
                end = s;
            }
        if (end < 0)
            continue;
        int s = end;
        size_t cc = c;
        for (size_t k = 7; k-- > 0;) {
            h.sums[c][k] = s;
            const int prev = from[at(k, static_cast<size_t>(s), cc)];
            const int g = k == 0 ? s : s - prev;
            if (g != current[k])
                --cc;
            s = prev;
        }
    }
    return h;
}

// What moving the address lines down by a length would do to them: they may
// not leave the part of the card the printer reaches, nor, where they
// already have, go further out.
struct AddressGuard {
    bool any = false;
    double top = 0, bottom = 0; // their ink's extent now
    double reachTop = 0, reachBottom = 0;
    bool allows(double down) const {
        if (!any)
            return true;
        return bottom + down <= std::max(reachBottom, bottom) + 0.005 && top + down >= std::min(reachTop, top) - 0.005;
    }
};

} // namespace

DigitInk digitInk(const GlyphInkFn& ink, int points) {
    DigitInk d;
    bool first = true;
    d.shortestTwips = kInf;
    for (int i = 0; i < 10; ++i) {
        const std::optional<InkBox> b = ink(digitText(i), points);
        if (!b)
            continue;
        if (first)
            d.box = *b;
        d.box = {std::min(d.box.left, b->left), std::min(d.box.top, b->top), std::max(d.box.right, b->right),
                 std::max(d.box.bottom, b->bottom)};
        d.shortestTwips = std::min(d.shortestTwips, b->bottom - b->top);
        first = false;
    }
    if (first)
        d.shortestTwips = 0;
    return d;
}

bool ZipPlacement::inside() const {
    return printable && std::all_of(checks.begin(), checks.end(), [](const ZipBoxCheck& c) { return c.inside(); });
}

std::array<int, 10> fieldValues(const ZipFitValues& v) {
    return {v.FONT_TOP,   v.LINES_TOP,  v.FONT_ZIP,   v.ZIP_INDENT, v.ZIP_GAP[0],
            v.ZIP_GAP[1], v.ZIP_GAP[2], v.ZIP_GAP[3], v.ZIP_GAP[4], v.ZIP_GAP[5]};
}

const std::string& sampleZipCode() {
    static const std::string code = sj("１２３－４５６７");
    return code;
}

std::map<size_t, std::string> fittedItems(const CardFit& fit) {
    std::map<size_t, std::string> items;
    for (const ProfileField f : kZipFitFields)
        items[fieldIndex(f)] = fit.fitted.trimmed(f);
    return items;
}

ZipPlacement placeZipDigits(const PROFILE_REC_T& rec, const PrintTarget& target) {
    ZipPlacement p;
    if (checkAddressAdjustments(rec))
        return p;
    p.printable = true;
    const PAD_TABLE pad;
    FormState form;
    form.YUBINEDIT = fitCode();
    const PrintSide side = addressSide(form, readPrintAdjustments(rec), pad);
    // Each digit as the union of all ten digits' ink.
    const GlyphInkFn anyDigit = [&target](const std::string&, int points) -> std::optional<InkBox> {
        return digitInk(target.ink, points).box;
    };
    const ZipGlyphBoxes glyphs = zipDigitBoxes(side, target.measure, anyDigit, cellOrigin(target));
    p.checks = checkZipBoxes(glyphs);
    for (size_t k = 0; k < 7; ++k) {
        p.missMm[k] = glyphs[k] ? std::hypot(glyphs[k]->centreX() - kZipBoxes[k].centreX(),
                                             glyphs[k]->centreY() - kZipBoxes[k].centreY())
                                : kInf;
        p.worstMissMm = std::max(p.worstMissMm, p.missMm[k]);
    }
    p.inkHeightMm = twipsToMm(digitInk(target.ink, readFontSize(rec.FONT_ZIP)).shortestTwips);
    return p;
}

CardFit fitZipAdjustments(const PROFILE_REC_T& rec, const PrintTarget& target, const FormState& address,
                          bool addressLines) {
    const PointMm origin = cellOrigin(target);
    const RectMm reach = printerReach(target);
    const PrintAdjustments current = readPrintAdjustments(rec);
    const bool currentPrintable = !checkAddressAdjustments(rec);
    Sizes mm(target.measure, target.ink);
    const int lines0 = emptyLineCount(current.LINES_TOP);
    const bool fontTopValid = current.FONT_TOP >= 1 && current.FONT_TOP <= kMaxFontPoints;
    const bool fontZipValid = current.FONT_ZIP >= 1 && current.FONT_ZIP <= kMaxFontPoints;
    const std::array<int, 7> spacings0 = {current.ZIP_INDENT, current.ZIP_GAP2, current.ZIP_GAP3, current.ZIP_GAP4,
                                          current.ZIP_GAP5,   current.ZIP_GAP6, current.ZIP_GAP7};

    // The form's address lines under the current profile, to be kept where
    // the printer reaches them.
    AddressGuard guard;
    CardFit fit;
    const PAD_TABLE pad;
    const auto beyond = [&](const PROFILE_REC_T& r) {
        CellSurface layout(target.measure);
        const PrintAdjustments adj = readPrintAdjustments(r);
        printSide(layout, addressLines ? addressSide(address, adj, pad) : zipLines(address.YUBINEDIT, adj, pad));
        std::vector<LineBeyond> lines;
        for (const LineBeyond& l : linesBeyond(layout.cells(), target.ink, origin, reach))
            if (l.row > 1) // the code's own line is the boxes' business
                lines.push_back(l);
        return std::make_pair(lines, layout.cells());
    };
    double shiftBase = 0; // the address lines' top now, less what the fit moves
    if (currentPrintable && fontTopValid && fontZipValid) {
        const auto [lines, cells] = beyond(rec);
        fit.beyondBefore = lines;
        for (const PlacedCell& c : cells) {
            if (c.line == kZipLine || c.page != 1)
                continue;
            if (const auto g = inkOnCard(c, target.ink, origin)) {
                guard.top = guard.any ? std::min(guard.top, g->top) : g->top;
                guard.bottom = guard.any ? std::max(guard.bottom, g->bottom()) : g->bottom();
                guard.any = true;
            }
        }
        guard.reachTop = reach.top;
        guard.reachBottom = reach.bottom();
        shiftBase = lines0 * mm.at(current.FONT_TOP).lineHeight + mm.at(current.FONT_ZIP).lineHeight;
    }

    struct Choice {
        int fontZip = 0;
        Vertical v;
        int spacingChanges = 0;
        std::array<int, 7> sums{};
        double worst = kInf;
        int changes = 0;
    };
    // Misses this close are equal: rounding must not cost a changed line.
    const auto better = [](const Choice& a, const Choice& b, bool fewestFirst) {
        const bool sameWorst = std::abs(a.worst - b.worst) < kSlackMm;
        if (fewestFirst)
            return a.changes != b.changes ? a.changes < b.changes : !sameWorst && a.worst < b.worst;
        return !sameWorst ? a.worst < b.worst : a.changes < b.changes;
    };

    bool anySize = false;
    // Two passes: every digit inside its box, fewest changes first; and,
    // when no whole values achieve that, the smallest worst miss.
    for (const bool inside : {true, false}) {
        std::optional<Choice> keep, change; // FONT_ZIP kept or changed
        for (int fz = 1; fz <= kMaxFontPoints; ++fz) {
            const Sizes::Mm& z = mm.at(fz);
            if (z.inkRight - z.inkLeft > kZipBoxWidthMm || z.inkBottom - z.inkTop > kZipBoxHeightMm)
                break; // ink grows with the size
            if (z.shortest < kMinDigitInkMm)
                continue;
            anySize = true;
            // The top margin: per count of changed lines (0 to 2), the nearest.
            std::array<Vertical, 3> verticals;
            const double inkCentre = z.ascent + (z.inkTop + z.inkBottom) / 2;
            const auto consider = [&](int ft, int lines) {
                const double top = lines * mm.at(ft).lineHeight;
                const double y = origin.y + top + z.ascent;
                if (inside &&
                    (y + z.inkTop < kZipBoxes[0].top - kSlackMm || y + z.inkBottom > kZipBoxes[0].bottom() + kSlackMm))
                    return;
                if (currentPrintable && !guard.allows(top + z.lineHeight - shiftBase))
                    return;
                const int changes = (ft != current.FONT_TOP) + (lines != lines0);
                const double dy = origin.y + top + inkCentre - kZipBoxes[0].centreY();
                Vertical& v = verticals[static_cast<size_t>(changes)];
                // Equal misses: the fewer lines, then the font size nearest the current one.
                if (std::make_tuple(std::abs(dy), lines, std::abs(ft - current.FONT_TOP)) <
                    std::make_tuple(std::abs(v.dy), v.lines, std::abs(v.fontTop - current.FONT_TOP)))
                    v = {ft, lines, dy, changes};
            };
            // The nearest line counts of every FONT_TOP, and each of the two
            // lines alone changed.
            const double need = kZipBoxes[0].centreY() - origin.y - inkCentre;
            for (int ft = 1; ft <= kMaxFontPoints && (ft == 1 || mm.at(ft).lineHeight <= need + kZipBoxHeightMm);
                 ++ft) {
                const long n = std::lround(need / mm.at(ft).lineHeight);
                const long low = std::clamp(n - 1, 1L, static_cast<long>(kMaxTopLines));
                const long high = std::clamp(n + 1, 1L, static_cast<long>(kMaxTopLines));
                for (long lines = low; lines <= high; ++lines)
                    consider(ft, static_cast<int>(lines));
                consider(ft, lines0);
            }
            if (fontTopValid)
                for (int lines = 1; lines <= kMaxTopLines; ++lines)
                    consider(current.FONT_TOP, lines);
            if (fontTopValid)
                consider(current.FONT_TOP, lines0);

            const Horizontal h = fitHorizontal(origin.x, z, spacings0, inside);
            for (const Vertical& v : verticals) {
                if (v.dy == kInf)
                    continue;
                for (int c = 0; c <= kSpacings; ++c) {
                    if (h.worst[static_cast<size_t>(c)] == kInf)
                        continue;
                    Choice ch{fz,
                              v,
                              c,
                              h.sums[static_cast<size_t>(c)],
                              std::hypot(h.worst[static_cast<size_t>(c)], v.dy),
                              v.changes + c + (fz != current.FONT_ZIP)};
                    std::optional<Choice>& slot = fz == current.FONT_ZIP ? keep : change;
                    if (!slot || better(ch, *slot, inside))
                        slot = ch;
                }
            }
        }
        if (!anySize)
            throw Error(ErrIllegalCall, sj("郵便番号の枠に収まる文字の大きさがありません。"), "FONT_ZIP");
        if (!keep && !change)
            continue;
        // The size changes only for a clear gain, and never for more changed lines.
        const bool takeChange = !keep || (change && change->worst < keep->worst - kFontChangeGainMm &&
                                          (!inside || change->changes <= keep->changes));
        const Choice& chosen = takeChange ? *change : *keep;

        ZipFitValues& p = fit.proposed;
        p.FONT_TOP = chosen.v.fontTop;
        p.LINES_TOP = chosen.v.lines - 1;
        p.FONT_ZIP = chosen.fontZip;
        p.ZIP_INDENT = chosen.sums[0];
        for (size_t k = 1; k < 7; ++k)
            p.ZIP_GAP[k - 1] = chosen.sums[k] - chosen.sums[k - 1];
        break;
    }

    // A field that already gives the proposed layout keeps its text.
    const std::array<int, 10> values = fieldValues(fit.proposed);
    fit.fitted = rec;
    for (size_t i = 0; i < kZipFitFields.size(); ++i) {
        const PROFILE_REC_T::Field& field = PROFILE_REC_T::field(kZipFitFields[i]);
        const std::string& stored = rec[kZipFitFields[i]];
        const bool same = field.kind == ProfileItemKind::LineCount
                              ? emptyLineCount(readLineCount(stored)) == values[i] + 1
                          : field.kind == ProfileItemKind::FontSize ? readFontSize(stored) == values[i]
                                                                    : readSpacing(stored) == values[i];
        if (same)
            continue;
        fit.changes[fieldIndex(kZipFitFields[i])] = std::to_string(values[i]);
        fit.fitted[kZipFitFields[i]] = fixedWidth(std::to_string(values[i]), field.width);
    }
    fit.before = placeZipDigits(rec, target);
    fit.after = placeZipDigits(fit.fitted, target);
    if (!checkAddressAdjustments(fit.fitted))
        fit.beyondAfter = beyond(fit.fitted).first;
    return fit;
}

} // namespace penko
