/*
 * Shows the entries of the full-auto file as a sortable table in which the user ticks cards, types
 * prize, comment and answer, and prints or previews the ticked ones. openDesk makes sure a file is
 * loaded, finds or creates the window and calls reload, which rebuilds the entries from the form's
 * text, the saved fills and the print history. Rows may be sorted, so each row carries its entry's
 * index, and edits and ticks go through that index to m_entries, m_fills and m_userTicks. While
 * the table is being filled, m_filling keeps change signals from being taken for user input.
 */
#include "qt/qt_desk.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <system_error>

#include "common/codec.h"
#include "common/file_io.h"
#include "printing/history.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_settings.h"
#include "qt/qt_text.h"
#include "qt/qt_wait.h"
#include "qt/qt_window_menu.h"
#include "shell/main_form.h"

namespace penko {

namespace {

constexpr int kSortRole = Qt::UserRole;
constexpr int kEntryRole = Qt::UserRole + 1;
const QColor kPast(200, 0, 0);
const QColor kSoon(230, 120, 0);

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Sorts by its sort key where it has one, else by its text.
class SortItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Dates, counts and ticks carry a number under kSortRole and compare as numbers: as text, a
    // count of 10 would come before 9. When either item lacks the key, the shown text decides.
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant a = data(kSortRole), b = other.data(kSortRole);
        if (a.isValid() && b.isValid())
            return a.toLongLong() < b.toLongLong();
        return text() < other.text();
    }
};

QString joined(const std::vector<std::string>& lines, const char* separator) {
    QStringList parts;
    for (const std::string& l : lines)
        parts << toQString(l);
    return parts.join(u(separator));
}

// Packs a date into one number that orders like the calendar: 31 December 2026 gives 20260000 +
// 1200 + 31 = 20261231, and 1 January 2027 gives 20270101.
long long dateKey(const Date& d) { return d.year * 10000LL + d.month * 100 + d.day; }

QString kindText(DeadlineKind kind) {
    switch (kind) {
    case DeadlineKind::Postmark:
        return u(" 消印有効");
    case DeadlineKind::Arrival:
        return u(" 必着");
    case DeadlineKind::Unknown:
        break;
    }
    return {};
}

} // namespace

