// The card actions on the real window: the right-button menu of the print
// buttons, the preview (drawn from the same cells as the PDF, writing
// nothing) and the test sheet.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/file_io.h"
#include "print_pdf_reader.h"
#include "private_cups.h"
#include "qt/modal.h"
#include "qt/qt_card_menu.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_pdf.h"
#include "qt/qt_print_setup.h"
#include "qt/sample_window.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

// Tests that go through the menu first arm a one-shot handler for each menu or dialog they expect,
// then send the button event, which returns only once the menu and whatever it opened have closed.
// The handlers run in the middle of that call and leave their findings in local variables, which
// the test checks afterwards. Arming has to come first, since the test's own next line cannot run
// while a menu is open. Two tests skip the menu and compose the card picture directly: one counts
// lines that do not fit, the other compares the picture's cells with a PDF printed from the same
// form.
constexpr double kMm = 72.0 / 25.4; // points per millimetre

using test::exampleFile;

// Runs act on the popup menu as soon as it is open.
void onMenu(std::function<void(QMenu*)> act) {
    // Polls from the event loop, because the menu opens only after this function has returned.
    // Parented to qApp, the timer outlives this call.
    auto* timer = new QTimer(qApp);
    // Shared on the heap: the lambda outlives this function, and its captured copies are const, so
    // a plain int could not be counted up.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, ticks, act] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            // Stopped before act runs, since act may open a dialog with its own event loop, where
            // another tick would call act a second time. The timer is deleted later because this
            // code runs inside its own signal.
            timer->stop();
            timer->deleteLater();
            act(menu);
        } else if (++*ticks > 300) {
            // With a tick every 10 ms, the 301st tick without a menu gives up after about three
            // seconds, so a menu that never opens is a failure and leaves no timer behind for the
            // next test.
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no menu opened";
        }
    });
    timer->start(10);
}

QStringList actionTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

void choose(QMenu* menu, const char* utf8) {
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromUtf8(utf8)) {
            // Made active first so that Return triggers this very item, through the same path as a
            // user's key press.
            menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
            // Leaves at once: triggering closes the menu, and its actions should not be walked any
            // further.
            return;
        }
    ADD_FAILURE() << "no item " << utf8;
    // Without this the menu would stay open and the test would hang in the event that opened it,
    // instead of failing.
    menu->close();
}

