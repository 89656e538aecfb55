#pragma once
// "プリンターのずれ": how far a printer puts everything right of and below
// where PENKO means it, measured once on a test sheet and kept per printer
// in the settings beside its remembered page. Every print on that printer is
// moved back by as much where the print surface sets its origin.
#include <QDialog>
#include <QString>

#include "qt/qt_settings.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace penko {

// The queues and PDF ファイル to choose from, starting on printer (a queue
// no longer there is still offered, first).
QComboBox* makePrinterChoice(QWidget* parent, const PrinterId& printer);
PrinterId chosenPrinter(const QComboBox& choice);

class PrinterOffsetDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on printer; the user may choose another queue or PDF ファイル.
    PrinterOffsetDialog(const PrinterId& printer, QWidget* parent);
    QComboBox* printerChoice() const { return m_choice; }
    // The printer the fields are for now.
    const PrinterId& printer() const { return m_printer; }
    QDoubleSpinBox* rightField() const { return m_right; }
    QDoubleSpinBox* downField() const { return m_down; }
    QDoubleSpinBox* readRightField() const { return m_readRight; }
    QDoubleSpinBox* readDownField() const { return m_readDown; }
    // The margins read off the test sheet's edge scales: where this printer
    // begins to print, from the driver's values until some are typed.
    QDoubleSpinBox* topMarginField() const { return m_margins[0]; }
    QDoubleSpinBox* bottomMarginField() const { return m_margins[1]; }
    QDoubleSpinBox* leftMarginField() const { return m_margins[2]; }
    QDoubleSpinBox* rightMarginField() const { return m_margins[3]; }
    // The offset the fields give: what is in force, plus what was read off
    // a sheet printed with it.
    PointMm offset() const;
    MarginsMm margins() const;

private:
    PrinterId chosenPrinter() const;
    void showOffsetOf(const PrinterId& id);
    void save();

    PrinterId m_printer;
    QComboBox* m_choice = nullptr;
    QDoubleSpinBox* m_right = nullptr;
    QDoubleSpinBox* m_down = nullptr;
    QDoubleSpinBox* m_readRight = nullptr;
    QDoubleSpinBox* m_readDown = nullptr;
    QDoubleSpinBox* m_margins[4] = {}; // top, bottom, left, right
    MarginsMm m_driverMargins;         // what the driver says for the printer shown
};

// Opens the dialog on the remembered printer; true when an offset was saved.
bool editPrinterOffset(QWidget* owner);

} // namespace penko
