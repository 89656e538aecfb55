// The desk on the real window: 応募予定 and its batch, through a private
// CUPS spooler too; 応募履歴; the deadline question on the print buttons; and
// the menu bar above the form.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/file_io.h"
#include "desk/batch.h"
#include "print_pdf_reader.h"
#include "private_cups.h"
#include "qt/file_dialog.h"
#include "qt/modal.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_desk.h"
#include "qt/qt_history.h"
#include "qt/qt_menu_bar.h"
#include "qt/qt_platform.h"
#include "qt/qt_window_menu.h"
#include "qt/sample_window.h"
#include "shell/layout.h"
#include "shell/main_form.h"

namespace penko {
namespace {

using test::chooseFile;

// Drives the desk, its batch printing, the history and the menu bar on a real main window, and
// reads back what the widgets, the folder and the spooler hold. A test writes its input into the
// fixture's folder, opens a window through its menu action, and sets a handler for each modal
// dialog before the call that brings the dialog up. The spooler test has two halves: the parent
// runs a child process that prints and leaves the expected text of each page in a shared folder,
// then compares those texts with the spooled jobs.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Read from the source tree. Tests write the text into their own folder, so the sample itself
// stays as it is.
std::string example(const char* name) {
    return readWholeFile(std::filesystem::path(PENKO_SOURCE_DIR) / "examples" / name);
}

// Three entries that lack nothing: each is ticked by default.
std::string threeEntries() {
    std::string text;
    const char* names[] = {"一の", "二の", "三の"};
    // The first round gives ☆一のクイズ, the answer ペンコ一の答え and the postal code 100-0001; the last one
    // ends in 0003. Every card therefore has characters of its own, which lets the spooler test
    // tell the pages apart.
    for (int i = 0; i < 3; ++i)
        text += sj(std::string("☆") + names[i] + "クイズ\r\n【答】\r\nペンコ" + names[i] +
                   "答え\r\n【応募先】\r\n100-000" + std::to_string(i + 1) + "\r\n東京都千代田区" + names[i] +
                   "町１\r\n株式会社" + names[i] + "見本\r\n" + names[i] + "クイズ係\r\n【全】\r\n1111\r\n");
    return text;
}

// Everything of the window's form the desk must leave alone.
std::vector<std::string> formState(QtPlatform& platform, const MainForm& form) {
    std::vector<std::string> s = {form.ITEM_SET,
                                  form.ANSWER_KIND,
                                  form.AUTO_MODE,
                                  form.FILE_NAME,
                                  std::to_string(form.DATA_END),
                                  std::to_string(form.ENTRY_LINE)};
    // A layout name without a control in the window is skipped. The name goes in front of the
    // text, so a failed comparison shows which control changed.
    for (const auto& c : CONTROL_LAYOUT)
        if (Control* ctl = platform.window().control(c.name))
            s.push_back(std::string(c.name) + "=" + ctl->text());
    return s;
}

// The real window, bound and started in a folder holding the sample profile.
class Desk : public test::SampleWindowTest {
protected:
    // 応募予定 from the window menu's item; with no full-auto file loaded it
    // first asks for one in 自動読込's dialog.
    DeskWindow* openDeskOn(const char* file) {
        // Set before trigger(), since the file dialog comes up during it and needs an answer
        // before the desk can appear. Callers check the returned window for null before they use
        // it.
        test::onModal<QFileDialog>([file](QFileDialog* d) { chooseFile(d, QString::fromUtf8(file)); });
        windowAction(platform.window(), WindowAction::Desk)->trigger();
        return findDeskWindow(platform.window());
    }
    // Gives the text a printed side should hold, in a form comparable with a PDF's words. The
    // parent joins those words without blanks, so blanks go here too, the full-width one included.
    // The texts are joined first and converted to UTF-8 once.
    std::string page(const PrintSide& side) {
        std::string all;
        for (const PrintStep& s : side.steps)
            for (const std::string& t : s.texts)
                all += t;
        QString text = QString::fromStdString(codec::toUtf8(all));
        text.remove(QRegularExpression(u("[\\s　]")));
        return test::normalisedText(text).toStdString();
    }
};

TEST_F(Desk, TheListOfTheSampleWithItsDeadlinesLacksAndTypedFills) {
    folder.write("zenjidou.txt", example("zenjidou.txt"));
    // Written before the desk opens, so the first row can count it as printed. The second field is
    // the organiser and the desk run together, the same form in which the batch's question names
    // this card.
    folder.write("RIREKI", "26/01/05," + sj("見本製菓株式会社春のおやつクイズ係") + ",x,y\r\n");
    test::onModal<QMessageBox>([](QMessageBox* b) { b->accept(); }); // 自動読込's own 記入事項 message
    DeskWindow* desk = openDeskOn("zenjidou.txt");
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->windowTitle(), u("応募予定"));
    QTableWidget* t = desk->table();
    ASSERT_EQ(t->rowCount(), 6);
    EXPECT_EQ(t->item(0, DeskWindow::Head)->text(), u("☆見本製菓「春のおやつクイズ」キャンペーン"));
    EXPECT_EQ(t->item(0, DeskWindow::Printed)->text(), u("1 件（最終 26/01/05）"));
    EXPECT_TRUE(t->item(0, DeskWindow::Printed)->toolTip().contains(u("取り消しても記録を書く")));
    EXPECT_TRUE(t->item(0, DeskWindow::Lacks)->text().contains(u("希望賞品")));
    EXPECT_TRUE(t->item(4, DeskWindow::LastDay)->toolTip().contains(u("祝日は数えていません")));
    // Every sample deadline is in 2026; red once its last day is past.
    const QDate today = QDate::currentDate();
    // Keeps the test valid on any date: on 2026/3/31 the row is not yet expected in red, on
    // 2026/4/1 it is.
    const bool past = today > QDate(2026, 3, 31);
    EXPECT_EQ(t->item(0, DeskWindow::Deadline)->foreground().color() == QColor(200, 0, 0), past);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(t->item(r, DeskWindow::Tick)->checkState(), Qt::Unchecked) << "each lacks something";

