/*
 * Keeps the program's choices in one QSettings store and tells printing to a file from printing to
 * a queue. What belongs to a printer lies in groups named by a prefix and the printer's PrinterId,
 * so an id must be built the same way for writing and reading. Numbers that come in sets are
 * stored as text split by spaces, and are checked on the way out, not on the way in. A missing or
 * unusable entry reads as nothing or as a default, which callers must be ready for.
 */
#include "qt/qt_settings.h"

#include <QPrinter>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "common/platform.h"

namespace penko {

namespace {

// A queue's name may hold "/" (an instance), which QSettings would read as a subgroup.
QString printerGroup(const char* prefix, const PrinterId& printer) {
    const QString start = QString::fromLatin1(prefix);
    if (printer.toFile)
        return start + QStringLiteral("file");
    // Percent-encoding turns Office/draft into Office%2Fdraft and leaves plain ASCII, so
    // fromLatin1 loses nothing even for a Japanese name.
    return start + QString::fromLatin1(QUrl::toPercentEncoding(printer.name));
}

// Left, top, right, bottom, the order marginsFrom reads back. Both directions use a point for
// decimals whatever the locale, so the text survives a change of language.
QString marginsText(const QMarginsF& m) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(m.left(), 0, 'g', 12)
        .arg(m.top(), 0, 'g', 12)
        .arg(m.right(), 0, 'g', 12)
        .arg(m.bottom(), 0, 'g', 12);
}

std::optional<KeptMargins> marginsFrom(const QString& text, int units) {
    const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
    // The units are checked before they are cast to the enum below. page() passes -1 when none are
    // stored, which is refused here.
    if (parts.size() != 4 || units < QPageLayout::Millimeter || units > QPageLayout::Cicero)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        // One unreadable or negative number drops the whole set, so a margin is never mixed with a
        // made-up one.
        if (!ok || v[i] < 0)
            return std::nullopt;
    }
    return KeptMargins{QMarginsF(v[0], v[1], v[2], v[3]), static_cast<QPageLayout::Unit>(units)};
}

} // namespace

