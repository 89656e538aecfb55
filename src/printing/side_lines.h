#pragma once
// What each side of the card prints, as plain values: the font size the page
// starts with, then a list of steps. Computed from a plain copy of the form's
// state, so it can be checked without a printer. Each side's function stands
// beside its button, printSide beside the print's frame.
#include <string>
#include <vector>

#include "common/globals.h"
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

struct PrintSide {
    int initialFontSize = 0;
    std::vector<PrintStep> steps;
    // What the layout could not fit on the card, one statement each (the
    // vertical address side judges its own columns).
    std::vector<std::string> unfit;
    bool operator==(const PrintSide&) const = default;
};

// The organiser's side of the form.
struct AddressFormState {
    std::string YUBINEDIT, JUSYOEDIT, J1EDIT, J2EDIT, J3EDIT;
};

// The seven digit pieces of a postal code, cut by byte position; the
// separator (bytes 7 and 8) is skipped whatever it holds.
std::vector<std::string> zipDigits(const std::string& code);

// The top margin and the postal code's line, which both ways of writing the
// address side begin with (printing/address_side.cpp).
PrintSide zipLines(const std::string& code, const PrintAdjustments& adj, const PAD_TABLE& pad);
// The address side's lines (printing/address_side.cpp).
PrintSide addressSide(const AddressFormState& form, const PrintAdjustments& adj, const PAD_TABLE& pad);

struct MessageFormState {
    std::string EDIT7, EDIT8, EDIT9;
    std::string ITEM_SET{kItemSetStandard}, ANSWER_KIND{kAnswerKindAnswer};
};

// The message side's lines (printing/message_side.cpp); FONT_ADDR is its one
// font size.
PrintSide messageSide(const MessageFormState& form, const PROFILE_REC_T& rec, int fontAddr);

// Both in printing/print_action.cpp: a page's steps on a surface, and a side
// run as the print runs it (unit, first size, document "PENKO", one page).
void printSteps(PRINT_SURFACE& surface, const std::vector<PrintStep>& steps);
void printSide(PRINT_SURFACE& surface, const PrintSide& side);

} // namespace penko
