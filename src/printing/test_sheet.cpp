#include "printing/test_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/codec.h"

namespace penko {

namespace {

constexpr double kRulerText = 1.6;
constexpr double kScaleText = 1.3;
constexpr double kLineText = 1.8;

bool within(const RectMm& r, PointMm p) {
    constexpr double e = 1e-9;
    return p.x >= r.left - e && p.x <= r.right() + e && p.y >= r.top - e && p.y <= r.bottom() + e;
}

class Sheet {
public:
    explicit Sheet(RectMm area) : m_area(area) {}
    // Marks that would leave the area are left out.
    void line(PointMm a, PointMm b, double width = 0.1, bool dashed = false) {
        if (within(m_area, a) && within(m_area, b))
            m_sheet.lines.push_back({a, b, width, dashed});
    }
    // A text that would leave the area or touch one already placed is left
    // out: the earlier one matters more.
    bool text(PointMm topLeft, double height, const std::string& cp932) {
        const SheetText t{topLeft, height, cp932};
        const RectMm b = t.box();
        if (!within(m_area, {b.left, b.top}) || !within(m_area, {b.right(), b.bottom()}))
            return false;
        for (const SheetText& other : m_sheet.texts) {
            const RectMm o = other.box();
            if (b.left < o.right() && o.left < b.right() && b.top < o.bottom() && o.top < b.bottom())
                return false;
        }
        m_sheet.texts.push_back(t);
        return true;
    }
    TestSheet& sheet() { return m_sheet; }
    TestSheet take() { return std::move(m_sheet); }
    const RectMm& area() const { return m_area; }

private:
    RectMm m_area;
    TestSheet m_sheet;
};

std::string signedMm(double v) {
    if (std::abs(v) < 1e-9)
        return "0";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%+.0f", v);
    return buf;
}

// Whether a ruler's mark at mm stands where an edge scale on that edge does.
bool nearEdgeScale(Edge edge, double mm) {
    for (const EdgeScale& e : kEdgeScales)
        if (e.edge == edge && std::abs(e.alongMm - mm) <= kEdgeTextGapMm + 2 * kEdgeTextMm)
            return true;
    return false;
}

// Ticks along the top and the left edge of the area, at each whole mm of the
// card, longer at 5 and 10, the tens numbered; none where an edge scale stands.
void rulers(Sheet& s) {
    const RectMm& a = s.area();
    for (int mm = static_cast<int>(std::ceil(a.left)); mm <= static_cast<int>(std::floor(a.right())); ++mm) {
        if (nearEdgeScale(Edge::Top, mm))
            continue;
        const double len = mm % 10 == 0 ? 2.0 : mm % 5 == 0 ? 1.4 : 0.8;
        s.line({static_cast<double>(mm), a.top}, {static_cast<double>(mm), a.top + len});
        if (mm % 10 == 0 && mm > 0)
            s.text({mm + 0.3, a.top + 0.5}, kRulerText, std::to_string(mm));
    }
    for (int mm = static_cast<int>(std::ceil(a.top)); mm <= static_cast<int>(std::floor(a.bottom())); ++mm) {
        if (nearEdgeScale(Edge::Left, mm))
            continue;
        const double len = mm % 10 == 0 ? 2.0 : mm % 5 == 0 ? 1.4 : 0.8;
        s.line({a.left, static_cast<double>(mm)}, {a.left + len, static_cast<double>(mm)});
        // Above its tick and clear of the shorter ones, where an address
        // line's first characters seldom reach.
        if (mm % 10 == 0 && mm > 0)
            s.text({a.left + 1.0, mm - kRulerText * 1.1 - 0.15}, kRulerText, std::to_string(mm));
    }
}

// The scales of one box: a horizontal one across its left edge, in the
// box's lower part below where a digit's ink stands, and a vertical one
// across its top edge, in its left part. Whole millimetres are labelled,
// every other label one row further out so that neighbours never touch.
void scales(Sheet& s, const RectMm& box) {
    const int steps = static_cast<int>(std::lround(kScaleRangeMm / kScaleStepMm));
    for (int i = -steps; i <= steps; ++i) {
        const double v = i * kScaleStepMm;
        const bool whole = i % 2 == 0;
        const double x = scaleTickPosition(box.left, v);
        s.line({x, box.bottom() - (whole ? 1.8 : 1.2)}, {x, box.bottom() - 0.3});
        const double y = scaleTickPosition(box.top, v);
        s.line({box.left + 0.2, y}, {box.left + (whole ? 1.6 : 1.1), y});
        if (!whole)
            continue;
        const std::string label = signedMm(v);
        const double w = static_cast<double>(label.size()) * kScaleText / 2;
        const bool outer = (i / 2) % 2 != 0;
        s.text({x - w / 2, box.bottom() + 0.3 + (outer ? kScaleText * 1.15 : 0)}, kScaleText, label);
        s.text({box.left - 0.3 - w - (outer ? 2.2 : 0), y - kScaleText / 2}, kScaleText, label);
    }
    // The box's edges the scales read: 0 on each.
    s.line({box.left, box.bottom() + 0.3}, {box.left, box.bottom() - 2.1}, 0.06);
}

// One edge scale: its spine from the edge inward, a tick across it every
// half millimetre on one side, the millimetres numbered beyond the ticks.
void edgeScale(TestSheet& sheet, const EdgeScale& e, RectMm page) {
    const bool vertical = e.edge == Edge::Top || e.edge == Edge::Bottom; // the spine runs down or up
    sheet.edgeLines.push_back({edgeScalePoint(e, 0, page), edgeScalePoint(e, kEdgeScaleMm, page), 0.08, false});
    const int ticks = static_cast<int>(std::lround(kEdgeScaleMm / kEdgeTickMm));
    for (int i = 0; i <= ticks; ++i) {
        const double depth = i * kEdgeTickMm;
        const bool whole = i % 2 == 0;
        // The edge's own tick lies whole on the page, its outer side on the edge.
        const PointMm at = edgeScalePoint(e, std::max(depth, kEdgeTickWidthMm / 2), page);
        const double len = whole ? kEdgeTickLongMm : kEdgeTickShortMm;
        const PointMm end = vertical ? PointMm{at.x + len, at.y} : PointMm{at.x, at.y + len};
        sheet.edgeLines.push_back({at, end, kEdgeTickWidthMm, false});
        if (!whole)
            continue;
        const std::string label = std::to_string(i / 2);
        const double w = static_cast<double>(label.size()) * kEdgeTextMm / 2;
        PointMm topLeft = vertical ? PointMm{at.x + kEdgeTextGapMm, at.y - kEdgeTextMm * 0.55}
                                   : PointMm{at.x - w / 2, at.y + kEdgeTextGapMm};
        // The edge's own number kept on the page.
        topLeft.x = std::clamp(topLeft.x, page.left, page.right() - w);
        topLeft.y = std::clamp(topLeft.y, page.top, page.bottom() - kEdgeTextMm * 1.1);
        sheet.edgeTexts.push_back({topLeft, kEdgeTextMm, label});
    }
}

} // namespace

PointMm edgeScalePoint(const EdgeScale& scale, double depthMm, RectMm page) {
    switch (scale.edge) {
    case Edge::Top:
        return {page.left + scale.alongMm, page.top + depthMm};
    case Edge::Bottom:
        return {page.left + scale.alongMm, page.bottom() - depthMm};
    case Edge::Left:
        return {page.left + depthMm, page.top + scale.alongMm};
    case Edge::Right:
        return {page.right() - depthMm, page.top + scale.alongMm};
    }
    return {};
}

RectMm SheetText::box() const {
    return {topLeft.x, topLeft.y, static_cast<double>(text.size()) * heightMm / 2, heightMm * 1.1};
}

double scaleTickPosition(double edgeMm, double value) { return edgeMm - value; }

TestSheet testSheetMarks(RectMm reach, bool zipBoxes, RectMm page) {
    Sheet s({reach.left + kSheetInsetMm, reach.top + kSheetInsetMm, reach.width - 2 * kSheetInsetMm,
             reach.height - 2 * kSheetInsetMm});
    const double textLeft = s.area().left + 6.0; // clear of the left ruler's numbers
    const double y = s.area().bottom() - 2 * kLineText * 1.2;
    s.text({textLeft, y - 4.5}, 3.0, sj("位置合わせ用"));
    if (zipBoxes) {
        s.text({textLeft, y}, kLineText,
               sj("はがきの赤い枠の線に重なる目盛りを枠1と枠7で読み（右・下へのずれが＋）、"));
        s.text({textLeft, y + kLineText * 1.2}, kLineText,
               sj("「プリンターのずれ」の「試し印刷の読み」に入れてください。"));
        scales(s, kZipBoxes[0]);
        scales(s, kZipBoxes[6]);
        for (const RectMm& b : kZipBoxes) {
            s.line({b.left, b.top}, {b.right(), b.top}, 0.08, true);
            s.line({b.right(), b.top}, {b.right(), b.bottom()}, 0.08, true);
            s.line({b.right(), b.bottom()}, {b.left, b.bottom()}, 0.08, true);
            s.line({b.left, b.bottom()}, {b.left, b.top}, 0.08, true);
            // The centre, where a digit's ink should centre.
            s.line({b.centreX() - 1.0, b.centreY()}, {b.centreX() + 1.0, b.centreY()}, 0.06);
            s.line({b.centreX(), b.centreY() - 1.0}, {b.centreX(), b.centreY() + 1.0}, 0.06);
        }
    }
    rulers(s);
    for (const EdgeScale& e : kEdgeScales)
        edgeScale(s.sheet(), e, page);
    return s.take();
}

} // namespace penko
