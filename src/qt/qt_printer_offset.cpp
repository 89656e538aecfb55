#include "qt/qt_printer_offset.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/qt_print_setup.h"

namespace penko {

namespace {

QDoubleSpinBox* offsetField(QWidget* parent, double minimum, double maximum) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setDecimals(1);
    spin->setSingleStep(0.1);
    return spin;
}

} // namespace

PrinterOffsetDialog::PrinterOffsetDialog(const PrinterId& printer, QWidget* parent)
    : QDialog(parent), m_printer(printer) {
    setWindowTitle(QStringLiteral("プリンターのずれ"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    // The offset belongs to one printer: the user picks which, starting on
    // the one the next print would use.
    m_choice = makePrinterChoice(this, printer);
    auto* chooser = new QFormLayout;
    chooser->addRow(QStringLiteral("印刷先"), m_choice);
    layout->addLayout(chooser);
    auto* what =
        new QLabel(QStringLiteral("このプリンターが、PENKO の意図した位置より右・下へずらして印字する長さです"
                                  "（左・上へは − の値）。このプリンターへの印刷はすべて、その分だけ戻して送ります。"),
                   this);
    what->setWordWrap(true);
    layout->addWidget(what);

    m_right = offsetField(this, -kMaxOffsetMm, kMaxOffsetMm);
    m_down = offsetField(this, -kMaxOffsetMm, kMaxOffsetMm);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("右へ (mm)"), m_right);
    fields->addRow(QStringLiteral("下へ (mm)"), m_down);
    layout->addLayout(fields);

    auto* how =
        new QLabel(QStringLiteral("試し印刷をはがきに重ね、はがきの赤い枠の線に重なる目盛りを読みます。"
                                  "枠1と枠7の下の目盛りが右へ、左の目盛りが下への値です（２つの枠で違うときは平均）。"
                                  "読んだ値を入れると、上の値に足して保存します。"),
                   this);
    how->setObjectName(QStringLiteral("howToRead"));
    how->setWordWrap(true);
    layout->addWidget(how);
    // A sheet reads at most its scales' range.
    m_readRight = offsetField(this, -2 * kMaxOffsetMm, 2 * kMaxOffsetMm);
    m_readDown = offsetField(this, -2 * kMaxOffsetMm, 2 * kMaxOffsetMm);
    auto* reading = new QFormLayout;
    reading->addRow(QStringLiteral("試し印刷の読み 右へ (mm)"), m_readRight);
    reading->addRow(QStringLiteral("試し印刷の読み 下へ (mm)"), m_readDown);
    layout->addLayout(reading);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterOffsetDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_printer = chosenPrinter();
    showOffsetOf(m_printer);
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this] {
        m_printer = chosenPrinter();
        showOffsetOf(m_printer);
    });

    setTabOrder(m_choice, m_right);
    setTabOrder(m_right, m_down);
    setTabOrder(m_down, m_readRight);
    setTabOrder(m_readRight, m_readDown);
    m_right->setFocus();
}

QComboBox* makePrinterChoice(QWidget* parent, const PrinterId& printer) {
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QStringLiteral("printerChoice"));
    QStringList queues = QPrinterInfo::availablePrinterNames();
    if (!printer.toFile && !printer.name.isEmpty() && !queues.contains(printer.name))
        queues.prepend(printer.name);
    for (const QString& queue : queues)
        choice->addItem(queue, queue);
    choice->addItem(printerCaption(PrinterId{true, {}}), QString());
    choice->setCurrentIndex(printer.toFile ? choice->count() - 1 : std::max(0, choice->findData(printer.name)));
    return choice;
}

PrinterId chosenPrinter(const QComboBox& choice) {
    const QString queue = choice.currentData().toString();
    return {queue.isEmpty(), queue};
}

PrinterId PrinterOffsetDialog::chosenPrinter() const { return penko::chosenPrinter(*m_choice); }

// A reading belongs to the sheet of the printer it was taken for.
void PrinterOffsetDialog::showOffsetOf(const PrinterId& id) {
    const PointMm now = Settings().offset(id);
    m_right->setValue(offsetTenths(now.x));
    m_down->setValue(offsetTenths(now.y));
    m_readRight->setValue(0);
    m_readDown->setValue(0);
}

PointMm PrinterOffsetDialog::offset() const {
    return offsetAfterReading({m_right->value(), m_down->value()}, {m_readRight->value(), m_readDown->value()});
}

void PrinterOffsetDialog::save() {
    Settings().setOffset(m_printer, offset());
    accept();
}

bool editPrinterOffset(QWidget* owner) {
    PrinterOffsetDialog dialog(rememberedPrintSetup().printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace penko
