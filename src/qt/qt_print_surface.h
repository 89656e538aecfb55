#pragma once
// The print surface on QPrinter: the system print dialog, twips, IPAGothic.
#include <memory>

#include "printing/cell_surface.h"
#include "printing/print_surface.h"

class QFont;
class QPaintDevice;
class QString;
class QWidget;

namespace penko {

// A surface whose choosePrinter() shows the print dialog owned by owner.
std::unique_ptr<PRINT_SURFACE> makeQtPrintSurface(QWidget* owner);

// The print font at a size: face, normal weight, upright, no kerning.
QFont printFont(const QString& face, int points);
// Its measures on a device set to 1440 dpi, so in twips. Every surface that
// places cells measures through this, so they agree to the twip.
FontMeasures fontMeasures(const QFont& font, QPaintDevice* device);

} // namespace penko
