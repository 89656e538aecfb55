#pragma once
// "試し印刷の写真から読む…": a photo or a scan of the address side's test
// sheet printed on a real card, measured, shown with what was found drawn
// over it, and the reading added to the printer's offset.
#include <QDialog>
#include <QImage>
#include <QString>
#include <optional>

#include "photo/sheet_photo.h"
#include "printer/driver_area.h"
#include "qt/qt_settings.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace penko {

// The picture at path, decoded. Its header is read first, so that a picture
// too large is refused before any decoding. Throws Error naming why it
// cannot be used: not a JPEG or PNG, an iPhone's HEIC, too large, cut short.
QImage loadSheetPicture(const QString& path);

// The black marks of the address side's test sheet, the card's boxes, and
// the edge scales of a sheet printed with printedOffset.
photo::SheetMarks addressSheetMarks(PointMm printedOffset = {});

// The picture measured by the photo module, loaded on first use. Throws
// Error when the module is missing or could not measure the picture.
photo::Reading measureSheetPicture(const QImage& picture, PointMm printedOffset = {});

// The printer's margins the edge scales show, for a sheet printed with
// printedOffset; none unless all four edges were read.
std::optional<MarginsMm> sheetMargins(const photo::Reading& reading, PointMm printedOffset);

// "右へ 1.5 mm、下へ 1.0 mm ずれています（プリンター: …）"
QString sheetReadingText(photo::Point offsetMm, const QString& printer);
// What was not found, and how to take a better picture.
QString sheetFailureText(photo::Failure failure);

// The picture with what was found drawn over it (the card's outline in
// green, its boxes in blue, the printed marks in magenta), the result, the
// printer it is for, and OK, which stores that printer's new offset.
class SheetPhotoDialog : public QDialog {
    Q_OBJECT
public:
    SheetPhotoDialog(const QImage& picture, const photo::Reading& reading, const PrinterId& printer, QWidget* parent);
    QLabel* result() const { return m_result; }
    QComboBox* printerChoice() const { return m_choice; }
    QPushButton* okButton() const { return m_ok; }
    // The offset OK stores for the chosen printer: the one its last test
    // sheet was printed with, plus the reading.
    PointMm newOffset() const;

private:
    void showPrinter();

    photo::Reading m_reading;
    QLabel* m_result = nullptr;
    QLabel* m_sum = nullptr;
    QLabel* m_margins = nullptr;
    QComboBox* m_choice = nullptr;
    QPushButton* m_ok = nullptr;
};

// The whole item: the file dialog, the measuring, the window. True when an
// offset was stored.
bool readSheetPhoto(QWidget* owner);

} // namespace penko
