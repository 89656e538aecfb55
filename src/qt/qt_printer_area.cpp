/*
 * Works out, in millimetres, which part of a page a printer can ink, and merges the options a job
 * must carry into the print engine's option list. The margins start from the page layout; for a
 * queue, the PPD's driver area replaces them when its portrait medium is found, and margins the
 * user typed replace either. The full-bleed choice is looked up in that same option list, then in
 * CUPS, then in the PPD. Printing to a file skips the PPD and the job options, though typed
 * margins still count.
 */
#include "qt/qt_printer_area.h"

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <algorithm>

#include "printing/card_geometry.h"
#include "qt/cups_job.h"
#include "qt/qt_card_guides.h"
#include "qt/qt_settings.h"

namespace penko {

namespace {

// Qt's CUPS engine keeps the job's extra options (name, choice, name,
// choice, ...) under this property; its print dialog writes the choices made
// under Properties there.
const auto kCupsOptions = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

QString latin1(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

QStringList cupsOptions(const QPrinter& printer) {
    QPrintEngine* engine = const_cast<QPrinter&>(printer).printEngine();
    return engine ? engine->property(kCupsOptions).toStringList() : QStringList();
}

// The choice the job will carry for option: the dialog's, else the queue's
// own default (lpoptions), else the PPD's.
QString chosen(const QPrinter& printer, const Ppd& ppd, std::string_view option) {
    const QString name = latin1(option);
    const QStringList options = cupsOptions(printer);
    // Names sit at even indexes with their choice right after, and the i + 1 test skips a trailing
    // name that has none.
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == name)
            return options[i + 1];
    if (const CupsLibrary* cups = cupsLibrary()) {
        // A name such as Office/draft is a queue and an instance: Office, then whatever follows
        // the first slash. With no slash the instance is empty and null is passed for it.
        const QByteArray queue = printer.printerName().section('/', 0, 0).toLocal8Bit();
        const QByteArray instance = printer.printerName().section('/', 1).toLocal8Bit();
        QString value;
        if (cups_dest_t* dest = cups->getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                                   instance.isEmpty() ? nullptr : instance.constData())) {
            if (const char* v = cups->getOption(name.toLatin1().constData(), dest->num_options, dest->options))
                value = QString::fromLatin1(v);
            // v points into dest's options, so its text had to be copied before this.
            cups->freeDests(1, dest);
        }
        if (!value.isEmpty())
            return value;
    }
    return QString::fromStdString(ppd.defaultChoice(option));
}

} // namespace

PrinterArea printerArea(const QPrinter& printer, const Ppd& ppd) {
    PrinterArea a;
    const QPageLayout layout = printer.pageLayout();
    const QRectF page = layout.fullRect(QPageLayout::Millimeter);
    const QRectF painted = printableRectMm(layout);
    // The right and bottom margins are measured from the far edges: a page 100 wide whose
    // printable part ends at 95 leaves 5.
    a.driverMm = {painted.left(), painted.top(), page.width() - painted.right(), page.height() - painted.bottom()};
    const bool toFile = isToFile(printer);
    if (!toFile) {
        a.gutenprint = ppd.gutenprint();
        const auto medium = mediumOfKey(ppd.media, layout.pageSize().key().toStdString());
        // The PPD lists each medium portrait; a card fed landscape keeps the layout's area.
        if (medium && layout.orientation() == QPageLayout::Portrait) {
            const bool fullBleed = chosen(printer, ppd, kFullBleedOption) == latin1(kFullBleedOn);
            const DriverArea d = driverArea(ppd, *medium, fullBleed);
            a.source = d.source;
            a.driverMm = {pointsToMm(d.margins.left), pointsToMm(d.margins.top), pointsToMm(d.margins.right),
                          pointsToMm(d.margins.bottom)};
        }
    }
    // Typed margins go into a copy, so driverMm still holds the driver's values for the offset
    // dialog to compare with.
    MarginsMm m = a.driverMm;
    if (const auto typed = Settings().margins(printerId(printer))) {
        a.source = AreaSource::Measured;
        m = *typed;
    }
    // Margins that overlap give an empty area, not a negative one: 60 and 50 on a page 100 wide
    // give a width of 0.
    a.reachMm = toFile && a.source != AreaSource::Measured
                    ? painted
                    : QRectF(m.left, m.top, std::max(0.0, page.width() - m.left - m.right),
                             std::max(0.0, page.height() - m.top - m.bottom));
    return a;
}

QString addJobOptions(QPrinter& printer, const Ppd& ppd) {
    if (isToFile(printer))
        return {};
    const auto wanted = jobOptions(ppd);
    if (wanted.empty())
        return {};
    QPrintEngine* engine = printer.printEngine();
    QStringList options = engine->property(kCupsOptions).toStringList();
    for (const auto& [name, choice] : wanted) {
        const QString n = QString::fromStdString(name), c = QString::fromStdString(choice);
        qsizetype at = -1;
        for (qsizetype i = 0; i + 1 < options.size(); i += 2)
            if (options[i] == n)
                at = i;
        if (at >= 0)
            options[at + 1] = c;
        else
            options << n << c;
    }
    engine->setProperty(kCupsOptions, options);
    const PrinterId id = printerId(printer);
    Settings settings;
    if (!ppd.gutenprint() || settings.cropTold(id))
        return {};
    // Recorded before the text is returned, so a caller that drops it loses the notice for this
    // queue.
    settings.setCropTold(id);
    return QStringLiteral("プリンターの設定が変わりました。試し印刷でずれを確かめてください。");
}

} // namespace penko
