#pragma once
// Where a printer really prints the page it is set up for, and the options
// every PENKO job on it carries. Gutenprint's queues are asked of its driver
// (their PPDs claim the whole card) and told to crop rather than shrink;
// driverless queues keep the margins the printer reported; margins read off
// the test sheet's edge scales and typed in override both, per printer.
#include <QRectF>
#include <optional>

#include "printer/driver_area.h"
#include "qt/qt_printer_offset.h"

class QPrinter;

namespace penko {

struct MarginsMm {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const MarginsMm&) const = default;
};

struct PrinterArea {
    QRectF pageMm;           // the page as the layout feeds it, from the card's top-left
    QRectF reachMm;          // where the printer puts ink on it, before its offset
    MarginsMm driverMm;      // what the driver, the printer or the PPD says it leaves unprinted
    AreaSource source = AreaSource::Ppd; // who decided reachMm
    bool gutenprint = false; // a queue made from Gutenprint's driver
};

// The area for printer as it is set up now (its queue, page and, after the
// print dialog, the options chosen under Properties).
PrinterArea printerArea(const QPrinter& printer);

// The margins typed in for a printer; none until some are.
std::optional<MarginsMm> typedMargins(const PrinterId& id);
void setTypedMargins(const PrinterId& id, const std::optional<MarginsMm>& margins);
// The margins' range: the test sheet's edge scales run 8 mm inward.
inline constexpr double kMaxMarginMm = 8.0;

// Adds the options every PENKO job carries on printer's queue (the crop on
// Gutenprint's), keeping what the print dialog set. Returns the notice the
// first print to a Gutenprint queue gives since the crop came in, once per
// queue; else empty.
QString addJobOptions(QPrinter& printer);

} // namespace penko
