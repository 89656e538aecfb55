#pragma once
// Shaping for the vertical address side: which glyph of the print face
// stands for each character, and where, when a column is set top to bottom.
// An interface, so the layout stays free of any font library and its tests
// can shape with a fake of fixed advances.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace penko {

// One glyph as shaping placed it, in em (the font's size is 1).
struct ShapedGlyph {
    uint32_t glyph = 0;
    size_t cluster = 0;    // index of the character it stands for in the text shaped
    double advance = 0;    // how far the pen moves: down in a column, right in a row
    double dx = 0, dy = 0; // the glyph's origin (left end of its baseline) from the pen, Y down
    bool vertical = false; // a vertical form replaced the character's own glyph
};

class ColumnShaper {
public:
    virtual ~ColumnShaper() = default;
    // A column, top to bottom with the face's vertical forms; the pen starts
    // at the top of the first cell on the column's centre line.
    virtual std::vector<ShapedGlyph> shapeColumn(const std::u32string& text) const = 0;
    // A row, left to right (digits set side by side in one cell); the pen
    // starts at the left end of the baseline.
    virtual std::vector<ShapedGlyph> shapeRow(const std::u32string& text) const = 0;
    // How far below the top of a cell a row's baseline lies, in em.
    virtual double ascent() const = 0;
};

// Shift-JIS (CP932) to code points, one per character.
std::u32string codePoints(const std::string& cp932);

} // namespace penko
