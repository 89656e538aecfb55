#pragma once
// "位置の自動調整…": the postal-code adjustments fitted for the remembered
// printer and page, shown beside the current ones, and written into p.CFG on
// "適用".
#include <QDialog>
#include <functional>
#include <memory>

#include "printing/card_fit.h"
#include "qt/qt_card_preview.h"

class QDoubleSpinBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;
class QHBoxLayout;

namespace penko {

class Dialogs;
class MainForm;

// The print font's measures on a 1440-dpi printer, as the print surface takes
// them, asked of Qt once per size.
FontMeasureFn printFontMeasures();

class CardFitDialog : public QDialog {
    Q_OBJECT
public:
    CardFitDialog(QWidget* owner, MainForm& form, Dialogs& dialogs, PrinterPage page, FontMeasureFn measure,
                  CardFit first);
    const CardFit& fit() const { return m_fit; }
    QDoubleSpinBox* rightField() const { return m_right; }
    QPushButton* applyButton() const { return m_apply; }
    QTableWidget* table() const { return m_table; }

private:
    void refit();
    void showFit();
    void apply();
    PointMm offset() const;

    MainForm& m_form;
    Dialogs& m_dialogs;
    PrinterPage m_page;
    FontMeasureFn m_measure;
    CardFit m_fit;
    QDoubleSpinBox* m_right = nullptr;
    QDoubleSpinBox* m_down = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_misses = nullptr;
    QLabel* m_checks = nullptr;
    QPushButton* m_apply = nullptr;
    QHBoxLayout* m_outer = nullptr;
    QWidget* m_preview = nullptr;
};

// Opens the dialog for the form's current profile; the adjustments the
// print would refuse elsewhere are refused the same way and no dialog opens.
// The fit is the address side's, whichever print button's menu opened it.
void showCardFitDialog(QWidget* owner, MainForm& form, Dialogs& dialogs);

class CardMenu;
class QtPlatform;
// Makes the third item of the print buttons' menu open the dialog.
void installCardFit(CardMenu& menu, QtPlatform& platform, MainForm& form);

} // namespace penko
