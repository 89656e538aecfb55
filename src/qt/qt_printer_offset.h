#pragma once
// "プリンターのずれ": how far a printer puts everything right of and below
// where PENKO means it, measured once on a test sheet and kept per printer
// in the settings beside its remembered page. Every print on that printer is
// moved back by as much where the print surface sets its origin.
#include <QDialog>
#include <QString>

#include "qt/qt_settings.h"

class QDoubleSpinBox;
class QLabel;

namespace penko {

class PrinterOffsetDialog : public QDialog {
    Q_OBJECT
public:
    PrinterOffsetDialog(const PrinterId& printer, QWidget* parent);
    QDoubleSpinBox* rightField() const { return m_right; }
    QDoubleSpinBox* downField() const { return m_down; }
    QDoubleSpinBox* readRightField() const { return m_readRight; }
    QDoubleSpinBox* readDownField() const { return m_readDown; }
    // The offset the fields give: what is in force, plus what was read off
    // a sheet printed with it.
    PointMm offset() const;

private:
    void save();

    PrinterId m_printer;
    QDoubleSpinBox* m_right = nullptr;
    QDoubleSpinBox* m_down = nullptr;
    QDoubleSpinBox* m_readRight = nullptr;
    QDoubleSpinBox* m_readDown = nullptr;
};

// Opens the dialog for the printer the next print starts on; true when an
// offset was saved.
bool editPrinterOffset(QWidget* owner);

} // namespace penko
