#include "photo/sheet_photo.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace penko::photo {

namespace {

constexpr double kCardW = 100.0, kCardH = 148.0;
// The card is measured upright at this many pixels per millimetre.
constexpr double kPxPerMm = 20.0;
// The band across the top of the card that holds the boxes and the marks
// read, in millimetres; the stamp's corner at the left is left out.
constexpr double kBandLeft = 34.0, kBandTop = 4.0, kBandRight = 100.0, kBandBottom = 32.0;
// How far a print or a card's boxes may stand off their places.
constexpr double kSearchMm = 4.5;

double distance(cv::Point2d a, cv::Point2d b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The corners of the largest light four-sided shape of a card's proportions,
// in the picture's pixels, clockwise from any corner; empty if there is none.
std::vector<cv::Point2d> findCardQuad(const cv::Mat& rgb) {
    const double scale = std::min(1.0, 1200.0 / std::max(rgb.cols, rgb.rows));
    cv::Mat small, gray, bin;
    cv::resize(rgb, small, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::cvtColor(small, gray, cv::COLOR_RGB2GRAY);
    cv::GaussianBlur(gray, gray, cv::Size(5, 5), 0);
    const double split = cv::threshold(gray, bin, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // A light card stands well apart from what it lies on; a picture of one
    // tone split at its noise holds no card.
    cv::Mat dark;
    cv::bitwise_not(bin, dark);
    if (cv::countNonZero(bin) == 0 || cv::countNonZero(dark) == 0 ||
        cv::mean(gray, bin)[0] - cv::mean(gray, dark)[0] < 40 || split < 60)
        return {};
    cv::morphologyEx(bin, bin, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {5, 5}));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bin, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    const double minArea = 0.08 * small.cols * small.rows;
    std::vector<cv::Point2d> best;
    double bestArea = 0;
    for (const auto& c : contours) {
        const double area = cv::contourArea(c);
        if (area < minArea || area <= bestArea)
            continue;
        std::vector<cv::Point> hull, quad;
        cv::convexHull(c, hull);
        const double perimeter = cv::arcLength(hull, true);
        for (double eps = 0.01; eps <= 0.1 && quad.size() != 4; eps += 0.005)
            cv::approxPolyDP(hull, quad, eps * perimeter, true);
        if (quad.size() != 4 || !cv::isContourConvex(quad))
            continue;
        // A card seen at a slant still has one pair of sides clearly longer.
        const double a = (cv::norm(quad[0] - quad[1]) + cv::norm(quad[2] - quad[3])) / 2;
        const double b = (cv::norm(quad[1] - quad[2]) + cv::norm(quad[3] - quad[0])) / 2;
        const double ratio = std::max(a, b) / std::max(1.0, std::min(a, b));
        if (ratio < 1.15 || ratio > 1.95)
            continue;
        // The quad's area against the contour's: a card fills its outline.
        if (cv::contourArea(quad) > area * 1.15)
            continue;
        // Each side refined by a line through the outline's points near it.
        std::vector<cv::Vec4f> fitted(4);
        bool ok = true;
        for (int side = 0; side < 4 && ok; ++side) {
            const cv::Point2d p = quad[side], q = quad[(side + 1) % 4];
            const double len = distance(p, q);
            std::vector<cv::Point2f> near;
            for (const cv::Point& pt : c) {
                const cv::Point2d d = cv::Point2d(pt) - p;
                const double along = (d.x * (q.x - p.x) + d.y * (q.y - p.y)) / (len * len);
                const double across = std::abs(d.x * (q.y - p.y) - d.y * (q.x - p.x)) / len;
                if (along > 0.1 && along < 0.9 && across < std::max(3.0, 0.01 * len))
                    near.emplace_back(pt);
            }
            if (near.size() < 10)
                ok = false;
            else
                cv::fitLine(near, fitted[side], cv::DIST_HUBER, 0, 0.01, 0.01);
        }
        if (!ok)
            continue;
        std::vector<cv::Point2d> corners;
        for (int side = 0; side < 4 && ok; ++side) {
            const cv::Vec4f& l1 = fitted[(side + 3) % 4];
            const cv::Vec4f& l2 = fitted[side];
            const double det = l1[0] * l2[1] - l1[1] * l2[0];
            if (std::abs(det) < 1e-6) {
                ok = false;
                break;
            }
            const double t = ((l2[2] - l1[2]) * l2[1] - (l2[3] - l1[3]) * l2[0]) / det;
            corners.emplace_back((l1[2] + t * l1[0]) / scale, (l1[3] + t * l1[1]) / scale);
        }
        if (!ok)
            continue;
        best = corners;
        bestArea = area;
    }
    if (!best.empty()) {
        // Clockwise on the screen: the cross product of two sides is positive.
        const cv::Point2d u = best[1] - best[0], v = best[2] - best[1];
        if (u.x * v.y - u.y * v.x < 0)
            std::reverse(best.begin(), best.end());
    }
    return best;
}

cv::Mat homography(const std::vector<cv::Point2d>& from, const std::vector<cv::Point2d>& to) {
    std::vector<cv::Point2f> a(from.begin(), from.end()), b(to.begin(), to.end());
    return cv::getPerspectiveTransform(a, b);
}

cv::Mat boxesTemplate(const std::vector<Box>& boxes, cv::Size size, double pxPerMm, cv::Point2d originMm) {
    cv::Mat t = cv::Mat::zeros(size, CV_32F);
    const int thickness = std::max(1, int(std::lround(0.4 * pxPerMm)));
    for (const Box& b : boxes) {
        const cv::Point p((b.left - originMm.x) * pxPerMm, (b.top - originMm.y) * pxPerMm);
        const cv::Point q((b.left + b.width - originMm.x) * pxPerMm, (b.top + b.height - originMm.y) * pxPerMm);
        cv::rectangle(t, p, q, cv::Scalar(1.0), thickness, cv::LINE_AA);
    }
    return t;
}

cv::Mat strokesTemplate(const std::vector<Stroke>& strokes, cv::Size size, double pxPerMm, cv::Point2d originMm) {
    cv::Mat t = cv::Mat::zeros(size, CV_32F);
    for (const Stroke& s : strokes) {
        const cv::Point p((s.from.x - originMm.x) * pxPerMm, (s.from.y - originMm.y) * pxPerMm);
        const cv::Point q((s.to.x - originMm.x) * pxPerMm, (s.to.y - originMm.y) * pxPerMm);
        cv::line(t, p, q, cv::Scalar(1.0), std::max(1, int(std::lround(std::max(s.widthMm, 0.1) * pxPerMm))),
                 cv::LINE_AA);
    }
    return t;
}

struct Match {
    cv::Point2d shiftPx;
    double score = -1;
};

// Where the template (what was drawn at where it belongs) best lies over the
// observed picture of the same area, within range pixels either way; the
// shift to a tenth of a pixel from a parabola through the peak's neighbours.
Match bestShift(const cv::Mat& observed, const cv::Mat& expected, cv::Rect area, cv::Point2d around, int range) {
    const cv::Rect bounds(0, 0, observed.cols, observed.rows);
    const cv::Point c(int(std::lround(around.x)), int(std::lround(around.y)));
    cv::Rect window(area.x + c.x - range, area.y + c.y - range, area.width + 2 * range, area.height + 2 * range);
    window &= bounds;
    cv::Rect tmpl = area & bounds;
    if (tmpl.width < 8 || tmpl.height < 8 || window.width <= tmpl.width || window.height <= tmpl.height)
        return {};
    cv::Mat result;
    cv::matchTemplate(observed(window), expected(tmpl), result, cv::TM_CCOEFF_NORMED);
    double maxVal = 0;
    cv::Point peak;
    cv::minMaxLoc(result, nullptr, &maxVal, nullptr, &peak);
    if (!std::isfinite(maxVal))
        return {};
    auto refine = [&](int i, int n, float a, float m, float b) {
        if (i <= 0 || i >= n - 1)
            return 0.0;
        const double d = a - 2 * m + b;
        return std::abs(d) < 1e-9 ? 0.0 : std::clamp(0.5 * (a - b) / d, -0.5, 0.5);
    };
    const float m = result.at<float>(peak.y, peak.x);
    const double dx = refine(peak.x, result.cols, peak.x > 0 ? result.at<float>(peak.y, peak.x - 1) : m, m,
                             peak.x < result.cols - 1 ? result.at<float>(peak.y, peak.x + 1) : m);
    const double dy = refine(peak.y, result.rows, peak.y > 0 ? result.at<float>(peak.y - 1, peak.x) : m, m,
                             peak.y < result.rows - 1 ? result.at<float>(peak.y + 1, peak.x) : m);
    return {{window.x + peak.x + dx - tmpl.x, window.y + peak.y + dy - tmpl.y}, maxVal};
}

// A shift found coarsely on blurred, smaller pictures, then more finely near
// it twice. The middle step blurs the scales' 0.5 mm ticks into bands, so
// the finest step, which sees the ticks, cannot slip by a whole tick.
Match coarseThenFine(const cv::Mat& observed, const cv::Mat& expected, cv::Rect area) {
    struct Step {
        double pxPerMm, blurMm, rangeMm;
    };
    constexpr Step steps[] = {{4, 0.6, kSearchMm}, {10, 0.25, 0.6}, {kPxPerMm, 0.12, 0.2}};
    Match found{{0, 0}, -1};
    cv::Point2d at(0, 0); // in millimetres
    for (const Step& step : steps) {
        const double f = step.pxPerMm / kPxPerMm;
        cv::Mat o, e;
        cv::GaussianBlur(observed, o, cv::Size(), step.blurMm * kPxPerMm);
        cv::GaussianBlur(expected, e, cv::Size(), step.blurMm * kPxPerMm);
        if (f < 1) {
            cv::resize(o, o, cv::Size(), f, f, cv::INTER_AREA);
            cv::resize(e, e, cv::Size(), f, f, cv::INTER_AREA);
        }
        const cv::Rect a(int(area.x * f), int(area.y * f), int(area.width * f), int(area.height * f));
        const Match m = bestShift(o, e, a, at * step.pxPerMm, int(std::ceil(step.rangeMm * step.pxPerMm)));
        if (m.score <= -1)
            return found;
        found = {m.shiftPx / f, m.score};
        at = m.shiftPx / step.pxPerMm;
    }
    return found;
}

} // namespace

namespace {

// Where one edge scale's ink begins, in mm in from the card's edge: the
// spine is looked for across its expected place, then followed inward from
// the edge to where it turns dark. -1 when no spine stands out.
double edgeInkStart(const cv::Mat& rgb, const cv::Mat& cardToPicture, const EdgeSpine& spine, cv::Point2d shiftMm) {
    const bool down = spine.edge == Edge::Top || spine.edge == Edge::Bottom;
    const double across = spine.alongMm + (down ? shiftMm.x : shiftMm.y);
    constexpr double halfWidth = 3.0;
    const double depth = spine.lengthMm + 3.0;
    // The patch, upright: columns across the spine, rows inward from the edge.
    const int cols = int(2 * halfWidth * kPxPerMm), rows = int(depth * kPxPerMm);
    auto cardPoint = [&](double a, double d) -> cv::Point2d {
        switch (spine.edge) {
        case Edge::Top:
            return {a, d};
        case Edge::Bottom:
            return {a, kCardH - d};
        case Edge::Left:
            return {d, a};
        case Edge::Right:
            return {kCardW - d, a};
        }
        return {};
    };
    const double a0 = across - halfWidth;
    std::vector<cv::Point2f> from, to;
    for (const auto& [u, v] : {std::pair{0, 0}, {cols, 0}, {cols, rows}, {0, rows}}) {
        from.emplace_back(float(u), float(v));
        const cv::Point2d c = cardPoint(a0 + u / kPxPerMm, v / kPxPerMm);
        to.emplace_back(float(c.x * kPxPerMm), float(c.y * kPxPerMm));
    }
    const cv::Mat patchToCard = cv::getPerspectiveTransform(from, to);
    const cv::Mat scale = (cv::Mat_<double>(3, 3) << 1 / kPxPerMm, 0, 0, 0, 1 / kPxPerMm, 0, 0, 0, 1);
    cv::Mat patch;
    // The map from the patch to the picture, so it is the inverse one.
    cv::warpPerspective(rgb, patch, cardToPicture * scale * patchToCard, cv::Size(cols, rows),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    cv::Mat red;
    cv::extractChannel(patch, red, 0);
    red.convertTo(red, CV_32F);
    cv::Mat sorted = red.reshape(1, 1).clone();
    cv::sort(sorted, sorted, cv::SORT_EVERY_ROW | cv::SORT_ASCENDING);
    const float paper = std::max(1.0f, sorted.at<float>(0, int(sorted.cols * 0.9)));
    cv::Mat ink = (paper - red) / paper;
    cv::max(ink, 0.0, ink);
    // The spine: the column darkest along the depth it surely has.
    cv::Mat column;
    cv::reduce(ink(cv::Range(int(2 * kPxPerMm), int(spine.lengthMm * kPxPerMm)), cv::Range::all()), column, 0,
               cv::REDUCE_AVG);
    cv::Point best;
    double bestValue = 0;
    cv::minMaxLoc(column, nullptr, &bestValue, nullptr, &best);
    if (bestValue < 0.08)
        return -1;
    const int c0 = std::max(0, best.x - 2), c1 = std::min(cols, best.x + 3);
    cv::Mat profile;
    cv::reduce(ink(cv::Range::all(), cv::Range(c0, c1)), profile, 1, cv::REDUCE_AVG);
    // Its ink level where every printer prints it, the last 2 mm before its end.
    std::vector<float> deep;
    for (int r = int((spine.lengthMm - 2.5) * kPxPerMm); r < int((spine.lengthMm - 0.5) * kPxPerMm); ++r)
        deep.push_back(profile.at<float>(r));
    std::nth_element(deep.begin(), deep.begin() + deep.size() / 2, deep.end());
    const float level = deep[deep.size() / 2];
    if (level < 0.08)
        return -1;
    const int hold = int(0.4 * kPxPerMm);
    for (int r = 0; r + hold < rows; ++r) {
        bool dark = true;
        for (int k = 0; k < hold && dark; ++k)
            dark = profile.at<float>(r + k) >= level / 2;
        if (dark)
            return r / kPxPerMm;
    }
    return -1;
}

Reading readSheet(const Picture& picture, const SheetMarks& marks) {
    Reading r;
    if (!picture.rgb || picture.width < 64 || picture.height < 64 || picture.stride < std::size_t(picture.width) * 3) {
        r.failure = Failure::NoCard;
        return r;
    }
    const cv::Mat rgb(picture.height, picture.width, CV_8UC3, const_cast<unsigned char*>(picture.rgb), picture.stride);
    std::vector<cv::Point2d> quad = findCardQuad(rgb);
    if (quad.empty()) {
        // A scan cropped to the card: the whole picture is the card.
        const double ratio = double(std::max(rgb.cols, rgb.rows)) / std::min(rgb.cols, rgb.rows);
        if (std::abs(ratio - kCardH / kCardW) > 0.05) {
            r.failure = Failure::NoCard;
            return r;
        }
        const double w = rgb.cols, h = rgb.rows;
        quad = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    }
    // Start at a corner from which a short side runs clockwise: the card is
    // then upright, or upside down.
    if (distance(quad[0], quad[1]) + distance(quad[2], quad[3]) >
        distance(quad[1], quad[2]) + distance(quad[3], quad[0]))
        std::rotate(quad.begin(), quad.begin() + 1, quad.end());

    const cv::Size cardPx(int(kCardW * kPxPerMm), int(kCardH * kPxPerMm));
    const std::vector<cv::Point2d> upright = {
        {0, 0}, {double(cardPx.width), 0}, {double(cardPx.width), double(cardPx.height)}, {0, double(cardPx.height)}};

    // The boxes stand at the top right; upside down, they would stand at the
    // bottom left. Look at both bands before warping the whole card.
    const cv::Rect band(int(kBandLeft * kPxPerMm), int(kBandTop * kPxPerMm), int((kBandRight - kBandLeft) * kPxPerMm),
                        int((kBandBottom - kBandTop) * kPxPerMm));
    auto warpBand = [&](const std::vector<cv::Point2d>& corners) {
        cv::Mat h = homography(corners, upright);
        // Shift so that the band's top-left is the output's origin.
        cv::Mat t = (cv::Mat_<double>(3, 3) << 1, 0, -band.x, 0, 1, -band.y, 0, 0, 1);
        cv::Mat out;
        cv::warpPerspective(rgb, out, t * h, band.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        return out;
    };
    auto redOf = [](const cv::Mat& bandRgb) {
        cv::Mat hsv, low, high, red;
        cv::cvtColor(bandRgb, hsv, cv::COLOR_RGB2HSV);
        cv::inRange(hsv, cv::Scalar(0, 70, 60), cv::Scalar(12, 255, 255), low);
        cv::inRange(hsv, cv::Scalar(160, 70, 60), cv::Scalar(180, 255, 255), high);
        cv::bitwise_or(low, high, red);
        return red;
    };
    std::vector<cv::Point2d> turned = {quad[2], quad[3], quad[0], quad[1]};
    cv::Mat bandRgb = warpBand(quad);
    cv::Mat red = redOf(bandRgb);
    {
        cv::Mat otherRgb = warpBand(turned);
        cv::Mat otherRed = redOf(otherRgb);
        if (cv::countNonZero(otherRed) > cv::countNonZero(red)) {
            quad = turned;
            bandRgb = otherRgb;
            red = otherRed;
        }
    }
    {
        cv::Mat toPicture = homography(upright, quad);
        cv::Mat scale = (cv::Mat_<double>(3, 3) << kPxPerMm, 0, 0, 0, kPxPerMm, 0, 0, 0, 1);
        cv::Mat h = toPicture * scale;
        for (int i = 0; i < 9; ++i)
            r.cardToPicture[i] = h.at<double>(i / 3, i % 3);
        for (int i = 0; i < 4; ++i)
            r.cardCorners[i] = {quad[i].x, quad[i].y};
    }
    const cv::Point2d origin(kBandLeft, kBandTop);

    cv::Mat redF;
    red.convertTo(redF, CV_32F, 1.0 / 255);
    const cv::Mat boxes = boxesTemplate(marks.cardBoxes, band.size(), kPxPerMm, origin);
    double left = kCardW, top = kCardH, right = 0, bottom = 0;
    for (const Box& b : marks.cardBoxes) {
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.left + b.width);
        bottom = std::max(bottom, b.top + b.height);
    }
    const double pad = 1.0;
    const cv::Rect boxArea(int((left - pad - origin.x) * kPxPerMm), int((top - pad - origin.y) * kPxPerMm),
                           int((right - left + 2 * pad) * kPxPerMm), int((bottom - top + 2 * pad) * kPxPerMm));
    const Match boxMatch =
        marks.cardBoxes.empty() || cv::countNonZero(red) < 50 ? Match{} : coarseThenFine(redF, boxes, boxArea);
    r.boxMatch = boxMatch.score;
    if (boxMatch.score < 0.3) {
        r.failure = Failure::NoBoxes;
        return r;
    }
    r.boxShiftMm = {boxMatch.shiftPx.x / kPxPerMm, boxMatch.shiftPx.y / kPxPerMm};

    // The ink: how much darker than the paper around it each pixel is, in
    // the red channel, where the card's red boxes are nearly as light as the
    // paper and black ink is dark. Masking the red instead would cut the
    // marks exactly where they cross the boxes.
    cv::Mat gray, paper, ink;
    cv::extractChannel(bandRgb, gray, 0);
    gray.convertTo(gray, CV_32F);
    cv::dilate(gray, paper, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(int(3 * kPxPerMm), int(3 * kPxPerMm))));
    cv::GaussianBlur(paper, paper, cv::Size(), 2 * kPxPerMm);
    cv::max(paper, 1.0, paper);
    ink = (paper - gray) / paper;
    cv::max(ink, 0.0, ink);

    std::vector<Stroke> inBand;
    for (const Stroke& s : marks.strokes)
        if (std::min(s.from.x, s.to.x) >= kBandLeft + kSearchMm && std::max(s.from.x, s.to.x) <= kBandRight - 1 &&
            std::min(s.from.y, s.to.y) >= kBandTop + kSearchMm && std::max(s.from.y, s.to.y) <= kBandBottom - kSearchMm)
            inBand.push_back(s);
    if (inBand.size() < 8) {
        r.failure = Failure::NoMarks;
        return r;
    }
    double mLeft = kCardW, mTop = kCardH, mRight = 0, mBottom = 0;
    for (const Stroke& s : inBand) {
        mLeft = std::min({mLeft, s.from.x, s.to.x});
        mTop = std::min({mTop, s.from.y, s.to.y});
        mRight = std::max({mRight, s.from.x, s.to.x});
        mBottom = std::max({mBottom, s.from.y, s.to.y});
    }
    const cv::Mat drawn = strokesTemplate(inBand, band.size(), kPxPerMm, origin);
    auto areaOf = [&](double l, double rr) {
        return cv::Rect(int((l - 0.5 - origin.x) * kPxPerMm), int((mTop - 0.5 - origin.y) * kPxPerMm),
                        int((rr - l + 1) * kPxPerMm), int((mBottom - mTop + 1) * kPxPerMm));
    };
    const Match markMatch = coarseThenFine(ink, drawn, areaOf(mLeft, mRight));
    r.markMatch = markMatch.score;
    if (markMatch.score < 0.25) {
        r.failure = Failure::NoMarks;
        return r;
    }
    r.printShiftMm = {markMatch.shiftPx.x / kPxPerMm, markMatch.shiftPx.y / kPxPerMm};
    r.offsetMm = {r.printShiftMm.x - r.boxShiftMm.x, r.printShiftMm.y - r.boxShiftMm.y};

    // The stretch across: the left and the right half of the marks found
    // apart, each near the whole's shift.
    const double middle = (mLeft + mRight) / 2;
    cv::Mat o, e;
    cv::GaussianBlur(ink, o, cv::Size(), 0.12 * kPxPerMm);
    cv::GaussianBlur(drawn, e, cv::Size(), 0.12 * kPxPerMm);
    const Match l = bestShift(o, e, areaOf(mLeft, middle), markMatch.shiftPx, int(0.3 * kPxPerMm));
    const Match rr = bestShift(o, e, areaOf(middle, mRight), markMatch.shiftPx, int(0.3 * kPxPerMm));
    if (l.score > 0.25 && rr.score > 0.25)
        r.stretchX = (rr.shiftPx.x - l.shiftPx.x) / kPxPerMm / ((mRight - mLeft) / 2);

    // The edge scales stand off the marks by the offset the sheet was printed with.
    cv::Mat cardToPicture(3, 3, CV_64F);
    for (int i = 0; i < 9; ++i)
        cardToPicture.at<double>(i / 3, i % 3) = r.cardToPicture[i];
    const cv::Point2d edgeShift(r.printShiftMm.x + marks.printedOffsetMm.x, r.printShiftMm.y + marks.printedOffsetMm.y);
    for (const EdgeSpine& spine : marks.edgeSpines)
        r.edgeInkMm.push_back(edgeInkStart(rgb, cardToPicture, spine, edgeShift));
    return r;
}

} // namespace

Reading readTestSheet(const Picture& picture, const SheetMarks& marks) {
    try {
        return readSheet(picture, marks);
    } catch (const cv::Exception&) {
        // OpenCV refused the picture's shape somewhere: nothing was found.
        Reading r;
        r.failure = Failure::NoCard;
        return r;
    }
}

} // namespace penko::photo
