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
#include "printing/side_lines.h"

namespace penko {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// A digit this close to its box's centre keeps a clear margin in a 5.7 mm box
// on a card fed a little off; the fit keeps every digit within it when it can.
constexpr double kCentredMm = 0.5;
// Choices this close to the best (root-mean-square miss, or the top margin's
// miss) count as equal, and the fit then changes as little as it can.
constexpr double kEqualRmsMm = 0.1;
constexpr int kMaxTopLines = 100; // LINES_TOP 0 to 99
constexpr int kMaxSum = 7 * PAD_TABLE::kLast;

// Font measures in mm, asked once per size.
class MeasuresMm {
public:
    explicit MeasuresMm(const FontMeasureFn& measure) : m_measure(measure) {}
    struct Mm {
        double lineHeight, advance;
    };
    const Mm& at(int points) {
        if (static_cast<size_t>(points) >= m_cache.size())
            m_cache.resize(static_cast<size_t>(points) + 1);
        auto& slot = m_cache[static_cast<size_t>(points)];
        if (!slot) {
            const FontMeasures m = m_measure(points);
            slot = Mm{twipsToMm(m.lineHeight), twipsToMm(m.advance)};
        }
        return *slot;
    }

private:
    const FontMeasureFn& m_measure;
    std::vector<std::optional<Mm>> m_cache;
};

// How strict the fit is with each digit; the strictest that some whole values
// meet wins.
enum class Demand { InsideAndCentred, Inside, Nearest };
constexpr std::array kDemands = {Demand::InsideAndCentred, Demand::Inside, Demand::Nearest};

bool meets(Demand demand, const RectMm& box, double dx, double dy, double cellW, double cellH) {
    if (demand == Demand::Nearest)
        return true;
    const bool inside = std::abs(dx) <= (box.width - cellW) / 2 && std::abs(dy) <= (box.height - cellH) / 2;
    return inside && (demand == Demand::Inside || std::hypot(dx, dy) <= kCentredMm);
}

struct Vertical {
    int fontTop = 0, lines = 1; // lines: the empty lines above the code
    double dy = kInf;
};

// The top margin is lines x line height at FONT_TOP; only its total matters.
// Two choices: the nearest of all, and among those about as near the current
// FONT_TOP, else the fewest lines (a 1-point margin of 36 lines lands right
// too, but is not what anyone would keep in a profile).
struct VerticalChoices {
    Vertical nearest, familiar;
};
VerticalChoices fitVertical(MeasuresMm& mm, double originY, double cellH, int currentFontTop) {
    const double targetCentre = kZipBoxes[0].centreY();
    const double need = targetCentre - originY - cellH / 2;
    std::vector<Vertical> all;
    VerticalChoices c;
    for (int ft = 1; ft <= kMaxFontPoints; ++ft) {
        const double h = mm.at(ft).lineHeight;
        // One line of this size or larger already overshoots by more than the best.
        if (h - need > std::abs(c.nearest.dy) + kEqualRmsMm)
            break;
        const int lines = static_cast<int>(std::clamp(std::lround(need / h), 1L, static_cast<long>(kMaxTopLines)));
        all.push_back({ft, lines, originY + lines * h + cellH / 2 - targetCentre});
        if (std::abs(all.back().dy) < std::abs(c.nearest.dy))
            c.nearest = all.back();
    }
    bool found = false;
    for (const Vertical& v : all) {
        if (std::abs(v.dy) > std::abs(c.nearest.dy) + kEqualRmsMm)
            continue;
        const auto rank = [&](const Vertical& x) {
            return std::make_tuple(x.fontTop != currentFontTop, x.lines, std::abs(x.fontTop - currentFontTop));
        };
        if (!found || rank(v) < rank(c.familiar))
            c.familiar = v;
        found = true;
    }
    return c;
}

struct Horizontal {
    double sse = kInf;
    std::array<int, 7> sums{}; // ZIP_INDENT plus the gaps up to each digit
};

// Least squares over the seven digits for one font size: digit k's left edge
// is (sum of the spacings up to it + 2k) advances, each spacing 0 to 30.
// Exact, by dynamic programming over the running sum.
Horizontal fitHorizontal(double originX, double advance, double cellH, double dy, Demand demand) {
    const double cellW = 2 * advance;
    std::vector<std::array<double, kMaxSum + 1>> cost(7);
    std::vector<std::array<int, kMaxSum + 1>> from(7);
    for (size_t k = 0; k < 7; ++k) {
        const RectMm& box = kZipBoxes[k];
        // The cheapest previous sum within one spacing below s: a queue of
        // candidates with rising cost, the oldest first on ties.
        std::array<int, kMaxSum + 1> queue;
        size_t head = 0, tail = 0;
        for (int s = 0; s <= kMaxSum; ++s) {
            double best = k == 0 ? (s <= PAD_TABLE::kLast ? 0 : kInf) : kInf;
            if (k > 0) {
                const auto& prev = cost[k - 1];
                while (tail > head && prev[static_cast<size_t>(queue[tail - 1])] > prev[static_cast<size_t>(s)])
                    --tail;
                queue[tail++] = s;
                while (queue[head] < s - PAD_TABLE::kLast)
                    ++head;
                best = prev[static_cast<size_t>(queue[head])];
                from[k][static_cast<size_t>(s)] = queue[head];
            }
            const double dx = originX + advance * (s + 2.0 * static_cast<double>(k) + 1) - box.centreX();
            cost[k][static_cast<size_t>(s)] =
                (best == kInf || !meets(demand, box, dx, dy, cellW, cellH)) ? kInf : best + dx * dx;
        }
    }
    Horizontal h;
    int s = 0;
    for (int t = 0; t <= kMaxSum; ++t) {
        if (cost[6][static_cast<size_t>(t)] < h.sse) {
            h.sse = cost[6][static_cast<size_t>(t)];
            s = t;
        }
    }
    if (h.sse == kInf)
        return h;
    for (size_t k = 7; k-- > 0;) {
        h.sums[k] = s;
        if (k > 0)
            s = from[k][static_cast<size_t>(s)];
    }
    return h;
}

} // namespace

