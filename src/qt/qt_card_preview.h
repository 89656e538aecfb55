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

#include "printing/card_picture.h"
#include "shell/main_form.h"

class QLabel;

namespace penko {

// A side laid out for the printer and page the next print starts from.
struct CardOnPrinter : CardPicture {
    QString printerLabel;
};

// Composes the side as its print button would and lays it out. Empty when
// the adjustments refuse the print (the refusal has been shown). Prints
// nothing and changes nothing in the form.
std::optional<CardOnPrinter> composeCardPicture(MainForm& form, CardSide side);
// The side's lines laid out the same way.
CardOnPrinter cardOnPrinter(CardSide side, const PrintSide& lines);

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
    CardPreview(std::shared_ptr<const CardOnPrinter> picture, QWidget* parent);
    // The lines under the card: digits that miss their boxes, and text the
    // card cannot hold.
    const std::vector<QString>& missLines() const { return m_missLines; }

private:
    std::vector<QString> m_missLines;
};

// Runs the preview of a side over owner; true when the user chose "印刷…".
bool runCardPreview(QWidget* owner, MainForm& form, CardSide side);

} // namespace penko
