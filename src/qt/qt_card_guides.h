#pragma once
// What the preview and the test sheet draw around a side's text: the card's
// outline, the addressee's postal-code boxes, millimetre rulers and a title.
// Drawn in millimetres from the card's top-left; the caller's transform
// takes them to its device.
#include <QString>
#include <QTransform>

#include "common/print_target.h"
#include "printing/card_geometry.h"

class QPainter;
class QPageLayout;

namespace penko {

// Millimetres on the card -> device units, for a device whose origin is the
// printable area's top-left, with unitsPerMm device units to a millimetre.
QTransform cardToDevice(PointMm printableOriginMm, double unitsPerMm);
// Where the printable area lies on the card, in mm: the page is fed with its
// top-left corner at the card's, and Qt's engines place the area at whole
// points (8 mm margins print from 23 pt, 8.11 mm).
QRectF printableRectMm(const QPageLayout& layout);
PointMm printableOriginMm(const QPageLayout& layout);

void drawCardOutline(QPainter& painter);
void drawZipBoxes(QPainter& painter);
// A line of text, its cell's top-left at topLeftMm, heightMm high.
void drawTextMm(QPainter& painter, PointMm topLeftMm, double heightMm, const QString& text);

// The test sheet's drawing, under the side as it prints: its marks where the
// printer of target reaches, combined with the painter's transform (which
// has taken the offset back).
// edges: with the scales on the page's edges, drawn where the printer
// addresses them, its offset not taken back.
void drawTestSheetGuides(QPainter& painter, const PrintTarget& target, bool zipBoxes, QRectF pageMm = {},
                         bool edges = true);

} // namespace penko