// The real window with the example profile and a filled form.
class CardActions : public test::SampleWindowTest {
protected:
    void SetUp() override {
        // The base class goes first, since the platform and form used below come from it.
        test::SampleWindowTest::SetUp();
        const char* texts[][2] = {{"YUBINEDIT", "１０２－８５７８"},
                                  {"JUSYOEDIT", "東京都千代田区飯田橋９－９－９"},
                                  {"J1EDIT", "ペンコ出版株式会社"},
                                  {"J2EDIT", "夏のプレゼント係"},
                                  {"EDIT7", "Ａ賞"},
                                  {"EDIT8", "ひまわり"},
                                  {"EDIT9", "毎号楽しみにしています"}};
        for (const auto& t : texts)
            platform.window().control(t[0])->setText(sj(t[1]));
    }
    // Gives null when the named widget is not a push button. The callers use the result unchecked,
    // so pass only the names of the print buttons.
    QPushButton* button(const char* name) { return qobject_cast<QPushButton*>(platform.window().widget(name)); }
    // What the window system sends for a right button press, or, with the
    // keyboard reason, for the Menu key on the focused widget.
    void rightClick(const char* name, QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse) {
        QPushButton* b = button(name);
        // The event carries the same point twice, in the button's own coordinates and in screen
        // coordinates.
        QContextMenuEvent e(reason, b->rect().center(), b->mapToGlobal(b->rect().center()));
        // Delivered synchronously, unlike a posted event: the call comes back after the menu is
        // closed, so the results can be checked on the next line.
        QApplication::sendEvent(b, &e);
    }
    // Everything the form holds that a card action must leave alone.
    std::vector<std::string> formState() {
        std::vector<std::string> s = {form.ITEM_SET,
                                      form.ANSWER_KIND,
                                      form.AUTO_MODE,
                                      form.FILE_NAME,
                                      std::to_string(form.DATA_END),
                                      std::to_string(form.ENTRY_LINE)};
        // Controls the window does not have are skipped. Both snapshots follow the layout's order,
        // so they can be compared element by element.
        for (const auto& c : CONTROL_LAYOUT)
            if (Control* ctl = platform.window().control(c.name))
                s.push_back(std::string(c.name) + "=" + ctl->text());
        return s;
    }
    // Lists names only, without going into subfolders: a new, removed or renamed entry shows up, a
    // changed file content does not.
    std::vector<std::string> folderFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so two listings are comparable only when sorted.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CardActions, RightButtonAndMenuKeyOpenTheCardMenuOnBothPrintButtons) {
    const QStringList items = {QString::fromUtf8("プレビュー…"), QString::fromUtf8("位置合わせ用の試し印刷…"),
                               QString::fromUtf8("プリンターのずれ…"), QString::fromUtf8("位置の自動調整…"),
                               QString::fromUtf8("試し印刷の写真から読む…")};
    for (const char* name : {"BUTTON8", "BUTTON9"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(button(name)->toolTip().contains(QString::fromUtf8("右ボタン")));
        // Set only by the handler, so it tells a menu that opened from a handler that never ran.
        bool opened = false;
        onMenu([&](QMenu* menu) {
            opened = true;
            EXPECT_EQ(actionTexts(menu), items);
            EXPECT_TRUE(menu->actions()[3]->isEnabled()) << "the fit is wired at bind";
            menu->close();
        });
        rightClick(name);
        EXPECT_TRUE(opened);

        // The Menu key on the focused button opens the same menu.
        opened = false;
        onMenu([&](QMenu* menu) {
            opened = true;
            EXPECT_EQ(actionTexts(menu), items);
            menu->close();
        });
        button(name)->setFocus();
        rightClick(name, QContextMenuEvent::Keyboard);
        EXPECT_TRUE(opened);
    }

    // The last item runs the fit for the side it was opened on.
    std::vector<CardSide> fits;
    // Replaces the handler set at bind, so choosing the item records the side here instead of
    // starting a real fit.
    findCardMenu(platform.window())->setFitHandler([&](CardSide side) { fits.push_back(side); });
    onMenu([](QMenu* menu) { choose(menu, "位置の自動調整…"); });
    rightClick("BUTTON9");
    // Comparing the whole vector also proves that the handler ran exactly once.
    EXPECT_EQ(fits, std::vector{CardSide::Message});
}

TEST_F(CardActions, PreviewOpensAndClosesWithNothingWritten) {
    const auto before = formState();
    const auto files = folderFiles();
    // Opened on the same organisation and application names as the program's settings, so a key
    // stored by the preview would appear in the second listing.
    QSettings settings("PENKO", "penko");
    const QStringList keys = settings.allKeys();
    const struct {
        const char* button;
        const char* title;
    } sides[] = {{"BUTTON8", "プレビュー - 表面"}, {"BUTTON9", "プレビュー - 裏面"}};
    for (const auto& s : sides) {
        SCOPED_TRACE(s.button);
        QString title;
        QStringList lines;
        // Armed before the menu handler, because choosing the item opens the dialog before control
        // returns here.
        test::onModal<QDialog>([&](QDialog* d) {
            title = d->windowTitle();
            // One label per reported miss. The texts are copied out, since the dialog is finished
            // by the time they are checked.
            for (auto* l : d->findChildren<QLabel*>("missLine"))
                lines << l->text();
            EXPECT_TRUE(d->findChild<QPushButton*>("print"));
            EXPECT_EQ(d->findChild<QPushButton*>("close")->text(), QString::fromUtf8("閉じる"));
            // Escape rejects the dialog, which ends its event loop and lets rightClick return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        onMenu([](QMenu* menu) { choose(menu, "プレビュー…"); });
        rightClick(s.button);
        // The title is still empty if no dialog came up, so this also proves that the preview
        // opened.
        EXPECT_EQ(title, QString::fromUtf8(s.title));
        if (std::string(s.button) == "BUTTON8") {
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.join('\n').contains(QString::fromUtf8("桁")));
        } else {
            EXPECT_TRUE(lines.isEmpty()) << "the message side has no boxes";
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(formState(), before);
    EXPECT_EQ(folderFiles(), files) << "no history, no output";
    EXPECT_EQ(settings.allKeys(), keys);
}

// Text the card cannot hold is named under the preview, one count per
// printed line, whichever edge it crosses.
TEST_F(CardActions, PreviewCountsTheLinesTheCardCannotHold) {
    const auto beyondLines = [&](CardSide side) {
        const auto picture = composeCardPicture(form, side);
        EXPECT_TRUE(picture);
        // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
        // recorded above and an empty list avoids dereferencing a missing picture.
        if (!picture)
            return QStringList();
        // The preview is built but never shown; its report can be read straight after
        // construction.
        CardPreview preview(std::make_shared<const CardOnPrinter>(*picture), &platform.window());
        QStringList found;
        // Other kinds of miss are filtered out, leaving only the report on lines that do not fit.
        for (const QString& line : preview.missLines())
            if (line.contains(QString::fromUtf8("入らない行")))
                found << line;
        return found;
    };
    EXPECT_TRUE(beyondLines(CardSide::Address).isEmpty());
    EXPECT_TRUE(beyondLines(CardSide::Message).isEmpty()) << "the filled form fits";

    Control* remarks = platform.window().control("EDIT9");
    // A single line without breaks, so however many characters fall off the side, the count must
    // be 1.
    remarks->setText(std::string(200, 'x'));
    EXPECT_EQ(beyondLines(CardSide::Message),
              QStringList{QString::fromUtf8(
                  "はがきの印字できる範囲に入らない行が 1 行あります（はみ出した部分は印刷されません）")});

    // Fills the remarks with numbered lines, so 3 gives "0", "1" and "2", each followed by a line
    // break, and returns the reported count, or 0 when nothing is reported.
    const auto countFor = [&](int remarkLines) {
        std::string text;
        for (int i = 0; i < remarkLines; ++i)
            text += (i ? "\r\n" : "") + std::to_string(i);
        remarks->setText(text + "\r\n"); // an empty last line prints nothing to lose
        const QStringList lines = beyondLines(CardSide::Message);
        const QRegularExpression count(QString::fromUtf8("(\\d+) 行あります"));
        const QRegularExpressionMatch m = count.match(lines.join(QString()));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    const int at60 = countFor(60);
    EXPECT_GT(at60, 0) << "sixty remark lines run past the card's foot";
    // Once the foot is passed, each further line is lost as a whole: if 60 lines lose k, the ten
    // added below them must make it k + 10. This avoids fixing the number of lines a card holds.
    EXPECT_EQ(countFor(70), at60 + 10);

    // Empty lines past the foot print nothing, so only the last line is lost.
    std::string sparse = "first";
    for (int i = 0; i < 60; ++i)
        sparse += "\r\n";
    remarks->setText(sparse + "last");
    // The leading space in the pattern keeps a count such as 11 or 21 from passing as 1.
    EXPECT_EQ(beyondLines(CardSide::Message).join(QString()).count(QString::fromUtf8(" 1 行あります")), 1);
}

TEST_F(CardActions, PreviewPrintRunsTheSidesPrintAndARefusalOpensNoPreview) {
    bool dialogShown = false;
    test::onModal<QDialog>([&](QDialog* d) {
        // Armed inside the preview's handler, before the click, because the print dialog opens on
        // top of the preview while that click is still being handled.
        test::onModal<QPrintDialog>([&](QPrintDialog* p) {
            dialogShown = true;
            // Rejected, so nothing is printed; the test only needs to know that the dialog came
            // up.
            p->reject();
        });
        QTest::mouseClick(d->findChild<QPushButton*>("print"), Qt::LeftButton);
    });
    onMenu([](QMenu* menu) { choose(menu, "プレビュー…"); });
    rightClick("BUTTON8");
    EXPECT_TRUE(dialogShown) << "印刷… opens the print dialog of 表印字";

    // Adjustments the print would refuse: the same stop message, no preview.
    form.PROFILE_REC.FONT_ZIP = "0   ";
    // The expected text comes from the same check instead of being written out here. The result is
    // dereferenced directly, so the altered record must fail that check.
    const Refusal refusal = refusalFor(*checkAddressAdjustments(form.PROFILE_REC));
    QString shown;
    test::onModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->accept();
    });
    onMenu([](QMenu* menu) { choose(menu, "プレビュー…"); });
    rightClick("BUTTON8");
    // The refusal text has CRLF line breaks while the box shows plain LF, so they are brought into
    // line before comparing.
    EXPECT_EQ(shown, QString::fromStdString(codec::toUtf8(refusal.text)).replace("\r\n", "\n"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(CardActions, TestSheetPrintsTheSideWithItsGuidesAndLeavesNoHistory) {
    const struct {
        const char* button;
        const char* sideText;
        bool boxes;
    } sides[] = {{"BUTTON8", "ペンコ出版株式会社", true}, {"BUTTON9", "毎号楽しみにしています", false}};
    for (const auto& s : sides) {
        SCOPED_TRACE(s.button);
        // Each side gets its own file, such as BUTTON8.pdf, so the second round cannot read the
        // first one's sheet.
        const QString pdf = QString::fromStdString((folder / (std::string(s.button) + ".pdf")).string());
        test::onModal<QPrintDialog>([&](QPrintDialog* d) {
            auto* printers = d->findChild<QComboBox*>("printers");
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
            d->findChild<QLineEdit*>("filename")->setText(pdf);
            d->accept();
        });
        onMenu([](QMenu* menu) { choose(menu, "位置合わせ用の試し印刷…"); });
        rightClick(s.button);

        const test::ToolRun info = test::runTool("pdfinfo", {pdf}, QProcessEnvironment::systemEnvironment());
        EXPECT_TRUE(info.out.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(QRegularExpression("Title:\\s+PENKO\\n"))) << info.out.toStdString();
        const auto pages = test::readPdfWords(pdf);
        ASSERT_EQ(pages.size(), 1u);
        // Kept as a list with repeats, because the ruler check counts them: 50 must occur at least
        // twice, once on each ruler, but 120 only once, on the left. Extra hits elsewhere on the
        // page do no harm.
        QStringList words;
        for (const auto& w : pages[0].words)
            words << w.text;
        EXPECT_TRUE(words.contains(QString::fromUtf8("位置合わせ用")));
        EXPECT_TRUE(words.contains(QString::fromUtf8(s.sideText)));
        // The rulers' numbers: every 10 mm along the top (to 90) and the left (to 140).
        for (int mm = 10; mm <= 140; mm += 10)
            EXPECT_GE(words.count(QString::number(mm)), mm <= 90 ? 2 : 1) << mm;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI")) << "a test sheet is no card";
    // The sheet's printer is the last one, but its page is not the cards'.
    QSettings settings("PENKO", "penko");
    // The address side's sheet keeps the offset it was printed with, for a
    // photo of it to be read against.
    EXPECT_EQ(settings.childGroups(), (QStringList{"last", "lastSheet", "sheet-file"}))
        << "the cards' page stays as it was";
    // Both groups must record printing to a file, since that is what the dialog handler chose.
    EXPECT_TRUE(settings.value("last/toFile").toBool());
    EXPECT_TRUE(settings.value("lastSheet/toFile").toBool());
    EXPECT_EQ(settings.value("sheet-file/rightMm").toDouble(), 0.0);
}

// Prints through MainForm onto PDF files, as the buttons do.
class PdfPlatform : public test::FakePlatform {
public:
    // Reads next at the moment a surface is made, so the path must be set before the print event
    // runs.
    std::unique_ptr<PRINT_SURFACE> createPrintSurface() override { return makeQtPdfSurface(next.toStdString()); }
    QString next;
};

TEST(CardPreview, GlyphsStandWhereThePrintedPdfPutsThem) {
    test::TempFolder folder;
    PdfPlatform platform;
    MainForm form(platform, folder.path());
    size_t items = 0;
    form.PROFILE_REC = readProfileItems(exampleFile("p.CFG"), items);
    platform.get("YUBINEDIT").setText(sj("１０２－８５７８"));
    platform.get("JUSYOEDIT").setText(sj("東京都千代田区飯田橋９－９－９"));
    platform.get("J1EDIT").setText(sj("ペンコ出版株式会社"));
    platform.get("EDIT8").setText(sj("ひまわり\r\n２行目"));
    platform.get("EDIT9").setText(sj("いつも読んでいます"));
    {
        // The next print goes to a file on a postcard, as the PDF surface prints.
        QSettings("PENKO", "penko").clear();
        // Never painted on: it only carries the output format and page size into the remembered
        // setup, so its file name does not matter.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((folder / "unused.pdf").string()));
        printer.setPageSize(QPageSize(QPageSize::Postcard));
        rememberPrintSetup(printer);
    }
    for (CardSide side : {CardSide::Address, CardSide::Message}) {
        SCOPED_TRACE(side == CardSide::Address ? "address" : "message");
        // Composed from the same form contents that the event below prints, so any difference
        // found lies between the two ways of drawing.
        const auto picture = composeCardPicture(form, side);
        ASSERT_TRUE(picture);
        platform.next = QString::fromStdString((folder / "side.pdf").string());
        form.runEvent(side == CardSide::Address ? "BUTTON8_ON" : "BUTTON9_ON");
        const auto pages = test::readPdfWords(platform.next);
        ASSERT_EQ(pages.size(), 1u);

        // Each PDF word starts at a preview cell holding its first character
        // and ends where that run of cells ends, within 0.1 mm.
        size_t matched = 0;
        for (const auto& word : pages[0].words) {
            SCOPED_TRACE(word.text.toStdString());
            // PDF positions are in points and the picture's in millimetres; 72 points divided by
            // kMm give 25.4 mm.
            const double x = word.xMin / kMm, y = word.yMin / kMm;
            // Cells are placed in twips relative to the picture's origin, so each is converted and
            // shifted before comparing. Both axes must agree, as cells on other lines can share
            // the same left edge.
            auto it = std::find_if(picture->cells.begin(), picture->cells.end(), [&](const PlacedCell& c) {
                return std::abs(picture->origin.x + twipsToMm(c.left) - x) < 0.1 &&
                       std::abs(picture->origin.y + twipsToMm(c.top) - y) < 0.1;
            });
            // Fatal, because the iterator is dereferenced next.
            ASSERT_NE(it, picture->cells.end()) << "no preview cell at " << x << ", " << y << " mm";
            EXPECT_EQ(QString::fromStdString(codec::toUtf8(it->text)), word.text.left(1));
            // Relies on one cell per character, stored in reading order: a word of 8 characters
            // starting at cell 5 ends at cell 12.
            const auto last = it + (word.text.size() - 1);
            ASSERT_LT(last, picture->cells.end());
            // The right edge is the last cell's left plus its width in advances. With left 1000, 2
            // cells and an advance of 100 that is 1200 twips, or about 21.17 mm.
            const double right = twipsToMm(last->left + last->widthCells * picture->measure(last->points).advance);
            EXPECT_NEAR(picture->origin.x + right, word.xMax / kMm, 0.1);
            matched += word.text.size();
        }
        // Full-width spaces have cells in the picture but belong to no PDF word, so they are
        // counted apart.
        const auto blank = std::count_if(picture->cells.begin(), picture->cells.end(),
                                         [](const PlacedCell& c) { return c.text == sj("　"); });
        // Checks the opposite direction to the loop, which starts from the PDF words: with 10
        // cells of which 2 are blank, the words must add up to 8 characters, or a glyph of the
        // preview was not printed.
        EXPECT_EQ(matched + blank, picture->cells.size()) << "every preview glyph is in the PDF";
        // Both sides print to the same name, so the file is removed to keep the second round from
        // reading the first side's PDF if its own print wrote nothing.
        std::filesystem::remove(folder / "side.pdf");
    }
}

} // namespace
} // namespace penko