    // A prize and a comment typed into the first row: kept beside the file,
    // the card gets them, and the full-auto file is never written.
    const std::string fileBefore = folder.read("zenjidou.txt");
    // Changing the item stands in for typing into the cell. The checks below follow at once, with
    // no event loop between, so the desk has to store the text and work out 不足 again while setText
    // runs.
    t->item(0, DeskWindow::Prize)->setText(u("Ａ賞"));
    t->item(0, DeskWindow::Comment)->setText(u("大好きです"));
    EXPECT_FALSE(t->item(0, DeskWindow::Lacks)->text().contains(u("（希望賞品記入）のまま")));
    EXPECT_EQ(folder.read("zenjidou.txt"), fileBefore);
    // loadFills takes the path of the full-auto file, although the fills lie beside it in
    // zenjidou.txt.penko. The values come back in the encoding sj() gives, while the file on disk
    // is UTF-8.
    const EntryFills kept = loadFills(folder / "zenjidou.txt");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.begin()->second, (EntryFill{sj("Ａ賞"), sj("大好きです"), ""}));
    EXPECT_NE(folder.read("zenjidou.txt.penko").find("大好きです"), std::string::npos) << "UTF-8";
    // Reading the list again must bring the typed prize back from the stored fills, as the
    // full-auto file does not contain it.
    desk->reload();
    EXPECT_EQ(t->item(0, DeskWindow::Prize)->text(), u("Ａ賞")) << "what was typed survives";

    // A double click shows the entry as 次ﾃﾞｰﾀ would; the next 次ﾃﾞｰﾀ goes on.
    test::onModal<QMessageBox>([](QMessageBox* b) { b->accept(); });
    desk->showInWindow(2);
    EXPECT_TRUE(platform.window().control("MEDIT")->text().find(sj("試作文具")) != std::string::npos);
    // Showing an entry and going on to the next one each bring up a message box, so a second
    // handler is needed here.
    test::onModal<QMessageBox>([](QMessageBox* b) { b->accept(); });
    platform.runEvent("BUTTON15_ON");
    EXPECT_TRUE(platform.window().control("MEDIT")->text().find(sj("模擬観光協会")) != std::string::npos);
    desk->close();
}

