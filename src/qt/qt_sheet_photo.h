#pragma once
// "試し印刷の写真から読む…": a photo or a scan of the address side's test
// sheet printed on a real card, measured, shown with what was found drawn
// over it, and the reading added to the printer's offset.
#include <QImage>
#include <QString>

#include "photo/sheet_photo.h"

namespace penko {

// The picture at path, decoded. Its header is read first, so that a picture
// too large is refused before any decoding. Throws Error naming why it
// cannot be used: not a JPEG or PNG, an iPhone's HEIC, too large, cut short.
QImage loadSheetPicture(const QString& path);

// The black marks of the address side's test sheet, and the card's boxes.
photo::SheetMarks addressSheetMarks();

// The picture measured by the photo module, loaded on first use. Throws
// Error when the module is missing or could not measure the picture.
photo::Reading measureSheetPicture(const QImage& picture);

// "右へ 1.5 mm、下へ 1.0 mm ずれています（プリンター: …）"
QString sheetReadingText(photo::Point offsetMm, const QString& printer);
// What was not found, and how to take a better picture.
QString sheetFailureText(photo::Failure failure);

} // namespace penko
