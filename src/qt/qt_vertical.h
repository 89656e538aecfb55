#pragma once
// The vertical address side on Qt: the print face's tables for HarfBuzz, the
// placed glyphs drawn as QGlyphRun, and the user's choice, kept in PENKO's
// settings.
#include <memory>

#include "printing/cell_surface.h"
#include "printing/column_shaper.h"

class QPainter;
class QString;

namespace penko {

// The shaper over the face's own tables; null when the face cannot be read.
std::shared_ptr<const ColumnShaper> faceShaper(const QString& face);

// Draws the placed glyphs among cells (those of page, or of every page when
// 0), in a painter whose units are twips (the printer at 1440 dpi, or the
// preview scaled to them): a size of n points is 20 n twips.
void drawGlyphCells(QPainter& painter, const QString& face, const std::vector<PlacedCell>& cells, int page = 0);

// Whether the address side is written vertically (ツール's check item).
bool verticalAddressChosen();
void setVerticalAddressChosen(bool vertical);

} // namespace penko
