/*
 * Lays text out into a record of cells, each with its page, position and size. startDocument
 * empties the record, startPage puts the pen back at the top left, and printLine and placeGlyphs
 * append. setFontSize must come before the first line, as the measures it keeps give the pen's
 * advance and the line height.
 */
#include "printing/cell_surface.h"

#include "common/sjis.h"

namespace penko {

void CellSurface::setFontSize(int points) {
    m_points = points;
    m_font = m_measure(points);
}

void CellSurface::startDocument(const std::string& name) {
    m_docName = name;
    m_pages = 0;
    m_cells.clear();
}

void CellSurface::startPage() {
    ++m_pages;
    m_line = 0;
    m_x = m_y = 0;
}

// The texts share one pen, so each starts where the one before it ended.
void CellSurface::printLine(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i)
        place(texts[i], static_cast<int>(i));
    newLine();
    ++m_line;
}

// Moves the pen but leaves m_line alone, so a cell's line number counts printLine calls only.
void CellSurface::printEmptyLine() { newLine(); }

void CellSurface::placeGlyphs(const std::vector<PlacedGlyph>& glyphs) {
    for (const PlacedGlyph& g : glyphs) {
        const FontMeasures m = g.points == m_points ? m_font : m_measure(g.points);
        PlacedCell c{m_pages, g.points, g.left, g.baseline - m.ascent, g.baseline, static_cast<int>(g.text.size()),
                     g.text,  -1,       0};
        c.glyph = g.glyph;
        c.column = g.column;
        m_cells.push_back(std::move(c));
    }
}

void CellSurface::place(const std::string& t, int piece) {
    for (size_t i = 0; i < t.size();) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
            newLine();
            i += 2;
            continue;
        }
        const size_t len = charLength(t, i);
        const auto b = static_cast<unsigned char>(t[i]);
        if (b > 0x20 && b != 0x7F)
            m_cells.push_back({m_pages, m_points, m_x, m_y, m_y + m_font.ascent, static_cast<int>(len),
                               t.substr(i, len), m_line, piece});
        // With an advance of 100, a two-byte character moves the pen by 200.
        m_x += static_cast<double>(len) * m_font.advance;
        i += len;
    }
}

void CellSurface::newLine() {
    m_x = 0;
    m_y += m_font.lineHeight;
}

} // namespace penko