// At the window's first size 不足 and 注意 are in view; a long text is cut
// short and whole in its tooltip; the count follows each tick; the widths
// the user sets come back in the next window.
TEST_F(Desk, TheColumnsFitTheCountFollowsTheTicksAndTheWidthsAreKept) {
    folder.write("zenjidou.txt", example("zenjidou.txt"));
    test::onModal<QMessageBox>([](QMessageBox* b) { b->accept(); }); // 自動読込's own 記入事項 message
    DeskWindow* desk = openDeskOn("zenjidou.txt");
    ASSERT_NE(desk, nullptr);
    // Column positions and the viewport's width are meaningful only after the window has been laid
    // out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desk));
    QTableWidget* t = desk->table();
    // A column is wholly in view when its left edge plus its width stays within the viewport: one
    // at 500 that is 120 wide needs at least 620.
    for (int c : {DeskWindow::Lacks, DeskWindow::Cautions}) {
        EXPECT_LE(t->horizontalHeader()->sectionViewportPosition(c) + t->columnWidth(c), t->viewport()->width())
            << t->horizontalHeaderItem(c)->text().toStdString();
    }
    // Positions are relative to the scrolled view, so this rules out that the two columns fit
    // merely because the table had been scrolled.
    EXPECT_EQ(t->horizontalScrollBar()->value(), 0);

    QTableWidgetItem* lacks = t->item(0, DeskWindow::Lacks);
    // A precondition for what follows: if the text fitted its column, the elide mode and the
    // tooltip would not matter for it.
    EXPECT_GT(t->fontMetrics().horizontalAdvance(lacks->text()), t->columnWidth(DeskWindow::Lacks))
        << "the sample's first lacks are longer than their column";
    EXPECT_EQ(t->textElideMode(), Qt::ElideRight);
    for (const QString& lack : lacks->text().split(u(" / ")))
        EXPECT_TRUE(lacks->toolTip().contains(lack)) << lack.toStdString();
    for (int c : {DeskWindow::Head, DeskWindow::Organiser, DeskWindow::Deadline})
        EXPECT_TRUE(t->item(0, c)->toolTip().contains(t->item(0, c)->text())) << c;

    auto* status = desk->findChild<QLabel*>("deskStatus");
    EXPECT_TRUE(status->text().startsWith(u("6 件の応募（チェックの付いたもの 0 件）")))
        << status->text().toStdString();
    // Rows 0 and 3 are ticked and row 0 is unticked again, so the count runs 1, 2, 1. The label is
    // read straight after each change and must follow without waiting for the event loop.
    t->item(0, DeskWindow::Tick)->setCheckState(Qt::Checked);
    EXPECT_TRUE(status->text().contains(u("チェックの付いたもの 1 件")));
    t->item(3, DeskWindow::Tick)->setCheckState(Qt::Checked);
    EXPECT_TRUE(status->text().contains(u("チェックの付いたもの 2 件")));
    t->item(0, DeskWindow::Tick)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(status->text().contains(u("チェックの付いたもの 1 件")));

    // A width set by the test itself, so finding it in the next window shows that it was stored
    // and is not just the default.
    t->setColumnWidth(DeskWindow::Lacks, 240);
    desk->close();
    // Built separately after the first window was closed, so its widths must come from what that
    // one left behind.
    DeskWindow again(platform, form, nullptr);
    EXPECT_EQ(again.table()->columnWidth(DeskWindow::Lacks), 240);
    EXPECT_EQ(again.table()->columnWidth(DeskWindow::Head), t->columnWidth(DeskWindow::Head));
}

// The batch of cards that lack things asks once, before the print dialog,
// titled as the window's action; No prints nothing and writes no record.
TEST_F(Desk, ABatchThatLacksAsksOnceAndNoPrintsNothing) {
    folder.write("zenjidou.txt", example("zenjidou.txt"));
    test::onModal<QMessageBox>([](QMessageBox* b) { b->accept(); });
    DeskWindow* desk = openDeskOn("zenjidou.txt");
    ASSERT_NE(desk, nullptr);
    QTableWidget* t = desk->table();
    // Entries that lack something start unticked, so the two cards of this batch are ticked by
    // hand.
    t->item(0, DeskWindow::Tick)->setCheckState(Qt::Checked);
    t->item(1, DeskWindow::Tick)->setCheckState(Qt::Checked);
    int questions = 0;
    QString title, text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool printDialog = false;
    // A polling timer in place of onModal, because the test must count the questions and notice
    // either kind of dialog, whichever comes. It keeps firing inside the event loop that a modal
    // dialog runs.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<QPrintDialog*>(modal)) {
            // Noted and then rejected, so a print dialog that should not have come up fails the
            // check below without leaving the test waiting.
            printDialog = true;
            d->reject();
        } else if (auto* b = qobject_cast<QMessageBox*>(modal); b && b->isVisible()) {
            // Counted while the box is visible, so one that has been answered but not yet
            // destroyed is not counted a second time.
            ++questions;
            title = b->windowTitle();
            text = b->text();
            defaultButton = b->standardButton(b->defaultButton());
            QTest::mouseClick(b->button(QMessageBox::No), Qt::LeftButton);
        }
    });
    watch.start(10);
    // The click returns after the dialogs have been answered, so the timer can stop here and the
    // values it gathered are final.
    QTest::mouseClick(desk->findChild<QPushButton*>("printMessage"), Qt::LeftButton);
    watch.stop();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(title, u("まとめて印刷"));
    EXPECT_TRUE(
        text.startsWith(u("1 枚目（見本製菓株式会社春のおやつクイズ係）: 希望賞品が（希望賞品記入）のままです。")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u("\n2 枚目（"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u("\nこのまま印刷しますか？"))) << text.toStdString();
    // With No as the default, pressing Enter by habit does not start the print.
    EXPECT_EQ(defaultButton, QMessageBox::No);
    EXPECT_FALSE(printDialog) << "No comes before the print dialog";
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI"));
    desk->close();
}

