#pragma once
// "位置の自動調整…": the postal-code adjustments fitted for the remembered
// printer and page, shown beside the current ones, and written into p.CFG on
// "適用".
#include <QDialog>
#include <functional>
#include <memory>

#include "printing/card_fit.h"

class QDoubleSpinBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace penko {

class Dialogs;
class MainForm;

// The print font's measures on a 1440-dpi printer, as the print surface takes
// them, asked of Qt once per size.
FontMeasureFn printFontMeasures();

// The remembered printer and page, and where its printable area starts on
// the card (the page's top-left taken as the card's).
struct PrintablePage {
    QString printer, page;
    bool postcard = false;
    PointMm originMm;
};
PrintablePage rememberedPrintablePage();

// What shows the card with the fitted values: created once with the dialog
// as parent, then told each new fit. Until a preview is installed the
// dialog shows none.
struct CardFitPreview {
    std::function<QWidget*(QWidget* parent)> create;
    std::function<void(QWidget* preview, const PROFILE_REC_T& fitted, PointMm originMm)> show;
};
void setCardFitPreview(CardFitPreview preview);

class CardFitDialog : public QDialog {
    Q_OBJECT
public:
    CardFitDialog(QWidget* owner, MainForm& form, Dialogs& dialogs, PrintablePage page, FontMeasureFn measure,
                  CardFit first);
    const CardFit& fit() const { return m_fit; }
    QDoubleSpinBox* rightField() const { return m_right; }
    QDoubleSpinBox* downField() const { return m_down; }
    QPushButton* applyButton() const { return m_apply; }
    QTableWidget* table() const { return m_table; }

private:
    void refit();
    void showFit();
    void apply();

    MainForm& m_form;
    Dialogs& m_dialogs;
    PrintablePage m_page;
    FontMeasureFn m_measure;
    CardFit m_fit;
    QDoubleSpinBox* m_right = nullptr;
    QDoubleSpinBox* m_down = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_misses = nullptr;
    QLabel* m_checks = nullptr;
    QPushButton* m_apply = nullptr;
    QWidget* m_preview = nullptr;
};

// Opens the dialog for the form's current profile; the adjustments the
// print would refuse elsewhere are refused the same way and no dialog opens.
// The print buttons' context menu runs this for its third item.
void showCardFitDialog(QWidget* owner, MainForm& form, Dialogs& dialogs);

} // namespace penko
