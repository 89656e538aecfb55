#include "qt/qt_print_setup.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSettings>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "printing/card_picture.h"
#include "qt/qt_card_guides.h"
#include "qt/qt_print_media.h"

namespace penko {

namespace {

// ~/.config/PENKO/penko.conf, whatever the application calls itself.
class Settings : public QSettings {
public:
    Settings() : QSettings(QStringLiteral("PENKO"), QStringLiteral("penko")) {}
};

bool isToFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

// Qt's own margin for a PDF printer: Print to File keeps it until the user
// sets others under Properties.
constexpr double kFileMarginPt = 10;

// Margins are kept in the layout's own unit: Qt rounds what it converts to
// points to whole points (8 mm would come back as 23 pt, 8.11 mm).
QString marginsText(const QMarginsF& m) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(m.left(), 0, 'g', 12)
        .arg(m.top(), 0, 'g', 12)
        .arg(m.right(), 0, 'g', 12)
        .arg(m.bottom(), 0, 'g', 12);
}

std::optional<KeptMargins> marginsFrom(const QString& text, int units) {
    const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
    if (parts.size() != 4 || units < QPageLayout::Millimeter || units > QPageLayout::Cicero)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok || v[i] < 0)
            return std::nullopt;
    }
    return KeptMargins{QMarginsF(v[0], v[1], v[2], v[3]), static_cast<QPageLayout::Unit>(units)};
}

// Qt's own entry for a queue's medium, so that the job names that medium;
// among several of one size, Qt would take the first.
QPageSize qtPageSize(const QString& printerName, const PrintMedium& medium) {
    for (const QPageSize& size : QPrinterInfo::printerInfo(printerName).supportedPageSizes())
        if (size.key() == mediumKey(medium))
            return size;
    return QPageSize(mediumSizePt(medium), QPageSize::Point, mediumName(medium), QPageSize::FuzzyMatch);
}

void applyPage(QPrinter& printer) {
    const bool toFile = isToFile(printer);
    const auto page = pageFor(toFile, printer.printerName());
    if (page) {
        // Orientation first: the queue's printable margins follow it.
        printer.setPageOrientation(page->orientation);
        printer.setPageSize(page->size);
    }
    // On a queue the printable area is the medium's ImageableArea, not Qt's
    // default margin of 10 pt inside it; margins kept below it give way.
    const QPageLayout now = printer.pageLayout();
    if (page && page->margins && printer.setPageMargins(page->margins->value, page->margins->units))
        return;
    if (toFile)
        printer.setPageMargins(QMarginsF(kFileMarginPt, kFileMarginPt, kFileMarginPt, kFileMarginPt),
                               QPageLayout::Point);
    else
        printer.setPageMargins(now.minimumMargins(), now.units());
}

// Qt builds the page settings of Properties for each printer chosen in the
// dialog, from the queue's default page. Each time they first show, this
// selects the kept or proposed page there; a page the user then confirms
// with OK stands.
class PageKeeper : public QObject {
public:
    explicit PageKeeper(QPrintDialog& dialog) : m_dialog(dialog) { dialog.installEventFilter(this); }

    // Set while the Properties the user confirmed still belong to the
    // printer chosen (Qt drops them when the printer changes).
    bool userConfirmedPage() const { return !m_confirmed.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_dialog && event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        } else if (watched != &m_dialog && event->type() == QEvent::Show &&
                   watched->inherits("QPrintPropertiesDialog") && !watched->property("penkoPageSet").toBool()) {
            watched->setProperty("penkoPageSet", true);
            select(static_cast<QWidget*>(watched));
            connect(static_cast<QDialog*>(watched), &QDialog::accepted, this,
                    [this, watched] { m_confirmed = watched; });
        }
        return false;
    }

