#pragma once
// "位置の自動調整…": the postal-code adjustments fitted for the remembered
// printer and page as that printer puts the card out (its offset included),
// shown beside the current ones, and written into p.CFG on "適用".
#include <QDialog>
#include <functional>
#include <memory>

#include "printing/card_fit.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_print_setup.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QHBoxLayout;

namespace penko {

class Dialogs;
class MainForm;

class CardFitDialog : public QDialog {
    Q_OBJECT
public:
    CardFitDialog(QWidget* owner, MainForm& form, Dialogs& dialogs, PrintSetup setup, CardFit first);
    const CardFit& fit() const { return m_fit; }
    QPushButton* applyButton() const { return m_apply; }
    // Opens "プリンターのずれ" for the remembered printer, then fits again.
    QPushButton* offsetButton() const { return m_offsetButton; }
    QTableWidget* table() const { return m_table; }
    // The lines under the table: that nothing needs changing, the misses, and
    // the lines the profile already loses.
    QString checksText() const;

private:
    void refit();
    void showFit();
    void showOffset();
    void apply();

    MainForm& m_form;
    Dialogs& m_dialogs;
    PrintSetup m_setup;
    PrintTarget m_target;
    CardFit m_fit;
    QLabel* m_offset = nullptr;
    QPushButton* m_offsetButton = nullptr;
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
// Makes the last item of the print buttons' menu open the dialog.
void installCardFit(CardMenu& menu, QtPlatform& platform, MainForm& form);

} // namespace penko
