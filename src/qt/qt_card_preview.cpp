/*
 * Shows one side of the card as the remembered printer would put it out, with whatever would miss
 * or be cut off. runCardPreview composes the side, has it laid out against that printer's target,
 * and opens CardPreview on the result. CardView paints the picture in card millimetres, scaled to
 * the widget; CardPreview adds the lines of text below it. Nothing is printed here: the caller
 * only learns whether printing was chosen.
 */
#include "qt/qt_card_preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/codec.h"
#include "printing/side_lines.h"
#include "qt/qt_card_guides.h"
#include "qt/qt_print_setup.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_print_target.h"
#include "qt/qt_text.h"
#include "qt/qt_vertical.h"

namespace penko {

// Empty when the form yields no lines for the side; runCardPreview then opens no dialog and
// reports that no print was chosen.
std::optional<CardOnPrinter> composeCardPicture(MainForm& form, CardSide side) {
    const std::optional<PrintSide> lines = form.composeSide(side);
    if (!lines)
        return std::nullopt;
    return cardOnPrinter(side, *lines);
}

CardOnPrinter cardOnPrinter(CardSide side, const PrintSide& lines) {
    checkPrintFace(kPrintFace);
    // Laid out as the print would, with the measures of the very printer the
    // next print starts from; it draws nothing and submits nothing.
    const PrintSetup setup = rememberedPrintSetup();
    return CardOnPrinter{cardPicture(side, lines, printTargetOf(setup), setup.page()), printerLabel(setup)};
}

// The picture is shared and read at each repaint, so it must not be null.
CardView::CardView(std::shared_ptr<const CardPicture> picture, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QTransform CardView::cardToWidget() const {
    // The card and a 3 mm border fill the widget at the card's proportions.
    constexpr double border = 3.0;
    const double w = kCardWidthMm + 2 * border, h = kCardHeightMm + 2 * border;
    // The smaller ratio keeps the whole card visible; the spare room is split evenly. For a 100 ×
    // 148 mm card in a 636 × 770 widget, the bordered size is 106 × 154, the scale is min(6, 5) =
    // 5, and the card's corner lands at x = 53 + 15 = 68, y = 15.
    const double scale = std::min(width() / w, height() / h);
    const double x = (width() - w * scale) / 2 + border * scale, y = (height() - h * scale) / 2 + border * scale;
    return QTransform::fromTranslate(x, y).scale(scale, scale);
}

void CardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(160, 160, 160));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Set after the grey background, which is filled in widget pixels. From here on coordinates
    // and pen widths are millimetres on the card.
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
    // One unit becomes one twip, about 56.7 to the millimetre: a cell at 567 lies 10 mm right of
    // the origin.
    painter.scale(1 / kTwipsPerMm, 1 / kTwipsPerMm);
    painter.setPen(Qt::black);
    // No cell has this size, so the first one drawn sets the font; after that it is rebuilt only
    // when the size changes.
    int points = -1;
    // Only the first page is shown. Cells with a glyph index are left to drawGlyphCells below, as
    // drawing them here too would put them on the card twice.
    for (const PlacedCell& c : p.cells) {
        if (c.page != 1)
            continue;
        if (c.glyph >= 0)
            continue;
        if (c.points != points) {
            points = c.points;
            QFont f = printFont(kPrintFace, points);
            // A size in pixels follows the painter's scale and not the screen's resolution: 12
            // points become 240 units, at 20 twips to the point.
            f.setPixelSize(points * kTwipsPerPoint);
            painter.setFont(f);
        }
        // With a point, drawText takes y as the baseline, not the top of the cell.
        painter.drawText(QPointF(c.left, c.baseline), toQString(c.text));
    }
    drawGlyphCells(painter, kPrintFace, p.cells, 1);
    // Back to millimetres, the unit of the digit rectangles drawn next.
    painter.restore();

    // Each digit that misses its box: its cell filled and outlined in red.
    for (size_t k = 0; k < 7; ++k) {
        // A position without a digit has no rectangle, so this test must come before the
        // dereference below.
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
    // The view shares ownership of the picture, so it stays valid for repainting however long the
    // dialog is open.
    layout->addWidget(new CardView(picture, this), 1);
    if (picture->side == CardSide::Address)
        for (const std::string& line : zipCheckLines(picture->checks))
            m_missLines.push_back(toQString(line));
    for (const std::string& line : picture->unfit)
        m_missLines.push_back(toQString(line));
    if (const auto beyond = static_cast<int>(picture->beyond.size()))
        m_missLines.push_back(
            QString::fromUtf8("はがきの印字できる範囲に入らない行が %1 行あります（はみ出した部分は印刷されません）")
                .arg(beyond));
    // The first few by name, as the question before the print names them.
    constexpr size_t kNamed = 3;
    // With five such lines, the count above says five and the first three are named.
    for (size_t i = 0; i < picture->beyond.size() && i < kNamed; ++i)
        m_missLines.push_back(toQString(lineBeyondReason(picture->beyond[i])));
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
    // Return closes the preview; printing takes a deliberate press of the other button.
    close->setDefault(true);
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Only ends the dialog with its own result code; CardMenu::preview starts the print after the
    // dialog has gone.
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
