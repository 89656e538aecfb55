#include "qt/qt_printer_area.h"

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QSettings>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "printing/card_geometry.h"
#include "qt/cups_job.h"
#include "qt/qt_card_guides.h"
#include "qt/qt_print_media.h"

namespace penko {

namespace {

// Qt's CUPS engine keeps the job's extra options (name, choice, name,
// choice, ...) under this property; its print dialog writes the choices made
// under Properties there.
const auto kCupsOptions = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

// ~/.config/PENKO/penko.conf, as the print setup keeps the page.
class Settings : public QSettings {
public:
    Settings() : QSettings(QStringLiteral("PENKO"), QStringLiteral("penko")) {}
};

QString areaGroup(const PrinterId& id) {
    if (id.toFile)
        return QStringLiteral("area-file");
    return QStringLiteral("area-") + QString::fromLatin1(QUrl::toPercentEncoding(id.name));
}

QStringList cupsOptions(const QPrinter& printer) {
    QPrintEngine* engine = const_cast<QPrinter&>(printer).printEngine();
    return engine ? engine->property(kCupsOptions).toStringList() : QStringList();
}

// The choice the job will carry for option: the dialog's, else the queue's
// own default (lpoptions), else the PPD's.
QString chosen(const QPrinter& printer, const Ppd& ppd, const QString& option) {
    const QStringList options = cupsOptions(printer);
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == option)
            return options[i + 1];
    if (const CupsLibrary* cups = cupsLibrary()) {
        const QByteArray queue = printer.printerName().section('/', 0, 0).toLocal8Bit();
        const QByteArray instance = printer.printerName().section('/', 1).toLocal8Bit();
        QString value;
        if (cups_dest_t* dest = cups->getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                                   instance.isEmpty() ? nullptr : instance.constData())) {
            if (const char* v = cups->getOption(option.toLatin1().constData(), dest->num_options, dest->options))
                value = QString::fromLatin1(v);
            cups->freeDests(1, dest);
        }
        if (!value.isEmpty())
            return value;
    }
    return QString::fromStdString(ppd.defaultChoice(option.toStdString()));
}

bool isToFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

} // namespace

PrinterArea printerArea(const QPrinter& printer) {
    PrinterArea a;
    const QPageLayout layout = printer.pageLayout();
    a.pageMm = layout.fullRect(QPageLayout::Millimeter);
    const QRectF painted = printableRectMm(layout);
    a.reachMm = painted;
    a.driverMm = {painted.left(), painted.top(), a.pageMm.width() - painted.right(),
                  a.pageMm.height() - painted.bottom()};
    if (!isToFile(printer)) {
        const Ppd ppd = queuePpd(printer.printerName());
        a.gutenprint = ppd.gutenprint();
        const auto medium = mediumOfKey(ppd.media, layout.pageSize().key().toStdString());
        // The PPD lists each medium portrait; a card fed landscape keeps the layout's area.
        if (medium && layout.orientation() == QPageLayout::Portrait) {
            const bool fullBleed =
                chosen(printer, ppd, QString::fromLatin1(kFullBleedOption.data(), kFullBleedOption.size())) ==
                QLatin1String(kFullBleedOn.data(), kFullBleedOn.size());
            const DriverArea d = driverArea(ppd, *medium, fullBleed);
            a.source = d.source;
            a.driverMm = {pointsToMm(d.margins.left), pointsToMm(d.margins.top), pointsToMm(d.margins.right),
                          pointsToMm(d.margins.bottom)};
        }
    }
    const MarginsMm m = [&] {
        if (const auto typed = typedMargins(printerId(printer))) {
            a.source = AreaSource::Measured;
            return *typed;
        }
        return a.driverMm;
    }();
    if (a.source != AreaSource::Ppd || !isToFile(printer))
        a.reachMm = QRectF(m.left, m.top, std::max(0.0, a.pageMm.width() - m.left - m.right),
                           std::max(0.0, a.pageMm.height() - m.top - m.bottom));
    return a;
}

std::optional<MarginsMm> typedMargins(const PrinterId& id) {
    Settings s;
    s.beginGroup(areaGroup(id));
    const QStringList parts = s.value(QStringLiteral("marginsMm")).toString().split(' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(v[i]))
            return std::nullopt;
        v[i] = std::clamp(v[i], 0.0, kMaxMarginMm);
    }
    return MarginsMm{v[0], v[1], v[2], v[3]};
}

void setTypedMargins(const PrinterId& id, const std::optional<MarginsMm>& margins) {
    Settings s;
    s.beginGroup(areaGroup(id));
    if (!margins) {
        s.remove(QStringLiteral("marginsMm"));
        return;
    }
    // Left, top, right, bottom, to the 0.1 mm the fields show.
    s.setValue(QStringLiteral("marginsMm"), QStringLiteral("%1 %2 %3 %4")
                                                .arg(margins->left, 0, 'g', 6)
                                                .arg(margins->top, 0, 'g', 6)
                                                .arg(margins->right, 0, 'g', 6)
                                                .arg(margins->bottom, 0, 'g', 6));
}

QString addJobOptions(QPrinter& printer) {
    if (isToFile(printer))
        return {};
    const Ppd ppd = queuePpd(printer.printerName());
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
    if (!ppd.gutenprint())
        return {};
    Settings s;
    s.beginGroup(areaGroup(printerId(printer)));
    if (s.value(QStringLiteral("cropTold")).toBool())
        return {};
    s.setValue(QStringLiteral("cropTold"), true);
    return QStringLiteral("プリンターの設定が変わりました。試し印刷でずれを確かめてください。");
}

} // namespace penko
