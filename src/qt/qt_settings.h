#pragma once
// PENKO's settings file, ~/.config/PENKO/penko.conf whatever the application
// calls itself: everything PENKO remembers between runs is read and written
// here, and nowhere else: the last printer, each printer's page and offset,
// and the days of delivery.
#include <QPageLayout>
#include <QSettings>
#include <QSizeF>
#include <QString>
#include <optional>

#include "printer/driver_area.h"
#include "printing/printer_offset.h"

class QPrinter;

namespace penko {

// Which printer: a queue by name (with its instance, "queue/instance"), or
// Print to File.
struct PrinterId {
    bool toFile = false;
    QString name; // the queue; empty for Print to File
    bool operator==(const PrinterId&) const = default;
};
// Qt's printer goes to a file when it writes PDF or has a file name.
bool isToFile(const QPrinter& printer);
PrinterId printerId(const QPrinter& printer);
// "PDF ファイル" or the queue's name.
QString printerCaption(const PrinterId& id);

// Margins in the unit they were set in: Qt rounds what it converts to
// points to whole points (8 mm would come back as 23 pt, 8.11 mm).
struct KeptMargins {
    QMarginsF value;
    QPageLayout::Unit units = QPageLayout::Point;
};

// The page last confirmed for a printer.
struct KeptPage {
    QString mediaKey; // what the job's media named
    QSizeF sizePt;    // the driver's own measure of it
    QString name;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::optional<KeptMargins> margins; // none: the medium's printable area decides
};

// The days of delivery the user may set.
inline constexpr int kMaxDeliveryDays = 30;

class Settings {
public:
    Settings();

    // The printer the last confirmed print went to; Print to File only
    // while its file name is known.
    std::optional<PrinterId> lastPrinter() const;
    // Print to File's last file name, kept even after a queue was chosen.
    QString lastFileName() const;
    void setLastPrinter(const PrinterId& printer, const QString& fileName);

    std::optional<KeptPage> page(const PrinterId& printer) const;
    void setPage(const PrinterId& printer, const KeptPage& page);

    // 0/0 until one is stored; within kMaxOffsetMm either way.
    PointMm offset(const PrinterId& printer) const;
    void setOffset(const PrinterId& printer, PointMm offset);

    // The offset the last address-side test sheet to a printer was printed
    // with, and the printer the last such sheet went to: a photo of the sheet
    // is read against the offset it was printed with.
    std::optional<PointMm> sheetOffset(const PrinterId& printer) const;
    std::optional<PrinterId> lastSheetPrinter() const;
    void setSheetPrinted(const PrinterId& printer, PointMm offset);
    // The margins read off the test sheet's edge scales and typed in for a
    // printer; none until some are. Each within 0 to kMaxMarginMm.
    std::optional<MarginsMm> margins(const PrinterId& printer) const;
    void setMargins(const PrinterId& printer, const std::optional<MarginsMm>& margins);
    // Whether the first print since Gutenprint's queues are cropped has told
    // the user on that printer.
    bool cropTold(const PrinterId& printer) const;
    void setCropTold(const PrinterId& printer);

    // The printable origin (mm on the card) the profile in folder was last
    // fitted or first printed for; none before its first print.
    std::optional<PointMm> printOrigin(const QString& folder) const;
    void setPrintOrigin(const QString& folder, PointMm origin);

    // Within 0 to kMaxDeliveryDays, else the default.
    int deliveryDays() const;
    void setDeliveryDays(int days);

    // Whether the address side is written vertically (ツール's check item).
    bool verticalAddress() const;
    void setVerticalAddress(bool vertical);

    // 応募予定's column widths as the user left them (QHeaderView's state);
    // empty until then.
    QByteArray deskColumns() const;
    void setDeskColumns(const QByteArray& state);

private:
    QSettings m_file;
};

} // namespace penko