bool isToFile(const QPrinter& printer) {
    // A file name is enough: a printer in native format with an output file set also counts as a
    // file.
    return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

PrinterId printerId(const QPrinter& printer) {
    const bool toFile = isToFile(printer);
    // File output has no name, so all of it shares one set of remembered values whatever the path.
    return {toFile, toFile ? QString() : printer.printerName()};
}

QString printerCaption(const PrinterId& id) { return id.toFile ? QStringLiteral("PDF ファイル") : id.name; }

// QSettings objects with the same two names share their changes within the process, so the
// short-lived Settings made for a single read see what another has just set.
Settings::Settings() : m_file(QStringLiteral("PENKO"), QStringLiteral("penko")) {}

std::optional<PrinterId> Settings::lastPrinter() const {
    // A file counts as the last printer just while its name is known; otherwise the last queue is
    // used.
    if (m_file.value(QStringLiteral("last/toFile")).toBool() && !lastFileName().isEmpty())
        return PrinterId{true, {}};
    const QString name = m_file.value(QStringLiteral("last/printer")).toString();
    if (name.isEmpty())
        return std::nullopt;
    return PrinterId{false, name};
}

QString Settings::lastFileName() const { return m_file.value(QStringLiteral("last/fileName")).toString(); }

// The other kind's entry is left alone: after a print to a file the last queue's name is still
// stored, and lastPrinter can fall back on it.
void Settings::setLastPrinter(const PrinterId& printer, const QString& fileName) {
    m_file.setValue(QStringLiteral("last/toFile"), printer.toFile);
    if (printer.toFile)
        m_file.setValue(QStringLiteral("last/fileName"), fileName);
    else
        m_file.setValue(QStringLiteral("last/printer"), printer.name);
}

std::optional<KeptPage> Settings::page(const PrinterId& printer) const {
    const QString group = printerGroup("page-", printer) + QLatin1Char('/');
    KeptPage page;
    page.sizePt = m_file.value(group + QStringLiteral("sizePt")).toSizeF();
    // The size stands for the whole record: a missing one reads as an invalid QSizeF, and then no
    // page was kept. Missing or bad margins leave the rest of the page usable.
    if (!page.sizePt.isValid())
        return std::nullopt;
    page.mediaKey = m_file.value(group + QStringLiteral("media")).toString();
    page.name = m_file.value(group + QStringLiteral("name")).toString();
    page.orientation = m_file.value(group + QStringLiteral("orientation")).toString() == QLatin1String("landscape")
                           ? QPageLayout::Landscape
                           : QPageLayout::Portrait;
    page.margins = marginsFrom(m_file.value(group + QStringLiteral("margins")).toString(),
                               m_file.value(group + QStringLiteral("marginsUnit"), -1).toInt());
    return page;
}

void Settings::setPage(const PrinterId& printer, const KeptPage& page) {
    // Keys up to endGroup are relative to this group, so a return in between would send later
    // writes to the wrong place.
    m_file.beginGroup(printerGroup("page-", printer));
    m_file.setValue(QStringLiteral("media"), page.mediaKey);
    m_file.setValue(QStringLiteral("sizePt"), page.sizePt);
    m_file.setValue(QStringLiteral("name"), page.name);
    m_file.setValue(QStringLiteral("orientation"), page.orientation == QPageLayout::Landscape
                                                       ? QStringLiteral("landscape")
                                                       : QStringLiteral("portrait"));
    if (page.margins) {
        m_file.setValue(QStringLiteral("margins"), marginsText(page.margins->value));
        m_file.setValue(QStringLiteral("marginsUnit"), static_cast<int>(page.margins->units));
    } else {
        // Without the removal, margins kept with an earlier page would come back with this one.
        m_file.remove(QStringLiteral("margins"));
        m_file.remove(QStringLiteral("marginsUnit"));
    }
    m_file.endGroup();
}

PointMm Settings::offset(const PrinterId& printer) const {
    const QString group = printerGroup("offset-", printer) + QLatin1Char('/');
    // A missing value counts as 0, which is why setOffset can remove the group for a zero offset.
    return usableOffset({m_file.value(group + QStringLiteral("rightMm"), 0.0).toDouble(),
                         m_file.value(group + QStringLiteral("downMm"), 0.0).toDouble()});
}

void Settings::setOffset(const PrinterId& printer, PointMm offset) {
    const QString group = printerGroup("offset-", printer);
    if (offset.x == 0 && offset.y == 0) {
        m_file.remove(group); // the default: nothing kept
        return;
    }
    m_file.setValue(group + QStringLiteral("/rightMm"), offset.x);
    m_file.setValue(group + QStringLiteral("/downMm"), offset.y);
}

std::optional<MarginsMm> Settings::margins(const PrinterId& printer) const {
    const QStringList parts = m_file.value(printerGroup("area-", printer) + QStringLiteral("/marginsMm"))
                                  .toString()
                                  .split(' ', Qt::SkipEmptyParts);
    // A missing key gives no parts at all, so a printer without typed margins ends here.
    if (parts.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        // Checked before the clamp because NaN would pass through it unchanged.
        if (!ok || !std::isfinite(v[i]))
            return std::nullopt;
        // Out of range is pulled in, not refused: -1 becomes 0.
        v[i] = std::clamp(v[i], 0.0, kMaxMarginMm);
    }
    return MarginsMm{v[0], v[1], v[2], v[3]};
}

void Settings::setMargins(const PrinterId& printer, const std::optional<MarginsMm>& margins) {
    const QString key = printerGroup("area-", printer) + QStringLiteral("/marginsMm");
    if (!margins) {
        // Just this key goes; cropTold lies in the same group and must outlive a return to the
        // driver's margins.
        m_file.remove(key);
        return;
    }
    // Left, top, right, bottom.
    m_file.setValue(key, QStringLiteral("%1 %2 %3 %4")
                             .arg(margins->left, 0, 'g', 6)
                             .arg(margins->top, 0, 'g', 6)
                             .arg(margins->right, 0, 'g', 6)
                             .arg(margins->bottom, 0, 'g', 6));
}

bool Settings::cropTold(const PrinterId& printer) const {
    return m_file.value(printerGroup("area-", printer) + QStringLiteral("/cropTold")).toBool();
}

void Settings::setCropTold(const PrinterId& printer) {
    // Nothing here clears it again, so it holds for as long as the store does.
    m_file.setValue(printerGroup("area-", printer) + QStringLiteral("/cropTold"), true);
}

std::optional<PointMm> Settings::printOrigin(const QString& folder) const {
    // The folder's slashes would open subgroups, so /home/a is stored as %2Fhome%2Fa.
    // setPrintOrigin must build the same key.
    const QString key =
        QStringLiteral("origin-") + QString::fromLatin1(QUrl::toPercentEncoding(folder)) + QStringLiteral("/mm");
    const QStringList parts = m_file.value(key).toString().split(' ', Qt::SkipEmptyParts);
    // Both stay false unless there are exactly two parts, so a missing or malformed entry is
    // refused below along with unreadable numbers. The limit is inclusive: "-3.5 20" is taken, "3
    // 21" is not.
    bool okX = false, okY = false;
    const double x = parts.size() == 2 ? parts[0].toDouble(&okX) : 0,
                 y = parts.size() == 2 ? parts[1].toDouble(&okY) : 0;
    // Beyond a card's margins it is no origin a printer had.
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 20 || std::abs(y) > 20)
        return std::nullopt;
    return PointMm{x, y};
}