const std::string& sampleZipCode() {
    static const std::string code = sj("１２３－４５６７");
    return code;
}

std::array<int, 10> fieldValues(const ZipFitValues& v) {
    return {v.FONT_TOP,   v.LINES_TOP,  v.FONT_ZIP,   v.ZIP_INDENT, v.ZIP_GAP[0],
            v.ZIP_GAP[1], v.ZIP_GAP[2], v.ZIP_GAP[3], v.ZIP_GAP[4], v.ZIP_GAP[5]};
}

std::map<size_t, std::string> fittedItems(const CardFit& fit) {
    std::map<size_t, std::string> items;
    for (const ProfileField f : kZipFitFields)
        items[fieldIndex(f)] = fit.fitted.trimmed(f);
    return items;
}

ZipPlacement placeZipDigits(const PROFILE_REC_T& rec, PointMm printableOriginMm, const FontMeasureFn& measure) {
    ZipPlacement p;
    if (checkAddressAdjustments(rec))
        return p;
    p.printable = true;
    const PAD_TABLE pad;
    const PrintSide side = addressSide({sampleZipCode(), "", "", "", ""}, readPrintAdjustments(rec), pad);
    const ZipGlyphBoxes glyphs = zipDigitBoxes(side, measure, printableOriginMm);
    p.checks = checkZipBoxes(glyphs);
    for (size_t k = 0; k < 7; ++k) {
        p.missMm[k] = glyphs[k] ? std::hypot(glyphs[k]->centreX() - kZipBoxes[k].centreX(),
                                             glyphs[k]->centreY() - kZipBoxes[k].centreY())
                                : kInf;
        p.worstMissMm = std::max(p.worstMissMm, p.missMm[k]);
    }
    return p;
}

CardFit fitZipAdjustments(const PROFILE_REC_T& rec, PointMm printableOriginMm, PointMm offsetMm,
                          const FontMeasureFn& measure) {
    const PointMm origin{printableOriginMm.x + offsetMm.x, printableOriginMm.y + offsetMm.y};
    const PrintAdjustments current = readPrintAdjustments(rec);
    MeasuresMm mm(measure);

    struct Candidate {
        int fontZip = 0;
        Vertical v;
        Horizontal h;
        double rms = kInf;
    };
    // Every font size whose digit fits a box, with its top margin.
    struct Size {
        int fontZip;
        double cellH, advance;
        VerticalChoices vertical;
    };
    std::vector<Size> sizes;
    for (int fz = 1; fz <= kMaxFontPoints; ++fz) {
        const auto [cellH, advance] = mm.at(fz);
        if (2 * advance > kZipBoxWidthMm || cellH > kZipBoxHeightMm)
            break; // measures grow with the size
        sizes.push_back({fz, cellH, advance, fitVertical(mm, origin.y, cellH, current.FONT_TOP)});
    }
    if (sizes.empty())
        throw Error(ErrIllegalCall, sj("郵便番号の枠に収まる文字の大きさがありません。"), "FONT_ZIP");
    // The best values of each size under the strictest demand some size meets.
    std::vector<Candidate> candidates;
    for (const Demand demand : kDemands) {
        if (!candidates.empty())
            break;
        for (const Size& size : sizes) {
            // The familiar margin unless only the nearest meets the demand.
            for (const Vertical& v : {size.vertical.familiar, size.vertical.nearest}) {
                const Horizontal h = fitHorizontal(origin.x, size.advance, size.cellH, v.dy, demand);
                if (h.sse < kInf) {
                    candidates.push_back({size.fontZip, v, h, std::sqrt((h.sse + 7 * v.dy * v.dy) / 7)});
                    break;
                }
            }
        }
    }
    double bestRms = kInf;
    for (const Candidate& c : candidates)
        bestRms = std::min(bestRms, c.rms);
    // Among the equally good: the current size if it is one, else the largest,
    // whose digits the sorting machines read best.
    const Candidate* chosen = nullptr;
    for (const Candidate& c : candidates) {
        if (c.rms > bestRms + kEqualRmsMm)
            continue;
        if (c.fontZip == current.FONT_ZIP) {
            chosen = &c;
            break;
        }
        if (chosen == nullptr || c.fontZip > chosen->fontZip)
            chosen = &c;
    }

    CardFit fit;
    ZipFitValues& p = fit.proposed;
    p.FONT_TOP = chosen->v.fontTop;
    p.LINES_TOP = chosen->v.lines - 1;
    p.FONT_ZIP = chosen->fontZip;
    p.ZIP_INDENT = chosen->h.sums[0];
    for (size_t k = 1; k < 7; ++k)
        p.ZIP_GAP[k - 1] = chosen->h.sums[k] - chosen->h.sums[k - 1];

    // A field that already gives the proposed layout keeps its text.
    const std::array<int, 10> values = fieldValues(p);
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
    fit.before = placeZipDigits(rec, origin, measure);
    fit.after = placeZipDigits(fit.fitted, origin, measure);
    return fit;
}

} // namespace penko