private:
    void select(QWidget* properties) {
        auto* printers = m_dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        if (printers == nullptr)
            return;
        const QString name = printers->currentText();
        const bool toFile = QPrinterInfo::printerInfo(name).isNull(); // "Print to File (PDF)"
        const auto page = pageFor(toFile, name);
        if (!page)
            return;
        if (auto* sizes = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
            // By the medium's key: Qt lists a driver's look-alikes (its
            // "Postcard" beside the card) as the same size.
            int equivalent = -1, same = -1;
            for (int i = 0; i < sizes->count() && same < 0; ++i) {
                const QVariant data = sizes->itemData(i);
                if (!data.canConvert<QPageSize>())
                    continue;
                const QPageSize size = data.value<QPageSize>();
                if (!page->mediaKey.isEmpty() && size.key() == page->mediaKey)
                    same = i;
                else if (equivalent < 0 && size.isEquivalentTo(page->size))
                    equivalent = i;
            }
            if (same >= 0 || equivalent >= 0)
                sizes->setCurrentIndex(same >= 0 ? same : equivalent);
        }
        const char* radio = page->orientation == QPageLayout::Landscape ? "landscape" : "portrait";
        if (auto* button = properties->findChild<QRadioButton*>(QLatin1String(radio)); button && !button->isChecked())
            button->click();
    }

    QPrintDialog& m_dialog;
    QPointer<QObject> m_confirmed;
};

} // namespace

QString printerKey(bool toFile, const QString& printerName) {
    // A queue's name may hold "/" (an instance), which QSettings would read as a subgroup.
    if (toFile)
        return QStringLiteral("page-file");
    return QStringLiteral("page-") + QString::fromLatin1(QUrl::toPercentEncoding(printerName));
}

bool offersPostcard(const QString& printerName) {
    const Ppd media = queuePpd(printerName);
    if (!media.media.empty())
        return postcardMedium(media.media).has_value();
    // No PPD to read: Qt's list is all there is.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return false;
    const QPageSize postcard(QPageSize::Postcard);
    for (const QPageSize& size : info.supportedPageSizes())
        if (size.isEquivalentTo(postcard))
            return true;
    return false;
}

std::optional<PageChoice> pageFor(bool toFile, const QString& printerName) {
    Settings s;
    s.beginGroup(printerKey(toFile, printerName));
    const QSizeF kept = s.value(QStringLiteral("sizePt")).toSizeF();
    const QString keptKey = s.value(QStringLiteral("media")).toString();
    const QString keptName = s.value(QStringLiteral("name")).toString();
    const auto keptMargins =
        marginsFrom(s.value(QStringLiteral("margins")).toString(), s.value(QStringLiteral("marginsUnit"), -1).toInt());
    const auto keptOrientation = s.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape")
                                     ? QPageLayout::Landscape
                                     : QPageLayout::Portrait;
    const QPageSize postcard(QPageSize::Postcard);
    if (toFile) {
        if (kept.isValid())
            return PageChoice{QPageSize(kept, QPageSize::Point, keptName, QPageSize::FuzzyMatch), keptOrientation,
                              keptKey, keptMargins};
        return PageChoice{postcard, QPageLayout::Portrait, postcard.key(), std::nullopt};
    }
    const Ppd media = queuePpd(printerName);
    if (media.media.empty()) {
        // No PPD to read: Qt's list is all there is.
        if (kept.isValid())
            return PageChoice{QPageSize(kept, QPageSize::Point, keptName, QPageSize::FuzzyMatch), keptOrientation,
                              keptKey, keptMargins};
        if (offersPostcard(printerName))
            return PageChoice{postcard, QPageLayout::Portrait, postcard.key(), std::nullopt};
        return std::nullopt;
    }
    // The kept medium while its key still means that size; after a driver
    // update, the medium of that size; else the card.
    if (kept.isValid()) {
        const auto same = mediumOfKey(media.media, keptKey.toStdString());
        if (same && mediumOfSize({*same}, sizePt(kept)))
            return PageChoice{qtPageSize(printerName, *same), keptOrientation, mediumKey(*same), keptMargins};
        if (const auto sized = mediumOfSize(media.media, sizePt(kept)))
            return PageChoice{qtPageSize(printerName, *sized), keptOrientation, mediumKey(*sized), std::nullopt};
    }
    if (const auto card = postcardMedium(media.media))
        return PageChoice{qtPageSize(printerName, *card), QPageLayout::Portrait, mediumKey(*card), std::nullopt};
    return std::nullopt;
}

