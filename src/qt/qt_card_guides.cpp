#include "qt/qt_card_guides.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPen>

#include "qt/qt_print_surface.h"

namespace penko {

namespace {

// Line widths in mm, so the print and the screen show the same weight.
constexpr double kLineMm = 0.2;
constexpr double kTickMm = 0.12;

QPen mmPen(const QColor& colour, double widthMm, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour, widthMm, style);
    pen.setCosmetic(false);
    return pen;
}

} // namespace

QTransform cardToDevice(PointMm printableOriginMm, double unitsPerMm) {
    return QTransform::fromScale(unitsPerMm, unitsPerMm).translate(-printableOriginMm.x, -printableOriginMm.y);
}

PointMm printableOriginMm(const QPageLayout& layout) {
    // Where the painter's origin really is: Qt's engines place it at whole
    // points (8 mm margins put it at 23 pt, 8.11 mm).
    const QRect paint = layout.paintRectPoints();
    return {paint.left() * 25.4 / 72, paint.top() * 25.4 / 72};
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

void drawRulers(QPainter& painter) {
    painter.setPen(mmPen(Qt::black, kTickMm));
    for (int mm = 0; mm <= static_cast<int>(kCardWidthMm); ++mm) {
        const double len = mm % 10 == 0 ? 3.0 : mm % 5 == 0 ? 2.0 : 1.0;
        painter.drawLine(QPointF(mm, 0), QPointF(mm, len));
    }
    for (int mm = 0; mm <= static_cast<int>(kCardHeightMm); ++mm) {
        const double len = mm % 10 == 0 ? 3.0 : mm % 5 == 0 ? 2.0 : 1.0;
        painter.drawLine(QPointF(0, mm), QPointF(len, mm));
    }
    for (int mm = 10; mm < static_cast<int>(kCardWidthMm); mm += 10)
        drawTextMm(painter, {mm + 0.4, 3.0}, 2.0, QString::number(mm));
    for (int mm = 10; mm < static_cast<int>(kCardHeightMm); mm += 10)
        drawTextMm(painter, {3.4, mm + 0.3}, 2.0, QString::number(mm));
}

void drawTestSheetGuides(QPainter& painter, const QPageLayout& layout, bool zipBoxes) {
    // The printer's painter is at 1440 dpi: one device unit is one twip.
    painter.setTransform(cardToDevice(printableOriginMm(layout), kTwipsPerMm));
    painter.setRenderHint(QPainter::Antialiasing);
    drawCardOutline(painter);
    if (zipBoxes)
        drawZipBoxes(painter);
    drawRulers(painter);
    drawTextMm(painter, {12.0, kCardHeightMm - 8.0}, 3.5, QString::fromUtf8("位置合わせ用"));
}

} // namespace penko
