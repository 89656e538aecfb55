#pragma once
// Where a printer really prints the page it is set up for, and the options
// every PENKO job on it carries. Gutenprint's queues are asked of its driver
// (their PPDs claim the whole card) and told to crop rather than shrink;
// driverless queues keep the margins the printer reported; margins read off
// the test sheet's edge scales and typed in override both, per printer.
#include <QRectF>
#include <QString>

#include "printer/driver_area.h"

class QPrinter;

namespace penko {

struct PrinterArea {
    QRectF reachMm;                      // where the printer puts ink on the page, before its offset
    MarginsMm driverMm;                  // what the driver, the printer or the PPD says it leaves unprinted
    AreaSource source = AreaSource::Ppd; // who decided reachMm
    bool gutenprint = false;             // a queue made from Gutenprint's driver
};

// The area for printer as it is set up now (its queue's PPD, its page and,
// after the print dialog, the options chosen under Properties).
PrinterArea printerArea(const QPrinter& printer, const Ppd& ppd);

// Adds the options every PENKO job carries on printer's queue (the crop on
// Gutenprint's), keeping what the print dialog set. Returns the notice the
// first print to a Gutenprint queue gives since the crop came in, once per
// queue; else empty.
QString addJobOptions(QPrinter& printer, const Ppd& ppd);

} // namespace penko
