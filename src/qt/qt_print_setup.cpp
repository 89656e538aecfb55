#include "qt/qt_print_setup.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "printing/card_picture.h"
#include "qt/qt_card_guides.h"
#include "qt/qt_print_media.h"

namespace penko {

namespace {

// Qt's own margin for a PDF printer: Print to File keeps it until the user
// sets others under Properties.
constexpr double kFileMarginPt = 10;

// Qt's own entry for a queue's medium, so that the job names that medium;
// among several of one size, Qt would take the first.
QPageSize qtPageSize(const QString& printerName, const PrintMedium& medium, QueueMediaReading& reading) {
    for (const QPageSize& size : reading.info(printerName).supportedPageSizes())
        if (size.key() == mediumKey(medium))
            return size;
    return QPageSize(mediumSizePt(medium), QPageSize::Point, mediumName(medium), QPageSize::FuzzyMatch);
}

void applyPage(QPrinter& printer, const std::optional<PageChoice>& page) {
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
    if (isToFile(printer))
        printer.setPageMargins(QMarginsF(kFileMarginPt, kFileMarginPt, kFileMarginPt, kFileMarginPt),
                               QPageLayout::Point);
    else
        printer.setPageMargins(now.minimumMargins(), now.units());
}

void applyPageFor(QPrinter& printer, QueueMediaReading& media) {
    const PrinterId id = printerId(printer);
    applyPage(printer, pageFor(id, Settings().page(id), media));
}

// The page of a setup already built for this printer: no settings, no PPD.
void applyPageOf(QPrinter& printer, const PrintSetup& setup) {
    printer.setPageOrientation(setup.layout.orientation());
    printer.setPageSize(setup.layout.pageSize());
    printer.setPageMargins(setup.layout.margins(), setup.layout.units());
}

// The printer and page of setup on printer, touching what differs only:
// naming a queue again makes Qt ask the spooler for it again.
void putBack(QPrinter& printer, const PrintSetup& setup) {
    if (setup.printer.toFile) {
        if (printer.outputFormat() != QPrinter::PdfFormat)
            printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(setup.fileName);
    } else if (isToFile(printer) || printer.printerName() != setup.printer.name) {
        printer.setOutputFileName(QString());
        printer.setPrinterName(setup.printer.name);
    }
    applyPageOf(printer, setup);
}

// The last printer while it still exists, or Print to File, and the page
// kept or proposed for it.
void restorePrintSetup(QPrinter& printer, QueueMediaReading& media) {
    const Settings s;
    if (const auto last = s.lastPrinter()) {
        if (last->toFile) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(s.lastFileName());
        } else if (!media.info(last->name).isNull()) {
            printer.setPrinterName(last->name);
        }
    }
    const PrinterId id = printerId(printer);
    applyPage(printer, pageFor(id, s.page(id), media));
}

// Qt builds the page settings of Properties for each printer chosen in the
// dialog, from the queue's default page. Each time they first show, this
// selects the kept or proposed page there; a page the user then confirms
// with OK stands.
class PageKeeper : public QObject {
public:
    PageKeeper(QPrintDialog& dialog, QueueMediaReading& media) : m_dialog(dialog), m_media(media) {
        dialog.installEventFilter(this);
    }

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
        const bool toFile = m_media.info(name).isNull(); // "Print to File (PDF)"
        const PrinterId id{toFile, toFile ? QString() : name};
        const auto page = pageFor(id, Settings().page(id), m_media);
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
    QueueMediaReading& m_media;
    QPointer<QObject> m_confirmed;
};

} // namespace

const QPrinterInfo& QueueMediaReading::info(const QString& printerName) {
    auto it = m_info.find(printerName);
    if (it == m_info.end())
        it = m_info.emplace(printerName, QPrinterInfo::printerInfo(printerName)).first;
    return it->second;
}

const Ppd& QueueMediaReading::of(const QString& printerName) {
    auto it = m_read.find(printerName);
    if (it == m_read.end())
        it = m_read.emplace(printerName, queuePpd(printerName)).first;
    return it->second;
}

bool offersPostcard(const QString& printerName, QueueMediaReading& reading) {
    const Ppd& media = reading.of(printerName);
    if (!media.media.empty())
        return postcardMedium(media.media).has_value();
    // No PPD to read: Qt's list is all there is.
    const QPrinterInfo& info = reading.info(printerName);
    if (info.isNull())
        return false;
    const QPageSize postcard(QPageSize::Postcard);
    for (const QPageSize& size : info.supportedPageSizes())
        if (size.isEquivalentTo(postcard))
            return true;
    return false;
}

