#include "qt/qt_card_preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/codec.h"
#include "printing/side_lines.h"
#include "qt/qt_card_guides.h"
#include "qt/qt_print_setup.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_text.h"

namespace penko {

namespace {

// Lays the side out as the print would, measuring on the very printer the
// next print starts from; it draws nothing and submits nothing.
class PreviewSurface final : public CellSurface {
public:
    PreviewSurface(std::shared_ptr<QPrinter> printer, FontMeasureFn measure)
        : CellSurface(std::move(measure)), m_printer(std::move(printer)) {}
    void setUnitTwips() override { m_printer->setResolution(kTwipsPerInch); }

private:
    std::shared_ptr<QPrinter> m_printer;
};

RectMm rectMm(const QRectF& r) { return {r.left(), r.top(), r.width(), r.height()}; }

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

} // namespace

PrinterPage printerPage(const QPrinter& printer) {
    const PrintPage page = printPageOf(printer);
    return {{printableOriginMm(page.layout), rectMm(page.printableMm()), rectMm(page.pageMm())}, printerLabel(printer)};
}

PrinterPage rememberedPrinterPage() {
    QPrinter printer(QPrinter::HighResolution);
    restorePrintSetup(printer);
    return printerPage(printer);
}

std::optional<CardOnPrinter> composeCardPicture(MainForm& form, CardSide side) {
    const std::optional<PrintSide> lines = form.composeSide(side);
    if (!lines)
        return std::nullopt;
    checkPrintFace(kPrintFace);
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    restorePrintSetup(*printer);
    const FontMeasureFn measure = [printer](int points) {
        return fontMeasures(printFont(kPrintFace, points), printer.get());
    };
    PreviewSurface surface(printer, measure);
    printSide(surface, *lines);
    const PrinterPage page = printerPage(*printer);
    return CardOnPrinter{cardPicture(side, surface.cells(), measure, page.area), page.label};
}

CardView::CardView(std::shared_ptr<const CardPicture> picture, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QTransform CardView::cardToWidget() const {
    // The card and a 3 mm border fill the widget at the card's proportions.
    constexpr double border = 3.0;
    const double w = kCardWidthMm + 2 * border, h = kCardHeightMm + 2 * border;
    const double scale = std::min(width() / w, height() / h);
    const double x = (width() - w * scale) / 2 + border * scale, y = (height() - h * scale) / 2 + border * scale;
    return QTransform::fromTranslate(x, y).scale(scale, scale);
}

void CardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(160, 160, 160));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setTransform(cardToWidget());
    const CardPicture& p = *m_picture;

    painter.fillRect(QRectF(0, 0, kCardWidthMm, kCardHeightMm), Qt::white);
    if (!isPostcard(p.page)) {
        // A page other than the card: where it reaches, fed at the card's corner.
        painter.setPen(QPen(QColor(90, 90, 90), 0.2, Qt::DotLine));
        painter.drawRect(QRectF(p.page.left, p.page.top, p.page.width, p.page.height));
    }
    painter.setPen(QPen(QColor(0, 90, 200), 0.25, Qt::DashLine));
    painter.drawRect(QRectF(p.printable.left, p.printable.top, p.printable.width, p.printable.height));
    drawCardOutline(painter);
    if (p.side == CardSide::Address)
        drawZipBoxes(painter);

    // The text in twips from the printable area's origin, each character at
    // its cell, as the printer draws it; font sizes are in twips there too.
    painter.save();
    painter.translate(p.origin.x, p.origin.y);
    painter.scale(1 / kTwipsPerMm, 1 / kTwipsPerMm);
    painter.setPen(Qt::black);
    int points = -1;
    for (const PlacedCell& c : p.cells) {
        if (c.page != 1)
            continue;
        if (c.points != points) {
            points = c.points;
            QFont f = printFont(kPrintFace, points);
            f.setPixelSize(points * kTwipsPerPoint);
            painter.setFont(f);
        }
        painter.drawText(QPointF(c.left, c.baseline), toQString(c.text));
    }
    painter.restore();

    // Each digit that misses its box: its cell filled and outlined in red.
    for (size_t k = 0; k < 7; ++k) {
        if (p.side != CardSide::Address || p.checks[k].inside() || !p.glyphs[k])
            continue;
        const RectMm& g = *p.glyphs[k];
        painter.setPen(QPen(QColor(220, 0, 0), 0.4));
        painter.setBrush(QColor(255, 0, 0, 60));
        painter.drawRect(QRectF(g.left, g.top, g.width, g.height));
    }
}

CardPreview::CardPreview(std::shared_ptr<const CardOnPrinter> picture, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(picture->side == CardSide::Address ? "プレビュー - 表面" : "プレビュー - 裏面"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new CardView(picture, this), 1);
    if (picture->side == CardSide::Address)
        for (const std::string& line : zipCheckLines(picture->checks))
            m_missLines.push_back(toQString(line));
    if (const int beyond = linesBeyondCard(*picture))
        m_missLines.push_back(
            QString::fromUtf8("はがきの印字できる範囲に入らない行が %1 行あります（はみ出した部分は印刷されません）")
                .arg(beyond));
    for (const QString& line : m_missLines) {
        auto* label = new QLabel(line, this);
        label->setObjectName(QStringLiteral("missLine"));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* where = new QLabel(picture->printerLabel, this);
    where->setObjectName(QStringLiteral("printerLine"));
    where->setWordWrap(true);
    layout->addWidget(where);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* print = new QPushButton(QString::fromUtf8("印刷…"), this);
    print->setObjectName(QStringLiteral("print"));
    auto* close = new QPushButton(QString::fromUtf8("閉じる"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, [this] { done(PrintChosen); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool runCardPreview(QWidget* owner, MainForm& form, CardSide side) {
    std::optional<CardOnPrinter> picture = composeCardPicture(form, side);
    if (!picture)
        return false;
    CardPreview preview(std::make_shared<const CardOnPrinter>(std::move(*picture)), owner);
    return preview.exec() == CardPreview::PrintChosen;
}

} // namespace penko