TEST_F(Desk, PreviewPagesThroughTheBatchAndALongBatchShowsItsProgress) {
    std::string many;
    // Eight times three entries makes 24 cards, above the 20 from which the progress is shown.
    // Nothing is lacking, so they are ticked without help, and repeated entries remain cards of
    // their own.
    for (int i = 0; i < 8; ++i)
        many += threeEntries();
    folder.write("many.txt", many);
    DeskWindow* desk = openDeskOn("many.txt");
    ASSERT_NE(desk, nullptr);
    ASSERT_EQ(desk->batch().size(), 24u);
    const auto before = formState(platform, form);
    int pages = 0;
    test::onModal<QDialog>([&](QDialog* d) {
        auto* p = dynamic_cast<BatchPreview*>(d);
        ASSERT_NE(p, nullptr) << d->objectName().toStdString();
        pages = p->count();
        // "1 / 24 " is seven characters long; what the label says after that is left open.
        EXPECT_EQ(p->findChild<QLabel*>("batchPage")->text().left(7), u("1 / 24 "));
        QTest::mouseClick(p->findChild<QPushButton*>("next"), Qt::LeftButton);
        // current() counts from 0 while the label counts from 1, so one step forward gives 1, the
        // second card.
        EXPECT_EQ(p->current(), 1);
        int views = 0;
        for (QWidget* w : p->findChildren<QWidget*>())
            views += dynamic_cast<CardView*>(w) != nullptr;
        EXPECT_EQ(views, 2) << "both sides of the card";
        p->reject();
    });
    desk->previewBatch();
    EXPECT_EQ(pages, 24);
    // Over 20 cards: the progress with キャンセル; cancelling prints nothing.
    QString cancelText;
    // The handlers are nested because the progress appears only after the print dialog is
    // accepted; the inner one has to be waiting before accept() is called.
    test::onModal<QPrintDialog>([&](QPrintDialog* d) {
        test::onModal<QProgressDialog>([&](QProgressDialog* p) {
            for (QPushButton* b : p->findChildren<QPushButton*>())
                cancelText = b->text();
            p->cancel();
        });
        d->accept();
    });
    desk->printBatch(CardSide::Message);
    EXPECT_EQ(cancelText, u("キャンセル"));
    // Cancelling must leave no history record, as the cards did not go out.
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI"));
    // Covers both the preview and the cancelled print, since the state was taken before either.
    EXPECT_EQ(formState(platform, form), before);
    desk->close();
}

TEST_F(Desk, TheHistoryReadBackNewestFirstSearchedAndExported) {
    // Holds a stray line, a record whose answer runs over two lines, and two plain records. That
    // makes four rows, as the continued line joins its record and the closing 0x1A byte adds none.
    const std::string rireki = "memo\r\n26/04/01," + sj("甲社係") + ",A," + sj("一行目") + "\r\n" + sj("二行目") +
                               "\r\n26/04/02," + sj("乙社係") + ",B,x\r\n26/04/03," + sj("甲社係") + ",C,y\r\n\x1a";
    folder.write("RIREKI", rireki);
    windowAction(platform.window(), WindowAction::History)->trigger();
    HistoryWindow* h = findHistoryWindow(platform.window());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->windowTitle(), u("応募履歴"));
    HistoryModel& m = h->model();
    ASSERT_EQ(m.rowCount(), 4);
    // The rows run against the order of the file: 26/04/03 is row 0, 26/04/01 is row 2, and the
    // stray first line comes last.
    EXPECT_EQ(m.index(0, HistoryModel::Date).data().toString(), "26/04/03");
    // The cell shows the answer's first line; the tooltip has both, joined by a plain line feed.
    EXPECT_EQ(m.index(2, HistoryModel::Answer).data().toString(), u("一行目"));
    EXPECT_EQ(m.index(2, HistoryModel::Answer).data(Qt::ToolTipRole).toString(), u("一行目\n二行目"));
    EXPECT_EQ(m.index(3, HistoryModel::Organiser).data().toString(), "memo") << "a stray line stays";
    // 甲社係 has two records and stands before 乙社係, which has one.
    EXPECT_EQ(h->counts()->item(0, 0)->text(), "2");
    EXPECT_EQ(h->counts()->item(0, 1)->text(), u("甲社係"));
    h->search()->setText(u("乙社"));
    ASSERT_EQ(m.rowCount(), 1);
    // Replaces the earlier search text. "C" stands in the third field of the 26/04/03 record, so a
    // search limited to dates and organisers would miss it.
    h->search()->setText("C");
    EXPECT_EQ(m.rowCount(), 1) << "every column is searched";
    // Cleared so that the list is whole again when it is exported.
    h->search()->clear();
    h->exportCsv(folder / "out.csv");
    const std::string csv = folder.read("out.csv");
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    // An answer with a line break has to be quoted in CSV, or its second line would be read as a
    // new row. The break is written as CR LF.
    EXPECT_NE(csv.find("26/04/01,甲社係,A,\"一行目\r\n二行目\"\r\n"), std::string::npos) << csv;
    EXPECT_EQ(folder.read("RIREKI"), rireki) << "never written";
    h->close();
}

