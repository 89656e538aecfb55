#pragma once
// What each side of the card prints, as plain values: the font size the page
// starts with, then a list of steps. Computed from the form's values, so it
// can be checked without a printer; printSide stands beside the print's frame.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/form_state.h"
#include "common/globals.h"
#include "printing/card_geometry.h"
#include "printing/column_shaper.h"
#include "printing/print_adjustments.h"
#include "printing/print_surface.h"
#include "profile/profile.h"

namespace penko {

struct PrintStep {
    enum Kind { FontSize, Line, EmptyLine, Glyphs };
    Kind kind = EmptyLine;
    int size = 0;                    // FontSize
    std::vector<std::string> texts;  // Line: drawn one after the other
    std::vector<PlacedGlyph> glyphs; // Glyphs: each at its own place

    static PrintStep fontSize(int points) { return {FontSize, points, {}, {}}; }
    static PrintStep line(std::vector<std::string> texts) { return {Line, 0, std::move(texts), {}}; }
    static PrintStep emptyLine() { return {EmptyLine, 0, {}, {}}; }
    static PrintStep placed(std::vector<PlacedGlyph> glyphs) { return {Glyphs, 0, {}, std::move(glyphs)}; }
    bool operator==(const PrintStep&) const = default;
};

inline void appendEmptyLines(std::vector<PrintStep>& steps, int n) {
    for (int i = 0; i < n; ++i)
        steps.push_back(PrintStep::emptyLine());
}

enum class CardSide { Address, Message };

struct PrintSide {
    int initialFontSize = 0;
    std::vector<PrintStep> steps;
    // What the layout could not fit on the card, one statement each (the
    // vertical address side judges its own columns).
    std::vector<std::string> unfit;
    bool operator==(const PrintSide&) const = default;
};

// The seven digit pieces of a postal code: seven digits in any form go one
// to a box; anything else is cut by byte position, the separator (bytes 7
// and 8) skipped whatever it holds.
std::vector<std::string> zipDigits(const std::string& code);

// The top margin and the postal code's line, which both ways of writing the
// address side begin with (printing/address_side.cpp).
PrintSide zipLines(const std::string& code, const PrintAdjustments& adj, const PAD_TABLE& pad);
// The address side's lines, from the postal code and the four address lines
// (printing/address_side.cpp).
PrintSide addressSide(const FormState& form, const PrintAdjustments& adj, const PAD_TABLE& pad);

// The message side's lines (printing/message_side.cpp), from EDIT7 to EDIT9,
// ITEM_SET and ANSWER_KIND; FONT_ADDR is its one font size.
PrintSide messageSide(const FormState& form, const PROFILE_REC_T& rec, int fontAddr);

// How the address side is written: across (no shaper), or down in columns
// shaped by vertical, placed on the card for a printer whose cells start at
// origin and whose ink reaches reach (printing/vertical_side.cpp).
struct AddressWriting {
    std::shared_ptr<const ColumnShaper> vertical;
    PointMm origin;
    RectMm reach{0, 0, kCardWidthMm, kCardHeightMm};
};

// Why rec's adjustments refuse a print of the side, if they do.
std::optional<AdjustmentProblem> checkSideAdjustments(CardSide side, const PROFILE_REC_T& rec);
// The side as its print button prints it; rec's adjustments must have
// passed checkSideAdjustments.                   (printing/side_lines.cpp)
PrintSide sideLines(CardSide side, const FormState& form, const PROFILE_REC_T& rec, const AddressWriting& writing = {});

// All in printing/print_action.cpp: a page's steps on a surface, and sides
// run as the print runs them (unit, first size, document "PENKO", a page
// each).
void printSteps(PRINT_SURFACE& surface, const std::vector<PrintStep>& steps);
void printSide(PRINT_SURFACE& surface, const PrintSide& side);
void printSides(PRINT_SURFACE& surface, const std::vector<PrintSide>& sides);

} // namespace penko