std::optional<PageChoice> pageFor(const PrinterId& printer, const std::optional<KeptPage>& kept,
                                  QueueMediaReading& reading) {
    const QPageSize postcard(QPageSize::Postcard);
    const auto keptChoice = [&kept] {
        return PageChoice{QPageSize(kept->sizePt, QPageSize::Point, kept->name, QPageSize::FuzzyMatch),
                          kept->orientation, kept->mediaKey, kept->margins};
    };
    if (printer.toFile) {
        if (kept)
            return keptChoice();
        return PageChoice{postcard, QPageLayout::Portrait, postcard.key(), std::nullopt};
    }
    const Ppd& media = reading.of(printer.name);
    if (media.media.empty()) {
        // No PPD to read: Qt's list is all there is.
        if (kept)
            return keptChoice();
        if (offersPostcard(printer.name, reading))
            return PageChoice{postcard, QPageLayout::Portrait, postcard.key(), std::nullopt};
        return std::nullopt;
    }
    // The kept medium while its key still means that size; after a driver
    // update, the medium of that size; else the card.
    if (kept) {
        const auto same = mediumOfKey(media.media, kept->mediaKey.toStdString());
        if (same && mediumOfSize({*same}, sizePt(kept->sizePt)))
            return PageChoice{qtPageSize(printer.name, *same, reading), kept->orientation, mediumKey(*same),
                              kept->margins};
        if (const auto sized = mediumOfSize(media.media, sizePt(kept->sizePt)))
            return PageChoice{qtPageSize(printer.name, *sized, reading), kept->orientation, mediumKey(*sized),
                              std::nullopt};
    }
    if (const auto card = postcardMedium(media.media))
        return PageChoice{qtPageSize(printer.name, *card, reading), QPageLayout::Portrait, mediumKey(*card),
                          std::nullopt};
    return std::nullopt;
}

std::optional<PageChoice> pageFor(const PrinterId& printer) {
    QueueMediaReading media;
    return pageFor(printer, Settings().page(printer), media);
}

PressSetup::PressSetup() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    restorePrintSetup(*m_printer, m_media);
    m_setup = printSetupOf(*m_printer, m_media);
}

PressSetup::~PressSetup() = default;

bool execPrintDialog(QPrintDialog& dialog, PressSetup& press, bool keep) {
    QPrinter& printer = *dialog.printer();
    // The dialog's constructor chose the default queue for a printer set to
    // Print to File, greying out its file name; set before it shows, Print
    // to File is what it selects.
    putBack(printer, press.setup());
    PageKeeper keeper(dialog, press.media());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!keeper.userConfirmedPage()) {
        if (printerId(printer) == press.setup().printer)
            applyPageOf(printer, press.setup());
        else
            applyPageFor(printer, press.media());
    }
    if (keep)
        rememberPrintSetup(printer, press.media());
    else
        rememberLastPrinter(printer);
    return true;
}

void rememberLastPrinter(const QPrinter& printer) {
    Settings().setLastPrinter(printerId(printer), printer.outputFileName());
}

void rememberPrintSetup(const QPrinter& printer, QueueMediaReading& media) {
    rememberLastPrinter(printer);
    const PrinterId id = printerId(printer);
    const QPageLayout layout = printer.pageLayout();
    KeptPage page;
    page.mediaKey = layout.pageSize().key();
    // The driver's own measure of the medium: Qt rounds look-alikes to a standard size.
    page.sizePt = layout.pageSize().size(QPageSize::Point);
    if (!id.toFile)
        if (const auto medium = mediumOfKey(media.of(id.name).media, page.mediaKey.toStdString()))
            page.sizePt = mediumSizePt(*medium);
    page.name = layout.pageSize().name();
    page.orientation = layout.orientation();
    page.margins = KeptMargins{layout.margins(), layout.units()};
    Settings().setPage(id, page);
}

void rememberPrintSetup(const QPrinter& printer) {
    QueueMediaReading media;
    rememberPrintSetup(printer, media);
}

bool PrintSetup::postcard() const {
    const QRectF page = pageMm();
    return isPostcard({page.left(), page.top(), page.width(), page.height()});
}

QRectF PrintSetup::printableMm() const { return printableRectMm(layout); }

QMarginsF PrintSetup::marginsPt() const {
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

PrintSetup printSetupOf(const QPrinter& printer, QueueMediaReading& media) {
    PrintSetup setup;
    setup.printer = printerId(printer);
    if (setup.printer.toFile)
        setup.fileName = printer.outputFileName();
    setup.layout = printer.pageLayout();
    setup.mediaKey = setup.layout.pageSize().key();
    setup.offset = Settings().offset(setup.printer);
    setup.area = printerArea(printer, setup.printer.toFile ? Ppd() : media.of(setup.printer.name));
    if (const auto fitted = Settings().printOrigin(profileFolder())) {
        const PointMm here = setup.origin();
        setup.shift = {fitted->x - here.x, fitted->y - here.y};
    }
    return setup;
}

QString profileFolder() { return QDir::current().absolutePath(); }

PrintSetup printSetupOf(const QPrinter& printer) {
    QueueMediaReading media;
    return printSetupOf(printer, media);
}

PrintSetup printSetupFor(const PrinterId& printer) {
    QPrinter qprinter(QPrinter::HighResolution);
    if (printer.toFile) {
        qprinter.setOutputFormat(QPrinter::PdfFormat);
        qprinter.setOutputFileName(Settings().lastFileName());
    } else {
        qprinter.setPrinterName(printer.name);
    }
    QueueMediaReading media;
    applyPageFor(qprinter, media);
    return printSetupOf(qprinter, media);
}

PrintSetup rememberedPrintSetup() { return PressSetup().setup(); }

} // namespace penko
