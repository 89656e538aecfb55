#pragma once
// A printer's offset: how far it puts everything right of and below where
// PENKO means it, in mm, read off a test sheet printed with the offset in
// force and kept per printer.
#include <algorithm>
#include <cmath>

#include "printing/card_geometry.h"

namespace penko {

// How far an offset may go, either way.
inline constexpr double kMaxOffsetMm = 10.0;

// Tenths of a millimetre, as the offset is entered and kept.
inline double offsetTenths(double mm) { return std::round(mm * 10) / 10; }

// A stored value as it may be used: within the range, 0 when not a number.
inline PointMm usableOffset(PointMm offset) {
    const auto clamp = [](double v) { return std::isfinite(v) ? std::clamp(v, -kMaxOffsetMm, kMaxOffsetMm) : 0.0; };
    return {clamp(offset.x), clamp(offset.y)};
}

// The offset after a sheet printed with inForce read `read` on its scales:
// the two add up, to tenths and within the range.
inline PointMm offsetAfterReading(PointMm inForce, PointMm read) {
    const auto sum = [](double a, double b) { return std::clamp(offsetTenths(a + b), -kMaxOffsetMm, kMaxOffsetMm); };
    return {sum(inForce.x, read.x), sum(inForce.y, read.y)};
}

} // namespace penko
