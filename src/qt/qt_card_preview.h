#pragma once
// The preview of one side: the card at its true proportions with the
// printable area of the printer the next print will propose, the text laid
// out by the same cells as the print, and on the address side the
// postal-code boxes with each digit that misses its box marked.
#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "printing/card_reach.h"
#include "printing/cell_surface.h"
#include "printing/zip_boxes.h"
#include "shell/main_form.h"

class QLabel;
class QPrinter;

namespace penko {

// A side laid out for the printer and page the next print starts from.
struct CardPicture {
    CardSide side = CardSide::Address;
    std::vector<PlacedCell> cells; // twips from the printable area's top-left
    FontMeasureFn measure;         // the measures the cells were laid out with
    GlyphInkFn ink;                // each glyph's ink at the print's size
    PointMm origin;                // where the cells' origin lands on the card
    PointMm offset;                // the printer's offset, taken back by the print
    RectMm printable;              // the printable area as the printer puts it on the card, mm
    RectMm page;                   // the page as the printer puts it, mm (the card when it is a postcard)
    QString printerLabel;          // which printer or file, and its page
    ZipGlyphBoxes glyphs;          // address side only
    std::array<ZipBoxCheck, 7> checks;
    std::vector<LineBeyond> beyond; // lines past what the printer reaches
};

// Lays out a composed side for target, with the ink checks and the lines
// the card cannot hold.
CardPicture cardPicture(CardSide side, const PrintSide& lines, const PrintTarget& target, QString label);

// Composes the side as its print button would and lays it out. Empty when
// the adjustments refuse the print (the refusal has been shown). Prints
// nothing and changes nothing in the form.
std::optional<CardPicture> composeCardPicture(MainForm& form, CardSide side);

// The card drawn to fit the widget.
class CardView : public QWidget {
public:
    CardView(std::shared_ptr<const CardPicture> picture, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {400, 580}; }
    QSize minimumSizeHint() const override { return {160, 230}; }
    // Card millimetres -> widget pixels, as last painted.
    QTransform cardToWidget() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const CardPicture> m_picture;
};

class CardPreview : public QDialog {
public:
    // The result of exec() when the user chose "印刷…".
    static constexpr int PrintChosen = 2;
    CardPreview(std::shared_ptr<const CardPicture> picture, QWidget* parent);
    // The lines under the card: digits that miss their boxes, and text the
    // card cannot hold.
    const std::vector<QString>& missLines() const { return m_missLines; }

private:
    std::vector<QString> m_missLines;
};

// Runs the preview of a side over owner; true when the user chose "印刷…".
bool runCardPreview(QWidget* owner, MainForm& form, CardSide side);

} // namespace penko
