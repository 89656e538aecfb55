/*
 * Turns a print setup into the PrintTarget that cards are judged by, and into a caption for people
 * to read. The target is built in layers: the rectangles and offset first, then the setup's shift,
 * then the two font callbacks. Each callback owns its font state and cache through shared
 * pointers, so its copies share one cache while a new call to the factory starts an empty one.
 */
#include "qt/qt_print_target.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <map>
#include <memory>

#include "common/codec.h"
#include "printing/card_geometry.h"
#include "qt/qt_print_surface.h"

namespace penko {

namespace {

// Where the measuring writer would write, had anything been painted on it.
QIODevice& nullDevice() {
    // The writer keeps only a pointer to its device, so the buffer has to outlive every measuring
    // function; being static, it does.
    static QBuffer buffer;
    return buffer;
}

} // namespace

FontMeasureFn printFontMeasures() {
    // A PDF writer at the print's resolution measures as the printer does,
    // without a queue: a QPrinter, even one set to PDF, starts on the
    // default queue and has Qt fetch and parse its PPD first.
    auto device = std::make_shared<QPdfWriter>(&nullDevice());
    // Must precede the first measurement, since results are cached per size. At 1440 dpi a 12 pt
    // font measures 240 units, one per twip.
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
    // The 12 is only a starting size: each cache miss resizes this shared font, so calls must not
    // overlap across threads.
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
        // Index 0 means the face has no such glyph. A glyph with an empty outline, such as a
        // space, stays in this branch and is cached as no ink.
        if (glyphs.size() == 1 && glyphs[0] != 0) {
            const QRectF r = raw->pathForGlyph(glyphs[0]).boundingRect();
            if (!r.isEmpty())
                ink = InkBox{r.left(), r.top(), r.right(), r.bottom()};
        } else if (!text.trimmed().isEmpty()) {
            // Another face draws it: judge it by its whole cell.
            const FontMeasures m = (*measure)(points);
            // Relative to the baseline with y downwards: ascent 200 and line height 240 give -200
            // to 40. Width is one half-width advance per CP932 byte, so two for a kanji.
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
    // With the default empty rectangle all four reach values are 0.
    t.reachLeft = reachMm.left();
    t.reachTop = reachMm.top();
    t.reachWidth = reachMm.width();
    t.reachHeight = reachMm.height();
    t.offsetRight = offsetMm.x;
    t.offsetDown = offsetMm.y;
    return t;
}

PrintTarget printAreaTarget(const PrintSetup& setup) {
    PrintTarget t = printAreaTarget(setup.printableMm(), setup.offset, setup.area.reachMm);
    t.shiftRight = setup.shift.x;
    t.shiftDown = setup.shift.y;
    return t;
}

PrintTarget printTargetOf(const PrintSetup& setup) {
    PrintTarget t = printAreaTarget(setup);
    t.measure = printFontMeasures();
    t.ink = printFontInk();
    return t;
}

QString printerLabel(const PrintSetup& setup) {
    const QString where = setup.printer.toFile && !setup.fileName.isEmpty()
                              ? printerCaption(setup.printer) + QLatin1Char(' ') + setup.fileName
                              : printerCaption(setup.printer);
    const QString orientation =
        setup.layout.orientation() == QPageLayout::Landscape ? QString::fromUtf8("横") : QString::fromUtf8("縦");
    // One arg call fills all three places in a single pass, so a "%2" inside a file name is left
    // alone.
    QString label =
        QString::fromUtf8("印刷先: %1 / 用紙: %2（%3）").arg(where, setup.layout.pageSize().name(), orientation);
    // Either value being non-zero shows both, to one decimal; a negative one means left or up.
    if (setup.offset.x != 0 || setup.offset.y != 0)
        label += QString::fromUtf8(" / プリンターのずれ: 右へ %1 mm、下へ %2 mm")
                     .arg(setup.offset.x, 0, 'f', 1)
                     .arg(setup.offset.y, 0, 'f', 1);
    return label;
}

} // namespace penko
