#pragma once
// The address side written vertically (縦書き): the postal code in its boxes
// as the horizontal side prints it, the address in columns at the right, the
// organiser's lines larger in the middle, the last in the card's centre and
// ending in the honorific. Placed by rule in card millimetres from the font
// sizes of the profile, so nothing new is stored there.
#include <string>
#include <string_view>
#include <vector>

#include "printing/card_geometry.h"
#include "printing/column_shaper.h"
#include "printing/print_adjustments.h"
#include "printing/side_lines.h"

namespace penko {

// Where the layout meets the printer: the cells' origin on the card (the
// printable area's top-left) and the part of the card the printer reaches.
struct VerticalArea {
    PointMm origin;
    RectMm reach{0, 0, kCardWidthMm, kCardHeightMm};
};

// The rules of the card, in mm from its top-left corner.
inline constexpr double kVerticalAddressRightMm = 11.0; // the first column's centre from the right edge
inline constexpr double kVerticalAddressTopMm = 24.0;   // below the postal-code boxes
inline constexpr double kVerticalLowestMm = 140.0;      // no column runs further down
inline constexpr int kVerticalSmallestPoints = 9;       // a column shrinks no further, then breaks

// The address as a column writes it: full width, every digit in kanji digit
// by digit, a dash between numbers as ー.
std::string verticalAddressText(std::string_view address);
// Whether a second line continues the address: it holds none of the
// organiser's words (係, 課, 部, 室, 会社, 社, 店, 局, …; 号室 is a room).
bool continuesAddress(std::string_view line);

struct VerticalColumn {
    enum Role { Address, Organiser };
    Role role = Address;
    int points = 0;
    double centreXMm = 0, topMm = 0, bottomMm = 0; // its cells' em boxes on the card
    std::string text;                              // its characters as printed, CP932
    std::vector<PlacedGlyph> glyphs;
    bool operator==(const VerticalColumn&) const = default;
};

struct VerticalLayout {
    std::vector<VerticalColumn> columns; // right to left, as they are read
    std::vector<std::string> unfit;      // what the card cannot hold, one statement each
};

VerticalLayout layoutVerticalAddress(const FormState& form, int fontAddr, const ColumnShaper& shaper,
                                     const VerticalArea& area);

// The side as the print runs it: the postal-code lines, then the columns.
PrintSide verticalAddressSide(const FormState& form, const PrintAdjustments& adj, const PAD_TABLE& pad,
                              const ColumnShaper& shaper, const VerticalArea& area);

} // namespace penko