TEST_F(Desk, ALargeHistoryIsReadOnAThreadWhileTheWindowStaysResponsive) {
    std::string big;
    const std::string record = "26/04/01," + sj("甲社係") + ",A," + std::string(100, 'x') + "\r\n";
    // 5u << 20 is 5,242,880 bytes. Whole records are added until that size is reached, so the file
    // never ends within a record.
    while (big.size() < (5u << 20))
        big += record;
    folder.write("RIREKI", big);
    windowAction(platform.window(), WindowAction::History)->trigger();
    HistoryWindow* h = findHistoryWindow(platform.window());
    ASSERT_NE(h, nullptr);
    // Read before the event loop runs again, so the thread's result cannot have been delivered yet
    // and the label must still say that reading goes on.
    EXPECT_EQ(h->findChild<QLabel*>("historyStatus")->text(), u("読み込み中…"));
    // The file is one record repeated, so the division is exact.
    const size_t records = big.size() / record.size();
    // qWaitFor handles events while it waits, which lets the thread's result reach the model; it
    // gives up after 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h->model().rowCount() == static_cast<int>(records); }, 20000));
    // Every record names the same organiser, so the first count equals the number of records.
    EXPECT_EQ(h->counts()->item(0, 0)->text(), QString::number(records));
    h->close();
}

TEST_F(Desk, AHistoryTheThreadCannotReadIsReportedNotShownEmpty) {
    // Sparse and over the reading's limit: refused on the thread by its size.
    std::ofstream(folder / "RIREKI").close();
    // resize_file needs a file that exists, which is why an empty one is created first. It is then
    // made one byte longer than the limit.
    std::filesystem::resize_file(folder / "RIREKI", kMaxHistoryBytes + 1);
    QString said;
    test::onModal<QMessageBox>([&](QMessageBox* b) {
        said = b->text();
        b->accept();
    });
    windowAction(platform.window(), WindowAction::History)->trigger();
    HistoryWindow* h = findHistoryWindow(platform.window());
    ASSERT_NE(h, nullptr);
    // The box comes some time after the window has opened, once the thread has answered, so events
    // are handled until the handler has filled in the text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 20000));
    EXPECT_TRUE(said.contains(QString::number(kMaxHistoryBytes))) << said.toStdString();
    EXPECT_TRUE(said.contains("RIREKI")) << said.toStdString();
    // The list does stay empty after a failed reading; the report is what tells this from a
    // history without records.
    EXPECT_EQ(h->model().rowCount(), 0);
    h->close();
}

TEST_F(Desk, RecordsEndedByLfOrALoneCrAreEachShown) {
    // Each ending must split the file into the same three records; a lone CR is the case that
    // splitting at LF would turn into one long line.
    for (const char* end : {"\n", "\r", "\r\n"}) {
        folder.write("RIREKI",
                     "26/04/01,A," + std::string("p,x") + end + "26/04/02,B,q,y" + end + "26/04/03,C,r,z" + end);
        windowAction(platform.window(), WindowAction::History)->trigger();
        HistoryWindow* h = findHistoryWindow(platform.window());
        ASSERT_NE(h, nullptr);
        // Prints 10 for LF and 13 for both CR and CR LF, since it shows the first character.
        EXPECT_EQ(h->model().rowCount(), 3) << "line end " << int(end[0]);
        EXPECT_EQ(h->findChild<QLabel*>("historyStatus")->text(), u("3 件中 3 件"));
        EXPECT_EQ(h->model().index(0, HistoryModel::Organiser).data().toString(), "C");
        // Closed in every round, so that the next trigger opens the history on the file just
        // written.
        h->close();
    }
}

