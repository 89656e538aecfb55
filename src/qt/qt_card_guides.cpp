#include "qt/qt_card_guides.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPen>

#include "common/codec.h"
#include "printing/card_reach.h"
#include "printing/test_sheet.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_print_target.h"

namespace penko {

namespace {

// Line widths in mm, so the print and the screen show the same weight.
constexpr double kLineMm = 0.2;

QPen mmPen(const QColor& colour, double widthMm, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour, widthMm, style);
    pen.setCosmetic(false);
    return pen;
}

} // namespace

QTransform cardToDevice(PointMm printableOriginMm, double unitsPerMm) {
    return QTransform::fromScale(unitsPerMm, unitsPerMm).translate(-printableOriginMm.x, -printableOriginMm.y);
}

QRectF printableRectMm(const QPageLayout& layout) {
    const QRectF points = layout.paintRectPoints();
    constexpr double mm = 25.4 / 72;
    return {points.left() * mm, points.top() * mm, points.width() * mm, points.height() * mm};
}

PointMm printableOriginMm(const QPageLayout& layout) {
    const QRectF area = printableRectMm(layout);
    return {area.left(), area.top()};
}

void drawCardOutline(QPainter& painter) {
    painter.setPen(mmPen(Qt::black, kLineMm));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0, 0, kCardWidthMm, kCardHeightMm));
}

void drawZipBoxes(QPainter& painter) {
    painter.setPen(mmPen(QColor(220, 0, 0), kLineMm));
    painter.setBrush(Qt::NoBrush);
    for (const RectMm& b : kZipBoxes)
        painter.drawRect(QRectF(b.left, b.top, b.width, b.height));
}

void drawTextMm(QPainter& painter, PointMm topLeftMm, double heightMm, const QString& text) {
    // Font sizes are whole pixels: draw in tenths of a millimetre.
    painter.save();
    painter.translate(topLeftMm.x, topLeftMm.y);
    painter.scale(0.1, 0.1);
    QFont f = printFont(kPrintFace, 1);
    f.setPixelSize(std::max(1, static_cast<int>(heightMm * 10 + 0.5)));
    painter.setFont(f);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, 2000, heightMm * 10 * 1.5), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    painter.restore();
}

void drawTestSheetGuides(QPainter& painter, const PrintTarget& target, bool zipBoxes, QRectF pageMm, bool edges) {
    const RectMm page = pageMm.isEmpty() ? RectMm{0, 0, kCardWidthMm, kCardHeightMm}
                                         : RectMm{pageMm.left(), pageMm.top(), pageMm.width(), pageMm.height()};
    const TestSheet sheet = testSheetMarks(printerReach(target), zipBoxes, page);
    // The printer's painter is at 1440 dpi: one device unit is one twip.
    painter.setTransform(cardToDevice(cellOrigin(target), kTwipsPerMm), true);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto draw = [&painter](const std::vector<SheetLine>& lines, const std::vector<SheetText>& texts) {
        for (const SheetLine& l : lines) {
            // The boxes dashed in grey: on a real card its own red ones stay the boxes to read.
            painter.setPen(l.dashed ? mmPen(QColor(90, 90, 90), l.widthMm, Qt::DashLine) : mmPen(Qt::black, l.widthMm));
            painter.drawLine(QPointF(l.from.x, l.from.y), QPointF(l.to.x, l.to.y));
        }
        for (const SheetText& t : texts)
            drawTextMm(painter, t.topLeft, t.heightMm, QString::fromStdString(codec::toUtf8(t.text)));
    };
    draw(sheet.lines, sheet.texts);
    if (!edges)
        return;
    // The edge scales where the printer addresses the page: the offset the
    // painter takes back is put on again.
    painter.translate(target.offsetRight, target.offsetDown);
    draw(sheet.edgeLines, sheet.edgeTexts);
}

} // namespace penko
