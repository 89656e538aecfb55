#pragma once
// The printer the next print starts from, as the core judges cards by it:
// the print font's measures and ink on a 1440-dpi printer, the remembered
// page's printable area and the printer's offset.
#include <QRectF>
#include <QString>

#include "common/print_target.h"
#include "printing/card_geometry.h"

class QPrinter;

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
// The same for a printer set up as the next print would be.
PrintTarget printAreaTargetFor(const QPrinter& printer);
// The target for a printer set up as the next print would be.
PrintTarget printTargetFor(const QPrinter& printer);
// The remembered printer and page.
PrintTarget rememberedPrintTarget();
// Which printer or file, its page and orientation, for the preview and the fit.
QString printerLabel(const QPrinter& printer);

} // namespace penko
