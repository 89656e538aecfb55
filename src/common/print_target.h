#pragma once
// What the platform knows of the printer the next print goes to: the print
// font's measures and ink at each size, the remembered page's printable area
// on the card, and how far this printer shifts everything it prints. The
// core judges lines and digits by these without knowing the platform.
#include <functional>
#include <optional>
#include <string>

namespace penko {

// A font's measures at one size, in twips.
struct FontMeasures {
    double ascent = 0;
    double lineHeight = 0; // ascent + descent, no leading
    double advance = 0;    // one half-width cell
};
using FontMeasureFn = std::function<FontMeasures(int points)>;

// A glyph's ink (its outline's bounding box) in twips, from its cell's left
// edge at the baseline, Y growing downwards.
struct InkBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const InkBox&) const = default;
};
// The ink of one CP932 character at a size; none for a character that leaves
// no ink (a blank).
using GlyphInkFn = std::function<std::optional<InkBox>(const std::string& cp932, int points)>;

struct PrintTarget {
    // The printable area in mm from the card's top-left, as the page layout
    // puts it: the page is fed with its top-left corner at the card's.
    double left = 0, top = 0, width = 0, height = 0;
    // Where the printer really puts ink, in mm from the card's top-left as
    // the page is fed (its offset not yet added): the driver's area or the
    // margins read off the test sheet. A width of 0: the printable area above.
    double reachLeft = 0, reachTop = 0, reachWidth = 0, reachHeight = 0;
    // How far this printer puts everything right of and below where PENKO
    // means it, in mm; every print on it is moved back by as much.
    double offsetRight = 0, offsetDown = 0;
    // How far the print on this printer is moved so that the text lands on
    // the card where it landed on the printer the profile's adjustments were
    // fitted or first printed for: the difference of the two printable
    // origins, in mm. The offset applies on top.
    double shiftRight = 0, shiftDown = 0;
    FontMeasureFn measure;
    GlyphInkFn ink;
};

} // namespace penko
