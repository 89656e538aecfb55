/*
 * Lets the user correct, for one printer at a time, how far its print is shifted and how wide an
 * edge it leaves unprinted. The combo box decides which printer the fields belong to: each change
 * of it reloads them from the settings and the driver, dropping edits not yet saved. Saving writes
 * the offset and the margins for the printer shown, and margins equal to the driver's are stored
 * as none. The box and its reading back into a PrinterId are free functions, so other dialogs can
 * share them.
 */
#include "qt/qt_printer_offset.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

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

    auto* area = new QLabel(QStringLiteral("このプリンターが印字できない、はがきの端からの幅です。試し印刷の四辺の端の"
                                           "目盛りで、最初に見える 0.5 mm ごとの目盛りを読みます。"
                                           "はじめはドライバーの値で、入れた値がこのプリンターではそれに代わります。"),
                            this);
    area->setObjectName(QStringLiteral("howToReadMargins"));
    area->setWordWrap(true);
    layout->addWidget(area);
    auto* margins = new QFormLayout;
    // This order fixes what each index of m_margins means; showOffsetOf, margins() and the
    // header's accessors rely on it.
    const char* const names[4] = {"上 (mm)", "下 (mm)", "左 (mm)", "右 (mm)"};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = offsetField(this, 0, kMaxMarginMm);
        margins->addRow(QString::fromUtf8(names[i]), m_margins[i]);
    }
    layout->addLayout(margins);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterOffsetDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Read back from the box, because an unnamed printer passed in has no queue entry of its own
    // and the fields must belong to the entry really shown.
    m_printer = chosenPrinter();
    showOffsetOf(m_printer);
    // Connected after the first fill, so from here on just a change of entry reloads the fields.
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this] {
        m_printer = chosenPrinter();
        showOffsetOf(m_printer);
    });

    setTabOrder(m_choice, m_right);
    setTabOrder(m_right, m_down);
    setTabOrder(m_down, m_readRight);
    setTabOrder(m_readRight, m_readDown);
    setTabOrder(m_readDown, m_margins[0]);
    // Links neighbours, 0 to 1, 1 to 2 and 2 to 3, so four fields need three steps.
    for (int i = 0; i < 3; ++i)
        setTabOrder(m_margins[i], m_margins[i + 1]);
    m_right->setFocus();
}

QComboBox* makePrinterChoice(QWidget* parent, const PrinterId& printer) {
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QStringLiteral("printerChoice"));
    QStringList queues = QPrinterInfo::availablePrinterNames();
    // Without this a remembered queue that is switched off or removed would silently turn into
    // another printer.
    if (!printer.toFile && !printer.name.isEmpty() && !queues.contains(printer.name))
        queues.prepend(printer.name);
    for (const QString& queue : queues)
        choice->addItem(queue, queue);
    // The empty data marks this entry as the file one; chosenPrinter tells it from a queue by that
    // alone.
    choice->addItem(printerCaption(PrinterId{true, {}}), QString());
    // The file entry was added last, so with two queues it is index 2. findData gives -1 for no
    // match, which is raised to the first entry.
    choice->setCurrentIndex(printer.toFile ? choice->count() - 1 : std::max(0, choice->findData(printer.name)));
    return choice;
}

PrinterId chosenPrinter(const QComboBox& choice) {
    const QString queue = choice.currentData().toString();
    return {queue.isEmpty(), queue};
}

// The qualifier is needed: inside the class this member hides the free function of the same name.
PrinterId PrinterOffsetDialog::chosenPrinter() const { return penko::chosenPrinter(*m_choice); }

// A reading belongs to the sheet of the printer it was taken for.
void PrinterOffsetDialog::showOffsetOf(const PrinterId& id) {
    const PointMm now = Settings().offset(id);
    m_right->setValue(offsetTenths(now.x));
    m_down->setValue(offsetTenths(now.y));
    m_readRight->setValue(0);
    m_readDown->setValue(0);
    // Set before the next line, which falls back on it when no margins are stored. save() compares
    // with it later, so it must belong to the printer shown.
    m_driverMargins = printSetupFor(id).area.driverMm;
    const MarginsMm m = Settings().margins(id).value_or(m_driverMargins);
    const double values[4] = {m.top, m.bottom, m.left, m.right};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(offsetTenths(values[i]));
}

MarginsMm PrinterOffsetDialog::margins() const {
    // MarginsMm runs left, top, right, bottom while the fields run top, bottom, left, right, hence
    // indexes 2, 0, 3, 1.
    return {m_margins[2]->value(), m_margins[0]->value(), m_margins[3]->value(), m_margins[1]->value()};
}

PointMm PrinterOffsetDialog::offset() const {
    return offsetAfterReading({m_right->value(), m_down->value()}, {m_readRight->value(), m_readDown->value()});
}

void PrinterOffsetDialog::save() {
    Settings settings;
    settings.setOffset(m_printer, offset());
    // Kept only where they differ from the driver's, so a driver's later word still counts.
    const MarginsMm typed = margins();
    const MarginsMm d = m_driverMargins;
    // The driver's value goes through offsetTenths as it did when the field was filled. The
    // tolerance is half the field's step of 0.1: a field still at 4.2 matches a driver value shown
    // as 4.2, and 4.3 does not.
    const auto same = [](double a, double b) { return std::abs(a - offsetTenths(b)) < 0.05; };
    const bool driver = same(typed.left, d.left) && same(typed.top, d.top) && same(typed.right, d.right) &&
                        same(typed.bottom, d.bottom);
    // One changed side stores all four; none changed removes the stored margins, also those typed
    // earlier.
    settings.setMargins(m_printer, driver ? std::nullopt : std::optional<MarginsMm>(typed));
    accept();
}

bool editPrinterOffset(QWidget* owner) {
    // OK gives true even when no value was altered, since save() accepts either way.
    PrinterOffsetDialog dialog(rememberedPrintSetup().printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace penko
