#pragma once
// A print setup as the core judges cards by it: the print font's measures
// and ink on a 1440-dpi printer, the page's printable area and the
// printer's offset.
#include <QRectF>
#include <QString>

#include "common/print_target.h"
#include "printing/card_geometry.h"
#include "qt/qt_print_setup.h"

namespace penko {

// The print font's measures, as the print surface takes them, asked of Qt
// once per size.
FontMeasureFn printFontMeasures();
// Each glyph's outline box at the print's size (a point is 20 twips), asked
// of Qt once per character and size. A character the face lacks counts as
// its whole cell.
GlyphInkFn printFontInk();

// A printable area in mm on the card and the printer's offset, without the
// font's measures: what the test sheet's marks need. reachMm: where the
// printer really prints, when that differs.
PrintTarget printAreaTarget(const QRectF& printableMm, PointMm offsetMm, const QRectF& reachMm = {});
// The same for a setup: the cells' origin where the engine puts the
// printable area, the reach where the printer really prints.
PrintTarget printAreaTarget(const PrintSetup& setup);
// What the core judges a card by on that setup: where the engine really
// puts its printable area (whole points), the printer's offset and the
// print font's measures.
PrintTarget printTargetOf(const PrintSetup& setup);
// Which printer or file, its page and orientation and its offset, for the
// preview and the fit.
QString printerLabel(const PrintSetup& setup);

} // namespace penko