DeskWindow::DeskWindow(QtPlatform& platform, MainForm& form, QWidget* parent)
    : QDialog(parent), m_platform(platform), m_form(form) {
    setObjectName(QStringLiteral("deskWindow"));
    setWindowTitle(u("応募予定"));
    setSizeGripEnabled(true);
    resize(980, 560);
    auto* layout = new QVBoxLayout(this);

    m_table = new QTableWidget(this);
    m_table->setColumnCount(ColumnCount);
    const char* headers[ColumnCount] = {"印刷", "応募", "応募先",   "締切",       "投函の目安", "印刷記録",
                                        "不足", "注意", "希望賞品", "コメント等", "答え・作品"};
    for (int c = 0; c < ColumnCount; ++c)
        m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(u(headers[c])));
    m_table->horizontalHeaderItem(Printed)->setToolTip(
        u("RIREKI の記録のうち、応募先と賞品が同じものの数と最後の日付です"
          "（希望賞品がまだ記入されていなければ、応募先の記録すべて）。\n"
          "裏印字はダイアログを取り消しても記録を書くので、送ったはがきの数とは限りません。"));
    m_table->horizontalHeaderItem(LastDay)->setToolTip(
        u("必着は配達日数（月～金曜日）を引いた日です。祝日は数えていません。"));
    m_table->horizontalHeaderItem(Prize)->setToolTip(u("ここに書いた内容は、はがきの希望賞品になります"));
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->setWordWrap(false);
    // A long text ends in "…" and shows whole in its tooltip.
    m_table->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    // At the window's first size every column up to 注意 fits; the fills
    // share the rest.
    int widths[ColumnCount] = {36, 140, 120, 0, 0, 90, 160, 70, 70, 70, 60};
    // The dates whole, in whatever face the desktop gives the list.
    const QFontMetrics metrics(m_table->font());
    widths[Deadline] = metrics.horizontalAdvance(u("2026年12月31日 消印有効")) + 12;
    widths[LastDay] = metrics.horizontalAdvance(u("2026年12月31日")) + 12;
    for (int c = 0; c < ColumnCount; ++c)
        m_table->setColumnWidth(c, widths[c]);
    const QByteArray kept = Settings().deskColumns();
    if (!kept.isEmpty())
        header->restoreState(kept);
    // Unsorted whatever the kept state says: the file's order comes first.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionResized, this, [header] { Settings().setDeskColumns(header->saveState()); });
    layout->addWidget(m_table, 1);
    // One handler: typing refills the row, so the item is gone afterwards.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling)
            return;
        if (item->column() == Tick) {
            m_userTicks[entryOfRow(item->row())] = item->checkState() == Qt::Checked;
            showCount();
        } else {
            typed(item);
        }
    });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // Prize is the first of the columns the user types into. A double click there, or on the
        // check box column, must not move the main window to another entry.
        if (column < Prize && column != Tick)
            showInWindow(row);
    });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("deskStatus"));
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    auto* front = new QPushButton(u("表面を印刷(&A)…"), this);
    front->setObjectName(QStringLiteral("printAddress"));
    auto* back = new QPushButton(u("裏面を印刷(&B)…"), this);
    back->setObjectName(QStringLiteral("printMessage"));
    m_reversed = new QCheckBox(u("逆順"), this);
    m_reversed->setObjectName(QStringLiteral("reversed"));
    m_reversed->setToolTip(u("印刷したはがきが裏返しに出てくるプリンターのために、逆の順で印刷します"));
    m_from = new QSpinBox(this);
    m_from->setObjectName(QStringLiteral("fromCard"));
    m_from->setRange(1, 9999);
    m_from->setSuffix(u(" 枚目から"));
    m_from->setToolTip(u("紙詰まりのあとは、詰まったはがきから印刷し直せます（同じ日の同じ記録は二度書きません）"));
    auto* preview = new QPushButton(u("プレビュー…"), this);
    preview->setObjectName(QStringLiteral("previewBatch"));
    auto* daysLabel = new QLabel(u("必着の配達日数"), this);
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("deliveryDays"));
    m_days->setRange(0, kMaxDeliveryDays);
    m_days->setSuffix(u(" 日"));
    m_days->setValue(Settings().deliveryDays());
    m_days->setToolTip(u("月～金曜日で数えます。祝日は数えていません。"));
    auto* close = new QPushButton(u("閉じる"), this);
    buttons->addWidget(front);
    buttons->addWidget(back);
    buttons->addWidget(m_reversed);
    buttons->addWidget(m_from);
    buttons->addWidget(preview);
    buttons->addStretch(1);
    buttons->addWidget(daysLabel);
    buttons->addWidget(m_days);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(front, &QPushButton::clicked, this, [this] { printBatch(CardSide::Address); });
    connect(back, &QPushButton::clicked, this, [this] { printBatch(CardSide::Message); });
    connect(preview, &QPushButton::clicked, this, [this] { previewBatch(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Connected after setValue, so putting in the stored number does not write it back or start a
    // reload while the window is still being built. Later changes rebuild the whole list, which
    // also drops the user's ticks.
    connect(m_days, &QSpinBox::valueChanged, this, [this](int days) {
        Settings().setDeliveryDays(days);
        reload();
    });
}

// Reads everything anew inside runAction, then fills the table from the members set there. Ticks
// fall back to what each entry proposes, the sort order to the file's and the start card to 1.
void DeskWindow::reload() {
    m_form.runAction("DESK", [this] {
        m_text = m_form.EDIT11.text();
        m_file = m_form.fullAutoFile();
        m_fills = loadFills(m_file);
        const std::filesystem::path rireki = historyFile(m_form.folder());
        // A long RIREKI is read on a thread of its own, the window painted.
        runOffThread(this, u("印刷記録（RIREKI）を読み込んでいます…"), [&] { m_history = HistoryFile::load(rireki); });
        m_context = {m_form.PROFILE_REC, m_form.reasonContext(), m_form.addressWriting()};
        m_entries = buildEntryList(m_context, m_text, m_fills, m_history);
    });
    // The keys are indexes into the old m_entries; kept, a tick could land on a different entry of
    // the new list.
    m_userTicks.clear();
    m_filling = true;
    // With sorting on, setting an item in the sorted column can move its row at once, and the
    // cells that follow would go into another entry's row.
    m_table->setSortingEnabled(false);
    m_table->setRowCount(static_cast<int>(m_entries.size()));
    for (size_t i = 0; i < m_entries.size(); ++i)
        fillRow(static_cast<int>(i), m_entries[i]);
    m_table->setSortingEnabled(true);
    m_table->sortItems(-1); // the file's order until a header is clicked
    m_filling = false;
    showCount();
    m_from->setValue(1);
}

void DeskWindow::showCount() {
    int ticked = 0;
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (const QTableWidgetItem* tick = m_table->item(row, Tick))
            ticked += tick->checkState() == Qt::Checked;
    m_status->setText(u("%1 件の応募（チェックの付いたもの %2 件）　%3")
                          .arg(m_entries.size())
                          .arg(ticked)
                          .arg(QString::fromStdString(m_file.string())));
}

// A row without a Head item answers 0, which is also a valid index, so the answer means something
// only for rows that fillRow has filled.
size_t DeskWindow::entryOfRow(int row) const {
    const QTableWidgetItem* head = m_table->item(row, Head);
    return head ? static_cast<size_t>(head->data(kEntryRole).toULongLong()) : 0;
}

void DeskWindow::fillRow(int row, const DeskEntry& e) {
    // Taken from the address of e, so e must be an element of m_entries itself; a copy would give
    // a meaningless index.
    const size_t index = static_cast<size_t>(&e - m_entries.data());
    const Date today = m_platform.today();
    const EntryFill fill = [&] {
        // Fills are looked up by the entry's own text, the key typed saves them under. An entry
        // nobody has typed into gets an empty fill.
        auto it = m_fills.find(e.place.text);
        return it == m_fills.end() ? EntryFill{} : it->second;
    }();
    auto cell = [&](int column, const QString& text, bool editable = false) {
        auto* item = new SortItem(text);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (!text.isEmpty())
            item->setToolTip(text);
        // The table takes ownership and deletes the item that was in the cell, so pointers to the
        // old items of a refilled row are dead from here.
        m_table->setItem(row, column, item);
        return item;
    };
    auto tickIt = m_userTicks.find(index);
    const bool ticked = tickIt == m_userTicks.end() ? e.ticked : tickIt->second;
    QTableWidgetItem* tick = cell(Tick, QString());
    tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // The ticked rows get the smaller number, so sorting upwards brings them to the top.
    tick->setData(kSortRole, ticked ? 0 : 1);

    QTableWidgetItem* head = cell(Head, toQString(e.head));
    head->setData(kEntryRole, static_cast<qulonglong>(index));
    head->setToolTip(head->text() + u("\nダブルクリックで、この応募を画面に出します（次ﾃﾞｰﾀと同じ）"));
    cell(Organiser, toQString(e.organiser));

    QTableWidgetItem* deadline = cell(Deadline, QString());
    QTableWidgetItem* last = cell(LastDay, QString());
    if (e.deadline) {
        deadline->setText(toQString(formatDate(e.deadline->date)) + kindText(e.deadline->kind));
        deadline->setToolTip(deadline->text());
        deadline->setData(kSortRole, dateKey(e.deadline->date));
        last->setText(toQString(formatDate(e.lastDay)));
        last->setData(kSortRole, dateKey(e.lastDay));
        last->setToolTip(e.deadline->kind == DeadlineKind::Arrival
                             ? u("必着: 配達日数 %1 日（月～金曜日）を引いた日です。祝日は数えていません。")
                                   .arg(m_platform.deliveryDays())
                             : u("消印有効: 締切の日まで投函できます。"));
        // Whole days left, right across month ends. With the last day on the 10th, the 6th gives 4
        // and no colour, the 7th gives 3 and orange, the 10th gives 0 and still orange, and the
        // 11th gives -1 and red.
        const long left = daysFromCivil(e.lastDay) - daysFromCivil(today);
        if (left < 0 || left <= 3) {
            const QColor colour = left < 0 ? kPast : kSoon;
            deadline->setForeground(colour);
            last->setForeground(colour);
        }
    } else {
        // Larger than the key of any four-digit year (31 December 9999 is 99991231), so entries
        // without a deadline sort after the dated ones.
        deadline->setData(kSortRole, 99999999LL);
        last->setData(kSortRole, 99999999LL);
    }

    QTableWidgetItem* printed = cell(Printed, QString());
    printed->setData(kSortRole, e.printed.count);
    if (e.printed.count > 0)
        printed->setText(u("%1 件（最終 %2）").arg(e.printed.count).arg(QString::fromStdString(e.printed.lastDate)));
    printed->setToolTip(m_table->horizontalHeaderItem(Printed)->toolTip());

    QTableWidgetItem* lacks = cell(Lacks, joined(e.lacks, " / "));
    lacks->setToolTip(joined(e.lacks, "\n"));
    QTableWidgetItem* cautions = cell(Cautions, joined(e.cautions, "・"));
    if (e.onePerPerson && e.printed.count > 0) {
        cautions->setForeground(kPast);
        cautions->setToolTip(cautions->text() + u("\nお一人様一口: この応募にはもう印刷記録があります"));
    }
    cell(Prize, toQString(fill.prize), true);
    cell(Comment, toQString(fill.comment), true);
    cell(Answer, toQString(fill.answer), true);
}

void DeskWindow::typed(QTableWidgetItem* item) {
    if (m_filling || !item || item->column() < Prize)
        return;
    const int row = item->row();
    const size_t index = entryOfRow(row);
    if (index >= m_entries.size())
        return;
    const std::string& text = m_entries[index].place.text;
    EntryFill fill = m_fills[text];
    // Copied out now, because the refill below deletes item.
    const std::string value = fromQString(item->text());
    (item->column() == Prize ? fill.prize : item->column() == Comment ? fill.comment : fill.answer) = value;
    // Clearing the last of the three texts removes the record. This also takes out the empty one
    // that m_fills[text] above has just created for an entry without a fill.
    if (fill.empty())
        m_fills.erase(text);
    else
        m_fills[text] = fill;
    m_form.runAction("DESK", [&] {
        m_fills = saveFill(m_file, text, fill);
        m_entries[index] = describeEntry(m_context, m_entries[index].place, fill, m_history);
    });
    m_filling = true;
    m_table->setSortingEnabled(false);
    fillRow(row, m_entries[index]);
    // Turning sorting on sorts at once, and the row may move if the typed column is the sorted
    // one, so row must not be used after this.
    m_table->setSortingEnabled(true);
    m_filling = false;
}

// Walks the rows from top to bottom, so the cards come in the order the table shows. Printing and
// preview both call it and so get the same cards in the same order, with 逆順 and the start card
// applied last by batchOrder.
std::vector<BatchCard> DeskWindow::batch() const {
    std::vector<BatchCard> cards;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* tick = m_table->item(row, Tick);
        if (!tick || tick->checkState() != Qt::Checked)
            continue;
        const size_t index = entryOfRow(row);
        if (index >= m_entries.size())
            continue;
        const std::string& text = m_entries[index].place.text;
        auto it = m_fills.find(text);
        cards.push_back({text, it == m_fills.end() ? EntryFill{} : it->second});
    }
    return batchOrder(std::move(cards), m_reversed->isChecked(), m_from->value());
}

void DeskWindow::printBatch(CardSide side) {
    const std::vector<BatchCard> cards = batch();
    if (cards.empty()) {
        QMessageBox::information(this, windowTitle(),
                                 u("印刷するはがきがありません。印刷する応募にチェックを付けてください。"));
        return;
    }
    std::unique_ptr<QProgressDialog> progress;
    // Handed to runBatch as its progress callback; returning false reports that the user
    // cancelled. With a total of 20 the dialog never appears; with 21 it is made at the first
    // call.
    const BatchProgress step = [&](int done, int total) {
        // Only a long batch shows its progress; キャンセル is then the one
        // control that takes input.
        if (total <= 20)
            return true;
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(u("はがきを用意しています…"), u("キャンセル"), 0, total, this);
            progress->setWindowTitle(windowTitle());
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(0);
            progress->setAutoClose(false);
            progress->setAutoReset(false);
            progress->show();
        }
        progress->setValue(done);
        // Lets a click on キャンセル arrive before wasCanceled is read.
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    };
    // Stays Cancelled if runBatch does not get as far as returning a result, so the reload below
    // follows only a reported print.
    BatchOutcome outcome = BatchOutcome::Cancelled;
    m_form.runAction(side == CardSide::Address ? "BATCH_ADDRESS" : "BATCH_MESSAGE", [&] {
        outcome = runBatch(m_platform, CardContext{m_form.PROFILE_REC, m_form.reasonContext(), m_form.addressWriting()},
                           m_form.folder(), side, cards, makeQtPrintSurface(this), step);
    });
    progress.reset();
    // The list shows the cards printed once their records are written: after
    // the job's follow, in the background.
    if (outcome == BatchOutcome::Printed && side == CardSide::Message)
        m_platform.afterPrint(nullptr, {}, [desk = QPointer<DeskWindow>(this)] {
            // The window can be destroyed before the background work ends; the QPointer is then
            // null and the reload is dropped.
            if (desk)
                desk->reload();
        });
}

