#include "qt/qt_printer_offset.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "qt/qt_print_setup.h"

namespace penko {

namespace {

// ~/.config/PENKO/penko.conf, as the print setup keeps the page.
class Settings : public QSettings {
public:
    Settings() : QSettings(QStringLiteral("PENKO"), QStringLiteral("penko")) {}
};

// One group per printer, named as the print setup names the page's group; a
// queue's name may hold "/" (an instance), which QSettings would read as a
// subgroup.
QString offsetGroup(const PrinterId& id) {
    if (id.toFile)
        return QStringLiteral("offset-file");
    return QStringLiteral("offset-") + QString::fromLatin1(QUrl::toPercentEncoding(id.name));
}

// Tenths of a millimetre, as the fields show them.
double tenths(double mm) { return std::round(mm * 10) / 10; }

QDoubleSpinBox* offsetField(QWidget* parent, double minimum, double maximum) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setDecimals(1);
    spin->setSingleStep(0.1);
    return spin;
}

} // namespace

PrinterId printerId(const QPrinter& printer) {
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    return {toFile, toFile ? QString() : printer.printerName()};
}

PrinterId rememberedPrinter() {
    QPrinter printer(QPrinter::HighResolution);
    restorePrintSetup(printer);
    return printerId(printer);
}

QString printerCaption(const PrinterId& id) { return id.toFile ? QStringLiteral("PDF ファイル") : id.name; }

PointMm printerOffset(const PrinterId& id) {
    Settings s;
    s.beginGroup(offsetGroup(id));
    const double right = s.value(QStringLiteral("rightMm"), 0.0).toDouble();
    const double down = s.value(QStringLiteral("downMm"), 0.0).toDouble();
    const auto clamp = [](double v) { return std::isfinite(v) ? std::clamp(v, -kMaxOffsetMm, kMaxOffsetMm) : 0.0; };
    return {clamp(right), clamp(down)};
}

void setPrinterOffset(const PrinterId& id, PointMm offset) {
    Settings s;
    if (offset.x == 0 && offset.y == 0) {
        s.remove(offsetGroup(id)); // the default: nothing kept
        return;
    }
    s.beginGroup(offsetGroup(id));
    s.setValue(QStringLiteral("rightMm"), offset.x);
    s.setValue(QStringLiteral("downMm"), offset.y);
}

PrinterOffsetDialog::PrinterOffsetDialog(const PrinterId& printer, QWidget* parent)
    : QDialog(parent), m_printer(printer) {
    setWindowTitle(QStringLiteral("プリンターのずれ"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    // The offset belongs to one printer: the user picks which, starting on
    // the one the next print would use.
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("printerChoice"));
    QStringList queues = QPrinterInfo::availablePrinterNames();
    if (!printer.toFile && !printer.name.isEmpty() && !queues.contains(printer.name))
        queues.prepend(printer.name);
    for (const QString& queue : queues)
        m_choice->addItem(queue, queue);
    m_choice->addItem(printerCaption(PrinterId{true, {}}), QString());
    m_choice->setCurrentIndex(printer.toFile ? m_choice->count() - 1 : std::max(0, m_choice->findData(printer.name)));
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

PrinterId PrinterOffsetDialog::chosenPrinter() const {
    const QString queue = m_choice->currentData().toString();
    return {queue.isEmpty(), queue};
}

// A reading belongs to the sheet of the printer it was taken for.
void PrinterOffsetDialog::showOffsetOf(const PrinterId& id) {
    const PointMm now = printerOffset(id);
    m_right->setValue(tenths(now.x));
    m_down->setValue(tenths(now.y));
    m_readRight->setValue(0);
    m_readDown->setValue(0);
}

PointMm PrinterOffsetDialog::offset() const {
    const auto sum = [](double a, double b) { return std::clamp(tenths(a + b), -kMaxOffsetMm, kMaxOffsetMm); };
    return {sum(m_right->value(), m_readRight->value()), sum(m_down->value(), m_readDown->value())};
}

void PrinterOffsetDialog::save() {
    setPrinterOffset(m_printer, offset());
    accept();
}

bool editPrinterOffset(QWidget* owner) {
    PrinterOffsetDialog dialog(rememberedPrinter(), owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace penko
