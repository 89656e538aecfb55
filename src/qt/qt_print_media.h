#pragma once
// A CUPS queue's PPD as the spooler holds it now, read by printer/ppd.h.
#include <QSizeF>
#include <QString>

#include "printer/ppd.h"

namespace penko {

// The queue's PPD; empty when there is no such queue, no PPD or no libcups.
// printerName may carry an instance ("queue/instance").
Ppd queuePpd(const QString& printerName);

// A medium's key and name as Qt's page sizes carry them.
QString mediumKey(const PrintMedium& medium);
QString mediumName(const PrintMedium& medium);
inline QSizeF mediumSizePt(const PrintMedium& medium) { return {medium.size.width, medium.size.height}; }
inline SizePt sizePt(QSizeF size) { return {size.width(), size.height()}; }

} // namespace penko
