#pragma once
// A print surface that writes a PDF file without asking for a printer, on a
// Postcard page (100 x 148 mm) with Qt's default margins. For tests and
// benchmarks, which need the real layout without a dialog.
#include <memory>
#include <string>

#include "printing/print_surface.h"
#include "qt/qt_print_surface.h"

namespace penko {

// path in file-system bytes; face is the fixed-pitch face to print with;
// decorate draws what a test sheet adds around the side.
std::unique_ptr<PRINT_SURFACE> makeQtPdfSurface(const std::string& path, const std::string& face = "IPAGothic",
                                                PageDecoration decorate = {});

} // namespace penko
