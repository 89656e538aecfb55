#pragma once
// The placement rules every surface shares: each character at its own cell
// (byte offset x half-width advance), a CR LF continuing one line lower, the
// line height the font's ascent plus descent. The surface records where each
// character goes; printing, painting and the fit of the adjustments read the
// same record, so they cannot disagree about a position.
#include <functional>
#include <string>
#include <vector>

#include "common/print_target.h"
#include "printing/print_surface.h"

namespace penko {

// One character placed on the page. Positions in twips from the printable
// area's top-left.
struct PlacedCell {
    int page = 1;
    int points = 0;
    double left = 0, top = 0; // the cell's top-left
    double baseline = 0;
    int widthCells = 1; // bytes of the character: 1 or 2
    std::string text;   // the character, CP932
    int line = 0;       // which printLine of the page, from 0
    int piece = 0;      // which text of that line, from 0
    // A placed glyph: the face's glyph index and its layout's column; -1
    // for a character of a line, drawn from its text.
    long glyph = -1;
    int column = -1;
};

// A surface that lays out and records. Alone it is the layout without any
// output (choosePrinter confirms, endDocument does nothing); the printing
// and painting surfaces derive from it and draw what it recorded.
class CellSurface : public PRINT_SURFACE {
public:
    explicit CellSurface(FontMeasureFn measure) : m_measure(std::move(measure)) {}

    bool choosePrinter() override { return true; }
    void setUnitTwips() override {}
    void setFontSize(int points) override;
    void startDocument(const std::string& name) override;
    void startPage() override;
    void printLine(const std::vector<std::string>& texts) override;
    void printEmptyLine() override;
    void placeGlyphs(const std::vector<PlacedGlyph>& glyphs) override;
    void endPage() override {}
    void endDocument() override {}

    // Every character with a visible glyph; blanks move the position only.
    const std::vector<PlacedCell>& cells() const { return m_cells; }
    const std::string& documentName() const { return m_docName; }
    int pages() const { return m_pages; }

protected:
    void clearCells() { m_cells.clear(); }

private:
    void place(const std::string& text, int piece);
    void newLine();

    FontMeasureFn m_measure;
    std::vector<PlacedCell> m_cells;
    std::string m_docName;
    FontMeasures m_font;
    int m_points = 0;
    int m_pages = 0;
    int m_line = 0;
    double m_x = 0, m_y = 0;
};

} // namespace penko