void restorePrintSetup(QPrinter& printer) {
    Settings s;
    const QString fileName = s.value(QStringLiteral("last/fileName")).toString();
    if (s.value(QStringLiteral("last/toFile")).toBool() && !fileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
    } else {
        const QString name = s.value(QStringLiteral("last/printer")).toString();
        if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull())
            printer.setPrinterName(name);
    }
    applyPage(printer);
}

bool execPrintDialog(QPrintDialog& dialog, bool keep) {
    QPrinter& printer = *dialog.printer();
    // The dialog's constructor chose the default queue for a printer set to
    // Print to File, greying out its file name; set before it shows, Print
    // to File is what it selects.
    restorePrintSetup(printer);
    PageKeeper keeper(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!keeper.userConfirmedPage())
        applyPage(printer);
    if (keep)
        rememberPrintSetup(printer);
    return true;
}

void rememberPrintSetup(const QPrinter& printer) {
    Settings s;
    const bool toFile = isToFile(printer);
    s.setValue(QStringLiteral("last/toFile"), toFile);
    if (toFile)
        s.setValue(QStringLiteral("last/fileName"), printer.outputFileName());
    else
        s.setValue(QStringLiteral("last/printer"), printer.printerName());
    s.beginGroup(printerKey(toFile, printer.printerName()));
    const QPageLayout layout = printer.pageLayout();
    const QString key = layout.pageSize().key();
    // The driver's own measure of the medium: Qt rounds look-alikes to a standard size.
    QSizeF size = layout.pageSize().size(QPageSize::Point);
    if (!toFile)
        if (const auto medium = mediumOfKey(queuePpd(printer.printerName()).media, key.toStdString()))
            size = mediumSizePt(*medium);
    s.setValue(QStringLiteral("media"), key);
    s.setValue(QStringLiteral("sizePt"), size);
    s.setValue(QStringLiteral("name"), layout.pageSize().name());
    s.setValue(QStringLiteral("orientation"), layout.orientation() == QPageLayout::Landscape
                                                  ? QStringLiteral("landscape")
                                                  : QStringLiteral("portrait"));
    s.setValue(QStringLiteral("margins"), marginsText(layout.margins()));
    s.setValue(QStringLiteral("marginsUnit"), static_cast<int>(layout.units()));
}

bool PrintPage::postcard() const {
    const QRectF page = pageMm();
    return isPostcard({page.left(), page.top(), page.width(), page.height()});
}

QRectF PrintPage::printableMm() const { return printableRectMm(layout); }

QMarginsF PrintPage::marginsPt() const {
    double f = 1;
    switch (layout.units()) {
    case QPageLayout::Millimeter:
        f = 72 / 25.4;
        break;
    case QPageLayout::Point:
        f = 1;
        break;
    case QPageLayout::Inch:
        f = 72;
        break;
    case QPageLayout::Pica:
        f = 12;
        break;
    case QPageLayout::Didot:
        f = 1.065826771;
        break;
    case QPageLayout::Cicero:
        f = 12.789921252;
        break;
    }
    const QMarginsF m = layout.margins();
    return {m.left() * f, m.top() * f, m.right() * f, m.bottom() * f};
}

PrintPage printPageOf(const QPrinter& printer) {
    PrintPage page;
    page.toFile = isToFile(printer);
    if (page.toFile)
        page.fileName = printer.outputFileName();
    else
        page.printerName = printer.printerName();
    page.key = printerKey(page.toFile, page.printerName);
    page.layout = printer.pageLayout();
    page.mediaKey = page.layout.pageSize().key();
    return page;
}

PrintPage printPageFor(bool toFile, const QString& printerName) {
    QPrinter printer(QPrinter::HighResolution);
    if (toFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        Settings s;
        printer.setOutputFileName(s.value(QStringLiteral("last/fileName")).toString());
    } else {
        printer.setPrinterName(printerName);
    }
    applyPage(printer);
    return printPageOf(printer);
}

PrintPage rememberedPrintPage() {
    QPrinter printer(QPrinter::HighResolution);
    restorePrintSetup(printer);
    return printPageOf(printer);
}

} // namespace penko
