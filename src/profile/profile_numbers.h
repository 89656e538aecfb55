#pragma once
// How the profile's number items are read, and the ranges the print can use:
// the print, its checks and the profile editor all read them this one way.
#include <string_view>

namespace penko {

// The largest font size printed: a card is 148 mm (420 points) tall, and a
// larger glyph would only make the rasteriser build an image of it.
inline constexpr int kMaxFontPoints = 420;
// The most half-width blanks a spacing item may ask for.
inline constexpr int kMaxSpacing = 30;

// A font size in whole points: halves go to the even neighbour.
int readFontSize(std::string_view field);
// A spacing in half-width cells: halves go away from zero. Values far outside
// the table are pinned to ±1000 so that the range check can still name them.
int readSpacing(std::string_view field);
// A line count is used unrounded, as the upper limit of a count.
double readLineCount(std::string_view field);

} // namespace penko
