/*
 * Fits the profile's postal-code adjustments to the remembered printer and page, shows them beside
 * the current values with a drawing of the card, and writes them on request. showCardFitDialog
 * makes the first fit and hands it over with the setup it was made for. The constructor builds the
 * widgets once; showOffset and showFit then fill them from m_target and m_fit. When the printer's
 * offset changes, refit renews setup, target and fit in that order and shows them again. apply
 * writes the profile first and records the print origin only if that succeeded.
 */
#include "qt/qt_card_fit.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

#include "common/codec.h"
#include "common/platform.h"
#include "qt/qt_card_guides.h"
#include "qt/qt_card_menu.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_print_target.h"
#include "qt/qt_printer_offset.h"
#include "qt/qt_text.h"
#include "shell/main_form.h"

namespace penko {

namespace {

// The fit places the text from this printer's own origin: applied, it makes
// that the profile's origin, so no shift to another printer's stands.
PrintSetup fitSetup(PrintSetup setup) {
    // The setup is a by-value copy, so clearing the shift here leaves the remembered setup as it
    // is.
    setup.shift = {};
    return setup;
}

QString trimmedField(const PROFILE_REC_T& rec, ProfileField f) { return toQString(rec.trimmed(f)); }

QString mmText(double mm) { return QString::number(mm, 'f', 1) + QStringLiteral(" mm"); }

// The address side as the form holds it, printed with the fitted profile on
// the printer's page; a sample code when none is typed in yet, so the digits
// always show.
std::shared_ptr<const CardPicture> fittedPicture(const MainForm& form, const CardFit& fit, const PrintSetup& setup,
                                                 const PrintTarget& target) {
    // target must be the one derived from setup: the picture takes its measures from the first and
    // its page from the second.
    return std::make_shared<const CardPicture>(
        cardPicture(CardSide::Address, form.addressSideWith(fit.fitted, sampleZipCode()), target, setup.page()));
}

} // namespace

// first must have been fitted for this same setup, since the dialog shows and applies it without
// fitting again. m_target is built from m_setup, not from the parameter, which has been moved from
// by then; this relies on m_setup being declared before m_target.
CardFitDialog::CardFitDialog(QWidget* owner, MainForm& form, Dialogs& dialogs, PrintSetup setup, CardFit first)
    : QDialog(owner), m_form(form), m_dialogs(dialogs), m_setup(std::move(setup)), m_target(printTargetOf(m_setup)),
      m_fit(std::move(first)) {
    setWindowTitle(QStringLiteral("位置の自動調整"));
    setSizeGripEnabled(true);
    m_outer = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    m_outer->addLayout(column);

    auto* where = new QLabel(QStringLiteral("%1\n印字できる範囲の左上: 左端から %2、上端から %3")
                                 .arg(printerLabel(m_setup), mmText(m_target.left), mmText(m_target.top)),
                             this);
    column->addWidget(where);
    if (!m_setup.postcard()) {
        auto* warn = new QLabel(QStringLiteral("用紙がはがき (100 × 148 mm、縦) ではありません。"
                                               "用紙の左上をはがきの左上として合わせます。"),
                                this);
        warn->setWordWrap(true);
        column->addWidget(warn);
    }

    // The offset is the printer's, kept with it: shown here, changed in its own dialog.
    auto* offsetRow = new QHBoxLayout;
    m_offset = new QLabel(this);
    m_offset->setObjectName(QStringLiteral("printerOffset"));
    m_offsetButton = new QPushButton(QStringLiteral("プリンターのずれ…"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Return could open the
    // offset dialog.
    m_offsetButton->setAutoDefault(false);
    connect(m_offsetButton, &QPushButton::clicked, this, [this] {
        if (editPrinterOffset(this))
            refit();
    });
    offsetRow->addWidget(m_offset, 1);
    offsetRow->addWidget(m_offsetButton);
    column->addLayout(offsetRow);
    showOffset();

    // Row i stands for kZipFitFields[i] throughout; showFit finds the field and its proposed value
    // by the same index.
    m_table = new QTableWidget(static_cast<int>(kZipFitFields.size()), 4, this);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("意味"), QStringLiteral("p.CFG の項目"), QStringLiteral("現在"), QStringLiteral("提案")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const ProfileField f = kZipFitFields[static_cast<size_t>(row)];
        const PROFILE_REC_T::Field& field = PROFILE_REC_T::field(f);
        // The meaning first; the name, for those who edit p.CFG by hand, after it and smaller.
        m_table->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(field.meaning)));
        auto* name = new QTableWidgetItem(QString::fromLatin1(field.name));
        QFont small = m_table->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        name->setFont(small);
        name->setForeground(m_table->palette().color(QPalette::PlaceholderText));
        m_table->setItem(row, 1, name);
        m_table->setItem(row, 2, new QTableWidgetItem(trimmedField(m_form.PROFILE_REC, f)));
        // Left empty here but created, because showFit fetches this item and writes to it without
        // a null check.
        m_table->setItem(row, 3, new QTableWidgetItem);
        for (int c : {2, 3})
            m_table->item(row, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Runs before showFit fills the last column, which is therefore sized without its values;
    // stretching that section gives it the spare width.
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumWidth(m_table->horizontalHeader()->length() + 40);
    // Exactly the rows, the header and both frame edges: rows totalling 300, a header of 25 and a
    // frame of 1 give 327. With every row in view the vertical scroll bar can be switched off.
    m_table->setFixedHeight(m_table->verticalHeader()->length() + m_table->horizontalHeader()->height() +
                            2 * m_table->frameWidth());
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_table);

    m_misses = new QLabel(this);
    m_checks = new QLabel(this);
    column->addWidget(m_misses);
    column->addWidget(m_checks);
    column->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    // The role only places the button. The box's accepted signal is not connected; the click goes
    // to apply, which closes the dialog itself once the write has succeeded.
    m_apply = buttons->addButton(QStringLiteral("適用"), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    // Return must not write p.CFG.
    m_apply->setAutoDefault(false);
    close->setAutoDefault(false);
    connect(m_apply, &QPushButton::clicked, this, &CardFitDialog::apply);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(buttons);

    // Comes last because it writes to the table, both labels, the apply button and the outer
    // layout, which must all exist.
    showFit();
}

void CardFitDialog::showOffset() {
    m_offset->setText(QStringLiteral("プリンターのずれ: 右へ %1、下へ %2")
                          .arg(mmText(m_target.offsetRight), mmText(m_target.offsetDown)));
}

// Reads the remembered setup afresh, as the offset is kept with the printer and not in this
// dialog. m_target has to be rebuilt before fitCard, which measures against it, and before
// showOffset, which prints its offsets.
void CardFitDialog::refit() {
    m_form.runAction("FIT", [&] {
        m_setup = fitSetup(rememberedPrintSetup());
        m_target = printTargetOf(m_setup);
        if (std::optional<CardFit> fit = m_form.fitCard(m_target))
            m_fit = std::move(*fit);
    });
    showOffset();
    showFit();
}

QString CardFitDialog::checksText() const { return m_checks->text(); }

void CardFitDialog::showFit() {
    // Indexed by table row, so fieldValues must give its ten values in the order of kZipFitFields,
    // and that list may not grow past ten.
    const std::array<int, 10> proposed = fieldValues(m_fit.proposed);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const ProfileField f = kZipFitFields[static_cast<size_t>(row)];
        const bool changed = m_fit.changes.count(fieldIndex(f)) != 0;
        QTableWidgetItem* item = m_table->item(row, 3);
        // A changed row shows the proposed number; an unchanged one shows the field's own text
        // from the fitted profile.
        item->setText(changed ? QString::number(proposed[static_cast<size_t>(row)]) : trimmedField(m_fit.fitted, f));
        QFont font = item->font();
        // Set both ways, so a row that was bold for an earlier fit goes back to normal when the
        // next one leaves it alone.
        font.setBold(changed);
        item->setFont(font);
    }
    // If the current values cannot be printed there is no distance worth showing, so words take
    // the place of the millimetres.
    const QString before = m_fit.before.printable ? mmText(m_fit.before.worstMissMm) : QStringLiteral("印字できない値");
    m_misses->setText(
        QStringLiteral("枠の中心からの最大のずれ: 調整前 %1 → 調整後 %2").arg(before, mmText(m_fit.after.worstMissMm)));
    m_misses->setText(m_misses->text() +
                      QStringLiteral("\n数字のインクの高さ: %1").arg(mmText(m_fit.after.inkHeightMm)));
    QStringList lines;
    if (m_fit.changes.empty())
        lines << QStringLiteral("調整の必要はありません");
    for (const std::string& l : zipCheckLines(m_fit.after.checks))
        lines << toQString(l);
    // The profile's own lines the printer loses: the fit moves none further out.
    for (const LineBeyond& l : m_fit.beyondBefore)
        lines << toQString(lineBeyondReason(l));
    m_checks->setText(lines.join(QLatin1Char('\n')));
    // Needs at least one change to write and a result that prints; with no changes the button
    // stays grey beside the line saying so.
    m_apply->setEnabled(!m_fit.changes.empty() && m_fit.after.printable);
    // The card as it would come out with the proposal, drawn by the preview's own view.
    m_form.runAction("FIT", [&] {
        // The new view is complete before the old one is touched, so a failure while composing the
        // picture leaves the previous preview in place.
        auto* view = new CardView(fittedPicture(m_form, m_fit, m_setup, m_target), this);
        view->setObjectName(QStringLiteral("fitPreview"));
        view->setMinimumSize(260, 380);
        // replaceWidget hands back the old layout item, which the caller must delete. That frees
        // the item only; the old widget is deleted separately below. On the first call there is
        // nothing to replace and the view is simply added.
        if (m_preview)
            delete m_outer->replaceWidget(m_preview, view);
        else
            m_outer->addWidget(view, 1);
        delete m_preview;
        m_preview = view;
        view->show(); // a child added to a shown dialog stays hidden otherwise
    });
}

// The origin is stored only after the profile is written: recorded without the new adjustments, it
// would claim a fit the profile does not have. If the write fails, the dialog stays open with the
// proposal still shown.
void CardFitDialog::apply() {
    if (!m_form.runAction("FIT", [&] { m_form.writeProfileChanges(fittedItems(m_fit)); }))
        return; // reported; p.CFG and the profile are as they were
    // The adjustments now place the text from this printer's origin.
    Settings().setPrintOrigin(profileFolder(), m_setup.origin());
    m_dialogs.messageBox(sj("位置の自動調整"), sj("p.CFG に書き込みました。元の内容は p.CFG.bak に残してあります。"),
                         Buttons::Ok, Icon::Information);
    accept();
}

void showCardFitDialog(QWidget* owner, MainForm& form, Dialogs& dialogs) {
    form.runAction("FIT", [&] {
        checkPrintFace(kPrintFace); // the fit measures the print's face; without it nothing fits
        PrintSetup setup = fitSetup(rememberedPrintSetup());
        // The target is taken while setup is still whole; setup is moved into the dialog
        // afterwards.
        std::optional<CardFit> fit = form.fitCard(printTargetOf(setup));
        if (!fit)
            return; // refused, as the print is
        CardFitDialog dialog(owner, form, dialogs, std::move(setup), std::move(*fit));
        dialog.exec();
    });
}

void installCardFit(CardMenu& menu, QtPlatform& platform, MainForm& form) {
    // The handler keeps references to platform and form, so both must outlive the menu that holds
    // it. The side is ignored because the fit is always the address side's.
    menu.setFitHandler(
        [&platform, &form](CardSide) { showCardFitDialog(&platform.window(), form, platform.dialogs()); });
}

} // namespace penko