void Settings::setPrintOrigin(const QString& folder, PointMm origin) {
    m_file.setValue(QStringLiteral("origin-") + QString::fromLatin1(QUrl::toPercentEncoding(folder)) +
                        QStringLiteral("/mm"),
                    QStringLiteral("%1 %2").arg(origin.x, 0, 'g', 10).arg(origin.y, 0, 'g', 10));
}

int Settings::deliveryDays() const {
    bool ok = false;
    const int days = m_file.value(QStringLiteral("deadline/deliveryDays")).toInt(&ok);
    // An out-of-range number gives the default, not the nearest limit. setDeliveryDays does not
    // check, so a bad value is caught here.
    return ok && days >= 0 && days <= kMaxDeliveryDays ? days : kDefaultDeliveryDays;
}

void Settings::setDeliveryDays(int days) { m_file.setValue(QStringLiteral("deadline/deliveryDays"), days); }

std::optional<PointMm> Settings::sheetOffset(const PrinterId& printer) const {
    const QString group = printerGroup("sheet-", printer) + QLatin1Char('/');
    // Tells a sheet printed with a zero offset from no sheet at all, a difference offset() does
    // not make.
    if (!m_file.contains(group + QStringLiteral("rightMm")))
        return std::nullopt;
    return usableOffset({m_file.value(group + QStringLiteral("rightMm"), 0.0).toDouble(),
                         m_file.value(group + QStringLiteral("downMm"), 0.0).toDouble()});
}

std::optional<PrinterId> Settings::lastSheetPrinter() const {
    // setSheetPrinted writes this key for queues and files alike, so its absence means no sheet
    // was recorded.
    if (!m_file.contains(QStringLiteral("lastSheet/toFile")))
        return std::nullopt;
    return PrinterId{m_file.value(QStringLiteral("lastSheet/toFile")).toBool(),
                     m_file.value(QStringLiteral("lastSheet/printer")).toString()};
}

void Settings::setSheetPrinted(const PrinterId& printer, PointMm offset) {
    const QString group = printerGroup("sheet-", printer);
    // Written even when zero, unlike setOffset, because sheetOffset takes the key's presence as
    // proof of a sheet.
    m_file.setValue(group + QStringLiteral("/rightMm"), offset.x);
    m_file.setValue(group + QStringLiteral("/downMm"), offset.y);
    m_file.setValue(QStringLiteral("lastSheet/toFile"), printer.toFile);
    m_file.setValue(QStringLiteral("lastSheet/printer"), printer.name);
}

bool Settings::verticalAddress() const { return m_file.value(QStringLiteral("address/vertical"), false).toBool(); }

void Settings::setVerticalAddress(bool vertical) { m_file.setValue(QStringLiteral("address/vertical"), vertical); }

// Empty when no state was ever stored.
QByteArray Settings::deskColumns() const { return m_file.value(QStringLiteral("desk/columns")).toByteArray(); }

void Settings::setDeskColumns(const QByteArray& state) { m_file.setValue(QStringLiteral("desk/columns"), state); }

} // namespace penko