// The window's platform reads the real date, so the notices are dated from today.
TEST_F(Desk, APassedDeadlineAsksOnTheRealWindowAndNoPrintsNothing) {
    const QDate today = QDate::currentDate();
    // Builds a notice such as 【締切】2026/4/1必着, with month and day unpadded. The date is plain
    // ASCII, so it can be joined to the sj() text without conversion.
    auto notice = [](const QDate& d, const char* kind) {
        return sj("【締切】") + d.toString("yyyy/M/d").toStdString() + sj(kind);
    };
    // The first two rows stand on either side of the limit: a postmark of yesterday is too late, a
    // postmark of today still counts. Together they catch a comparison that is off by one day.
    struct Row {
        std::string text;
        bool asks;
    };
    // By arrival tomorrow with two days of delivery is always too late.
    const Row rows[] = {{notice(today.addDays(-1), "当日消印有効"), true},
                        {notice(today, "当日消印有効"), false},
                        {notice(today.addDays(1), "必着"), true}};
    for (const Row& row : rows) {
        for (const char* button : {"BUTTON8", "BUTTON9"}) {
            SCOPED_TRACE(codec::toUtf8(row.text) + " " + button);
            platform.window().control("MEDIT")->setText(row.text);
            QString text;
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
            bool dialog = false;
            // The dialog the row expects gets the handler: the question if the deadline has
            // passed, otherwise the print dialog, which is rejected so that nothing is printed.
            if (row.asks)
                test::onModal<QMessageBox>([&](QMessageBox* b) {
                    text = b->text();
                    defaultButton = b->standardButton(b->defaultButton());
                    QTest::mouseClick(b->button(QMessageBox::No), Qt::LeftButton);
                });
            else
                test::onModal<QPrintDialog>([&](QPrintDialog* d) {
                    dialog = true;
                    d->reject();
                });
            QTest::mouseClick(qobject_cast<QPushButton*>(platform.window().widget(button)), Qt::LeftButton);
            if (row.asks) {
                EXPECT_TRUE(text.startsWith(u("締切（"))) << text.toStdString();
                EXPECT_TRUE(text.endsWith(u("このまま印刷しますか？")));
                EXPECT_EQ(defaultButton, QMessageBox::No);
                EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI")) << "No writes no record";
            } else {
                EXPECT_TRUE(dialog) << "nothing to ask: straight to the print dialog";
            }
            // Gives the next button a folder without a record. remove() merely returns false when
            // the file is not there.
            std::filesystem::remove(folder / "RIREKI");
        }
    }
}

TEST_F(Desk, TheMenuBarSitsAboveTheFormAndReachesTheSameActions) {
    QtMainWindow& w = platform.window();
    auto* bar = w.findChild<QMenuBar*>("menuBar");
    ASSERT_NE(bar, nullptr);
    // The bar's height depends on font and style, so the expected positions below are worked out
    // from it and not fixed.
    const int top = w.formTop();
    EXPECT_GT(top, 0);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 600, top));
    EXPECT_EQ(w.size(), QSize(600, 497 + top)) << "the form keeps its 600 x 497 below the bar";
    // Each control keeps its place and size from the layout, moved down by the bar's height: a top
    // of 100 under a bar of 24 becomes 124.
    for (const ControlLayout& row : CONTROL_LAYOUT)
        EXPECT_EQ(w.widget(row.name)->geometry(), QRect(row.px.left, row.px.top + top, row.px.width, row.px.height))
            << row.name;
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{u("ファイル(&F)"), u("印刷(&P)"), u("ツール(&T)"), u("ヘルプ(&H)")}));
    // ヘルプ: the README through the Markdown reader, and the versions.
    EXPECT_FALSE(manualPath().isEmpty());
    // The manual does not block its caller: the call returns and the test goes on with the open
    // window.
    showManual(&w);
    auto* manual = w.findChild<QDialog*>("manualWindow");
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->windowTitle(), u("使い方"));
    auto* text = manual->findChild<QTextBrowser*>("manualText");
    EXPECT_TRUE(text->toPlainText().contains(u("PENKO でできること"))) << "the Japanese guide";
    // Opened at its top, every time, with its pictures found beside it.
    for (int again = 0; again < 2; ++again) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manual));
        EXPECT_EQ(text->verticalScrollBar()->value(), 0);
        EXPECT_EQ(text->textCursor().position(), 0);
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        manual->close();
        showManual(&w);
    }
    for (const char* picture : {"docs/window.png", "docs/test_sheet.png"}) {
        const QVariant image = text->document()->resource(QTextDocument::ImageResource, QUrl(picture));
        EXPECT_FALSE(image.isNull()) << picture;
        // The resource may be held as an image or as a pixmap, and a null one has width 0, so
        // adding the widths covers either type.
        EXPECT_GT(image.value<QImage>().width() + image.value<QPixmap>().width(), 100) << picture;
    }
    manual->close();
    EXPECT_TRUE(aboutText(form).contains(QString::fromLatin1(qVersion())));
    EXPECT_TRUE(aboutText(form).contains(u("郵便番号辞書")));
    EXPECT_TRUE(aboutText(form).contains(u("ライセンス: GPL-3.0-or-later")));
}

