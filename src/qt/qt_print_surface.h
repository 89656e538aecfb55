#pragma once
// The print surface on QPrinter: the system print dialog, twips, IPAGothic.
#include <memory>

#include "printing/print_surface.h"

class QWidget;

namespace penko {

// A surface whose choosePrinter() shows the print dialog owned by owner.
std::unique_ptr<PRINT_SURFACE> makeQtPrintSurface(QWidget* owner);

} // namespace penko
