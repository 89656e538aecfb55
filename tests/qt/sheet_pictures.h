#pragma once
// Pictures of a test sheet printed on a postcard, as a scanner or a phone
// would take them: PENKO's own sheet (rendered from its PDF) moved by a known
// offset onto a card whose red boxes may stand off their places, then turned,
// seen at a slant, blurred, lit unevenly, noised and saved as JPEG. Shares
// nothing with the reader but the card's geometry table.
#include <QByteArray>
#include <QImage>
#include <QString>

#include "printing/card_geometry.h"

namespace penko::test {

struct SheetShot {
    PointMm printOffset; // where the printer put the sheet, right and down
    PointMm boxShift;    // where the card's maker put its boxes
    bool photo = false;  // a 12-megapixel photo, else a 300 dpi scan
    double rotationDeg = 0;
    double slant = 0; // the far edge this much shorter (a photo taken at an angle)
    double blurMm = 0;
    double light = 0; // darkened by up to this much across the picture
    double noise = 0; // levels of noise, standard deviation
    int jpegQuality = 90;
    unsigned seed = 1;
    // Where the printer does not print, from the page's edges.
    double marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
    bool card = true;     // false: the table alone
    bool marks = true;    // false: a card with nothing printed on it
    bool redBoxes = true; // false: plain paper
};

// The test sheet PENKO prints for the address side, to a PDF, rendered at
// 600 dpi (a 100 x 148 mm page). Empty (with the reason in why) on failure.
QImage addressTestSheet600(const QString& folder, QString* why);
// The picture file's bytes (JPEG).
QByteArray sheetPicture(const QImage& sheet600, const SheetShot& shot);

} // namespace penko::test
