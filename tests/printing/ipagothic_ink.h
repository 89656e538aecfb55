#pragma once
// IPAGothic's ink for the core's tests: the full-width digits' outline boxes
// as Qt 6.4.2 reads them from the face (font units of a 2048 em, from the
// cell's left at the baseline), scaled to the print's size (a point is 20
// twips). Other characters stand in as ink over their cell above the
// baseline, 5 % in from each side; blanks leave none.
#include <array>
#include <optional>
#include <string>

#include "common/codec.h"
#include "ipagothic_measures.h"
#include "printing/card_geometry.h"

namespace penko::test {

inline constexpr std::array<InkBox, 10> kIpaGothicDigitInk = {{
    {463, -1579, 1585, -63},  // ０
    {698, -1538, 1155, -104}, // １
    {485, -1579, 1556, -104}, // ２
    {447, -1579, 1541, -63},  // ３
    {365, -1538, 1545, -104}, // ４
    {508, -1538, 1530, -63},  // ５
    {498, -1579, 1549, -63},  // ６
    {526, -1538, 1489, -104}, // ７
    {467, -1579, 1581, -63},  // ８
    {504, -1579, 1538, -63},  // ９
}};

inline std::optional<InkBox> ipaGothicInk(const std::string& cp932, int points) {
    const double scale = points * 20.0 / 2048;
    static const std::string zero = sj("０");
    if (cp932.size() == 2 && cp932[0] == zero[0] && static_cast<unsigned char>(cp932[1]) >= 0x4F &&
        static_cast<unsigned char>(cp932[1]) <= 0x58) {
        const InkBox& b = kIpaGothicDigitInk[static_cast<size_t>(static_cast<unsigned char>(cp932[1]) - 0x4F)];
        return InkBox{b.left * scale, b.top * scale, b.right * scale, b.bottom * scale};
    }
    if (cp932 == " " || cp932 == sj("　"))
        return std::nullopt;
    const FontMeasures m = ipaGothicMeasures(points);
    const double w = static_cast<double>(cp932.size()) * m.advance;
    return InkBox{0.05 * w, -0.9 * m.ascent, 0.95 * w, 0};
}

// The print's target for a page whose printable area starts at origin, on a
// printer with that offset.
inline PrintTarget ipaGothicTarget(PointMm origin, PointMm offset = {}, double width = 0, double height = 0) {
    PrintTarget t;
    t.left = origin.x;
    t.top = origin.y;
    t.width = width > 0 ? width : 100 - 2 * origin.x;
    t.height = height > 0 ? height : 148 - 2 * origin.y;
    t.offsetRight = offset.x;
    t.offsetDown = offset.y;
    t.measure = ipaGothicMeasures;
    t.ink = ipaGothicInk;
    return t;
}

} // namespace penko::test