// Both sides of three entries through a private spooler: one job "PENKO"
// per side, one page per card, each page's text what the button prints for
// that entry; in order, then reversed from card 2.
TEST(DeskCups, ThreeEntriesAsOneJobPerSide) {
    PENKO_START_PRIVATE_CUPS(cups);
    // addQueue returns an error text; empty means that the queue was made.
    ASSERT_EQ(cups.addQueue(test::kCardQueue, cups.postcardPpd()), "");
    // Makes the queue the default, so the child can accept the print dialog without choosing a
    // printer.
    ASSERT_EQ(cups.admin("lpadmin", {"-d", test::kCardQueue}).exitCode, 0);
    QTemporaryDir out;
    // Set before the child starts, because it inherits the environment; it writes the expected
    // page texts into this folder.
    qputenv("PENKO_DESK_OUT", out.path().toLocal8Bit());
    const test::ToolRun child = cups.runChild("DeskCupsChild.PrintInOneGo");
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString();
    // The exit code alone is not enough: gtest also ends with 0 when the test was skipped or the
    // filter matched none. This line requires that one test really ran.
    ASSERT_TRUE(child.out.contains("[  PASSED  ] 1 test")) << child.out.toStdString();
    // Two rounds of two sides make four jobs. The failed states are listed too, so a job that goes
    // wrong ends the wait instead of running into its time limit.
    const std::vector<QStringList> jobs =
        cups.waitForJobs(4, {"completed", "aborted", "canceled", "stopped", "held"}, test::kCardQueue);
    ASSERT_EQ(jobs.size(), 4u) << cups.errorLog().toStdString();
    for (size_t k = 0; k < jobs.size(); ++k) {
        SCOPED_TRACE(jobs[k].join(',').toStdString());
        EXPECT_EQ(jobs[k].value(1), "PENKO");
        const auto pages = test::readPdfWords(cups.spoolFile(jobs[k][0]));
        // Jobs 0 and 1 are the first round with three cards, jobs 2 and 3 the round from card 2
        // with two.
        ASSERT_EQ(pages.size(), k < 2 ? 3u : 2u);
        for (size_t p = 0; p < pages.size(); ++p) {
            QString text;
            for (const test::PdfWord& w : pages[p].words)
                text += w.text;
            // The child numbers its files by job and page in printing order, so the jobs have to
            // be listed in the order they were sent.
            QFile expected(out.filePath(QString("job%1-page%2.txt").arg(k).arg(p)));
            ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
            // pdftotext reads the postal-code digits in their own order,
            // so the page's characters are compared as a whole.
            QString want = QString::fromUtf8(expected.readAll());
            // Sorting gives up the order within a page but still catches lost or extra characters
            // and swapped pages, since the entries differ in their characters.
            std::sort(text.begin(), text.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(text.toStdString(), want.toStdString()) << p;
            // Without this an empty page would match an empty expectation and pass.
            EXPECT_FALSE(want.isEmpty());
        }
    }
    // A queue that takes no job: the batch fails and writes no record.
    ASSERT_EQ(cups.admin("cupsreject", {test::kCardQueue}).exitCode, 0);
    // A fresh process against the same spooler, run after the four jobs have been read, so that
    // the closed queue cannot affect them.
    const test::ToolRun refused = cups.runChild("DeskCupsChild.ARefusingQueue");
    ASSERT_EQ(refused.exitCode, 0) << refused.out.toStdString();
    ASSERT_TRUE(refused.out.contains("[  PASSED  ] 1 test")) << refused.out.toStdString();
    cups.stop();
}

// The half that prints. It runs in the process DeskCups starts against the private spooler; in a
// plain run of the suite its tests are skipped, so none of them sends a job to a real queue.
class DeskCupsChild : public Desk {
protected:
    void SetUp() override {
        // Tested before Desk::SetUp(), so a skipped test does not start the window. GTEST_SKIP
        // returns from SetUp, and gtest then leaves out the test's body.
        if (!qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
            GTEST_SKIP() << "run by DeskCups.ThreeEntriesAsOneJobPerSide";
        Desk::SetUp();
        folder.write("three.txt", threeEntries());
    }
    // When this returns, the dialog has been answered and the background work is done, so the
    // caller can read RIREKI at once. With accept false it plays the user who cancels.
    void printSide(DeskWindow* desk, CardSide side, bool accept = true) {
        test::onModal<QPrintDialog>([accept](QPrintDialog* d) { accept ? d->accept() : d->reject(); });
        desk->printBatch(side);
        // The records follow the job, in the background.
        platform.finishPrints();
    }
};

TEST_F(DeskCupsChild, PrintInOneGo) {
    DeskWindow* desk = openDeskOn("three.txt");
    ASSERT_NE(desk, nullptr);
    const auto before = formState(platform, form);
    std::string records;
    // Counts on through both rounds to match the parent's numbering: address and message are 0 and
    // 1 at first, then 2 and 3.
    int job = 0;
    for (bool again : {false, true}) {
        // Once printed an entry is no longer ticked by default: after a jam
        // the user ticks the cards again and starts from the one that jammed.
        if (again)
            for (int r = 0; r < desk->table()->rowCount(); ++r) {
                EXPECT_EQ(desk->table()->item(r, DeskWindow::Tick)->checkState(), Qt::Unchecked);
                desk->table()->item(r, DeskWindow::Tick)->setCheckState(Qt::Checked);
            }
        desk->findChild<QCheckBox*>("reversed")->setChecked(again);
        desk->findChild<QSpinBox*>("fromCard")->setValue(again ? 2 : 1);
        // batch() already takes the ticks, the order and the start into account: three ticked
        // cards from card 2 leave two.
        const std::vector<BatchCard> cards = desk->batch();
        ASSERT_EQ(cards.size(), again ? 2u : 3u);
        for (CardSide side : {CardSide::Address, CardSide::Message}) {
            printSide(desk, side);
            // The expected texts are composed from the same cards and profile, in batch order, so
            // page p of the job belongs to cards[p].
            for (size_t p = 0; p < cards.size(); ++p) {
                QFile f(
                    QDir(qEnvironmentVariable("PENKO_DESK_OUT")).filePath(QString("job%1-page%2.txt").arg(job).arg(p)));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(page(composeCard(cards[p], side, form.PROFILE_REC)).c_str());
            }
            ++job;
        }
        // A record belongs to a card and not to a side: three cards printed on both sides give
        // three records, not six. The second round adds none, so the expected text grows in the
        // first round alone.
        if (!again)
            for (const BatchCard& c : cards)
                records += cardRecord(c, platform.today());
        EXPECT_EQ(folder.read("RIREKI"), records) << "printed again: no second record";
    }
    // A cancelled dialog prints and writes nothing.
    desk->table()->item(0, DeskWindow::Tick)->setCheckState(Qt::Checked);
    // Back to the first card, so that the newly ticked row is within the batch and the print
    // dialog does come up to be cancelled.
    desk->findChild<QSpinBox*>("fromCard")->setValue(1);
    printSide(desk, CardSide::Message, false);
    EXPECT_EQ(folder.read("RIREKI"), records);
    // Taken before the first print, so it covers both rounds and the cancelled one.
    EXPECT_EQ(formState(platform, form), before);
    desk->close();
}

// Relies on the parent having closed the queue with cupsreject before it starts this process.
TEST_F(DeskCupsChild, ARefusingQueue) {
    DeskWindow* desk = openDeskOn("three.txt");
    ASSERT_NE(desk, nullptr);
    QString report;
    test::onModal<QPrintDialog>([&](QPrintDialog* d) {
        // Set inside the print dialog's handler, before accept(), because the refusal is reported
        // only once the job has been sent.
        test::onModal<QMessageBox>([&](QMessageBox* b) {
            report = b->text();
            b->accept();
        });
        d->accept();
    });
    desk->printBatch(CardSide::Message);
    // Checked without finishPrints(), so the refusal has to be reported before printBatch()
    // returns.
    EXPECT_TRUE(report.contains(u("受け付けませんでした"))) << report.toStdString();
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI"));
    desk->close();
}

} // namespace
} // namespace penko