void DeskWindow::previewBatch() {
    std::vector<BatchCard> cards = batch();
    if (cards.empty()) {
        QMessageBox::information(this, windowTitle(),
                                 u("プレビューするはがきがありません。印刷する応募にチェックを付けてください。"));
        return;
    }
    m_form.runAction("PREVIEW", [&] {
        BatchPreview preview(m_platform, m_form, std::move(cards), this);
        preview.exec();
    });
}

void DeskWindow::showInWindow(int row) {
    const size_t index = entryOfRow(row);
    if (index >= m_entries.size())
        return;
    // An entry's position is only good for the text it was found in. Once EDIT11 holds another
    // text it could point at the wrong place, so the list is rebuilt and the user picks again.
    if (m_form.EDIT11.textView() != m_text) {
        QMessageBox::information(this, windowTitle(), u("全自動ファイルが読み込み直されたので、一覧を作り直します。"));
        reload();
        return;
    }
    const EntryPlace& p = m_entries[index].place;
    m_form.runAction("DESK", [&] { m_form.showEntry(p.text, p.line, p.end, p.offset); });
    m_platform.window().raise();
    m_platform.window().activateWindow();
}

BatchPreview::BatchPreview(Platform&, MainForm& form, std::vector<BatchCard> cards, QWidget* parent)
    : QDialog(parent), m_profile(form.PROFILE_REC), m_writing(form.addressWriting()), m_cards(std::move(cards)) {
    setObjectName(QStringLiteral("batchPreview"));
    setWindowTitle(u("プレビュー - 応募予定"));
    setSizeGripEnabled(true);
    resize(760, 600);
    auto* layout = new QVBoxLayout(this);
    m_views = new QWidget(this);
    new QHBoxLayout(m_views);
    layout->addWidget(m_views, 1);
    m_where = new QLabel(this);
    m_where->setObjectName(QStringLiteral("batchPage"));
    layout->addWidget(m_where);
    auto* buttons = new QHBoxLayout;
    auto* previous = new QPushButton(u("← 前へ"), this);
    previous->setObjectName(QStringLiteral("previous"));
    auto* next = new QPushButton(u("次へ →"), this);
    next->setObjectName(QStringLiteral("next"));
    auto* close = new QPushButton(u("閉じる"), this);
    close->setDefault(true);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(previous, &QPushButton::clicked, this, [this] { showCard(m_index - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showCard(m_index + 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // showCard returns early when the index is already current, so m_index must start at something
    // other than 0 for this first card to appear.
    showCard(0);
}

void BatchPreview::showCard(int index) {
    // 前へ on the first card and 次へ on the last come here with -1 and count(), and leave the page as
    // it is.
    if (index < 0 || index >= count() || index == m_index)
        return;
    m_index = index;
    QLayout* row = m_views->layout();
    // takeAt only unlinks the item from the layout; the widget and the item are both still ours to
    // delete. Left alone, the old card views would stay as children of m_views.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const BatchCard& card = m_cards[static_cast<size_t>(index)];
    const FormState form = cardForm(card.entryText, card.fill).form;
    QString where;
    for (CardSide side : {CardSide::Address, CardSide::Message}) {
        // A true result from checkSideAdjustments means the side's adjustments are refused. That
        // side then shows a note in place of a card, and the other can still be drawn.
        auto picture =
            checkSideAdjustments(side, m_profile)
                ? std::nullopt
                : std::optional<CardOnPrinter>(cardOnPrinter(side, sideLines(side, form, m_profile, m_writing)));
        if (!picture) {
            row->addWidget(new QLabel(u("印刷の設定が範囲外のため表示できません"), m_views));
            continue;
        }
        where = picture->printerLabel;
        // Only the CardPicture part is moved into the view; the printer label was copied into
        // where beforehand. where keeps the label of the last side drawn, and is empty if both
        // were refused.
        row->addWidget(new CardView(
            std::make_shared<const CardPicture>(static_cast<CardPicture&&>(std::move(*picture))), m_views));
    }
    m_where->setText(u("%1 / %2 枚目　%3").arg(index + 1).arg(count()).arg(where));
}

// Finds the window by the object name its constructor sets, among direct children, so both the
// name and the parent given in openDesk have to stay as they are.
DeskWindow* findDeskWindow(QWidget& window) {
    return window.findChild<DeskWindow*>(QStringLiteral("deskWindow"), Qt::FindDirectChildrenOnly);
}

void openDesk(QtPlatform& platform, MainForm& form) {
    // Without a full-auto file, 自動読込's own dialog first.
    if (form.fullAutoFile().empty() || form.EDIT11.textView().empty()) {
        // The event may end with nothing loaded, for instance when the user cancels the dialog, so
        // the same test runs again.
        platform.runEvent("BUTTON10_ON");
        if (form.fullAutoFile().empty() || form.EDIT11.textView().empty())
            return;
    }
    // Closing the window merely hides it, so a later call finds the same one again, and the reload
    // below brings its content up to date. The main window owns it as its parent.
    DeskWindow* desk = findDeskWindow(platform.window());
    if (!desk) {
        desk = new DeskWindow(platform, form, &platform.window());
        desk->setWindowFlag(Qt::Window);
    }
    desk->reload();
    desk->show();
    desk->raise();
    desk->activateWindow();
}

void installDesk(QtPlatform& platform, MainForm& form) {
    // The lambda holds references, so platform and form must outlive the window's action.
    setWindowAction(platform.window(), WindowAction::Desk, [&platform, &form] { openDesk(platform, form); });
}

} // namespace penko
