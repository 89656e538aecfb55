#include "qt/qt_print_target.h"

#include <QPageLayout>
#include <QPainterPath>
#include <QPrinter>
#include <QRawFont>
#include <map>
#include <memory>

#include "common/codec.h"
#include "printing/card_geometry.h"
#include "qt/qt_print_setup.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_printer_area.h"
#include "qt/qt_printer_offset.h"

namespace penko {

FontMeasureFn printFontMeasures() {
    // A PDF printer is the same kind of device the print measures on, and needs no queue.
    auto device = std::make_shared<QPrinter>(QPrinter::HighResolution);
    device->setOutputFormat(QPrinter::PdfFormat);
    device->setResolution(kTwipsPerInch);
    auto cache = std::make_shared<std::map<int, FontMeasures>>();
    return [device, cache](int points) {
        auto it = cache->find(points);
        if (it == cache->end())
            it = cache->emplace(points, fontMeasures(printFont(kPrintFace, points), device.get())).first;
        return it->second;
    };
}

GlyphInkFn printFontInk() {
    auto raw = std::make_shared<QRawFont>(QRawFont::fromFont(printFont(kPrintFace, 12)));
    auto measure = std::make_shared<FontMeasureFn>(printFontMeasures());
    auto cache = std::make_shared<std::map<std::pair<std::string, int>, std::optional<InkBox>>>();
    return [raw, measure, cache](const std::string& cp932, int points) -> std::optional<InkBox> {
        const auto key = std::make_pair(cp932, points);
        if (auto it = cache->find(key); it != cache->end())
            return it->second;
        std::optional<InkBox> ink;
        const QString text = QString::fromStdString(codec::toUtf8(cp932));
        raw->setPixelSize(points * kTwipsPerPoint);
        const QList<quint32> glyphs = raw->glyphIndexesForString(text);
        if (glyphs.size() == 1 && glyphs[0] != 0) {
            const QRectF r = raw->pathForGlyph(glyphs[0]).boundingRect();
            if (!r.isEmpty())
                ink = InkBox{r.left(), r.top(), r.right(), r.bottom()};
        } else if (!text.trimmed().isEmpty()) {
            // Another face draws it: judge it by its whole cell.
            const FontMeasures m = (*measure)(points);
            ink = InkBox{0, -m.ascent, static_cast<double>(cp932.size()) * m.advance, m.lineHeight - m.ascent};
        }
        cache->emplace(key, ink);
        return ink;
    };
}

PrintTarget printAreaTarget(const QRectF& printableMm, PointMm offsetMm, const QRectF& reachMm) {
    PrintTarget t;
    t.left = printableMm.left();
    t.top = printableMm.top();
    t.width = printableMm.width();
    t.height = printableMm.height();
    t.reachLeft = reachMm.left();
    t.reachTop = reachMm.top();
    t.reachWidth = reachMm.width();
    t.reachHeight = reachMm.height();
    t.offsetRight = offsetMm.x;
    t.offsetDown = offsetMm.y;
    return t;
}

PrintTarget printAreaTargetFor(const QPrinter& printer) {
    // The cells' origin where the engine really puts the printable area
    // (whole points), as the print dialog hands the page back; the reach
    // where the printer really prints.
    return printAreaTarget(printPageOf(printer).printableMm(), printerOffset(printerId(printer)),
                           printerArea(printer).reachMm);
}

PrintTarget printTargetFor(const QPrinter& printer) {
    PrintTarget t = printAreaTargetFor(printer);
    t.measure = printFontMeasures();
    t.ink = printFontInk();
    return t;
}

PrintTarget rememberedPrintTarget() {
    QPrinter printer(QPrinter::HighResolution);
    restorePrintSetup(printer);
    return printTargetFor(printer);
}

QString printerLabel(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    const QString where = !toFile ? printer.printerName()
                          : printer.outputFileName().isEmpty()
                              ? QString::fromUtf8("PDF ファイル")
                              : QString::fromUtf8("PDF ファイル %1").arg(printer.outputFileName());
    const QString orientation =
        layout.orientation() == QPageLayout::Landscape ? QString::fromUtf8("横") : QString::fromUtf8("縦");
    return QString::fromUtf8("印刷先: %1 / 用紙: %2（%3）").arg(where, layout.pageSize().name(), orientation);
}

} // namespace penko
