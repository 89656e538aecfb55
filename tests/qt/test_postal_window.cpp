// The postal dictionary on the real window, printing through a private CUPS
// spooler: the seven digits of any form in the seven boxes, the question
// before a wasted card, and both fills from the window menu (undone with
// ctrl+z in the field).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "postal/postal_fixture.h"
#include "print_pdf_reader.h"
#include "private_cups.h"
#include "qt/modal.h"
#include "qt/qt_platform.h"
#include "qt/qt_window_menu.h"
#include "sample_window.h"
#include "shell/main_form.h"

namespace penko {
namespace {

using test::kCardQueue;
using test::PrivateCups;
using test::ToolRun;

// The full-width digits of the postal-code line (the page's topmost
// digits), each with its left edge.
std::vector<std::pair<QString, double>> boxDigits(const test::PdfPage& page) {
    // These pointers refer to the words of the page passed in, which outlives the call.
    std::vector<const test::PdfWord*> digits;
    for (const test::PdfWord& w : page.words)
        if (w.text.size() == 1 && w.text[0] >= QChar(0xFF10) && w.text[0] <= QChar(0xFF19))
            digits.push_back(&w);
    // Without this, front() below would be called on an empty vector.
    if (digits.empty())
        return {};
    // A smaller yMin is higher on the page. Address lines may hold full-width digits too, so only
    // those within 1.0 of the topmost one count as the postal code.
    double top = digits.front()->yMin;
    for (const auto* w : digits)
        top = std::min(top, w->yMin);
    std::vector<std::pair<QString, double>> line;
    for (const auto* w : digits)
        if (std::abs(w->yMin - top) < 1.0)
            line.push_back({w->text, w->xMin});
    // The order of words in the PDF need not be the order on the card, so the left edge decides.
    std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return line;
}

TEST(PostalWindow, DigitsOfAnyFormLandInTheBoxesAndTheFillsPrintWhatTheyPut) {
    if (!test::debianDictionary())
        GTEST_SKIP() << "skkdic-extra is not installed (/usr/share/skk/SKK-JISYO.zipcode)";
    PENKO_START_PRIVATE_CUPS(cups);
    ASSERT_EQ(cups.addQueue(kCardQueue, cups.postcardPpd()), "");
    ASSERT_EQ(cups.admin("lpadmin", {"-d", kCardQueue}).exitCode, 0);
    // The printing itself happens in a child process that runs against the private spooler; this
    // process only inspects the jobs afterwards.
    const ToolRun child = cups.runChild("PostalWindowChild.*");
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString();
    // A skipped test also ends with exit code 0, so the summary line has to show that one test
    // really passed.
    ASSERT_TRUE(child.out.contains("[  PASSED  ] 1 test")) << child.out.toStdString();

    // Four codes of one place, then the two fills' cards; the "１２" and the
    // code that does not fit were answered No and printed nothing.
    const std::vector<QStringList> jobs =
        cups.waitForJobs(6, {"completed", "aborted", "canceled", "stopped", "held"}, kCardQueue);
    // Four spellings of one code and two filled cards make six. A seventh job would mean that a
    // card was printed although the question was answered No.
    ASSERT_EQ(jobs.size(), 6u) << cups.errorLog().toStdString();
    std::vector<std::vector<std::pair<QString, double>>> lines;
    std::vector<QString> texts;
    for (const QStringList& job : jobs) {
        const auto pages = test::readPdfWords(cups.spoolFile(job[0]));
        ASSERT_EQ(pages.size(), 1u) << job.join(',').toStdString();
        lines.push_back(boxDigits(pages[0]));
        QString all;
        for (const auto& w : pages[0].words)
            all += w.text;
        texts.push_back(all);
    }
    const QString digits1050011 = QString::fromUtf8("１０５００１１");
    for (size_t j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        // Must hold before the loop indexes seven digits.
        ASSERT_EQ(lines[j].size(), 7u);
        for (size_t k = 0; k < 7; ++k) {
            // Compares digit by digit from the left: at k = 2 the card must show "５".
            EXPECT_EQ(lines[j][k].first, digits1050011.mid(static_cast<int>(k), 1)) << k;
            // Where "１０５－００１１" puts each digit.
            EXPECT_NEAR(lines[j][k].second, lines[0][k].second, 0.1) << k;
        }
    }
    // The fifth card was printed after the address had been filled in from its code.
    EXPECT_TRUE(texts[4].contains(QString::fromUtf8("東京都港区芝公園"))) << texts[4].toStdString();
    // The sixth card carries the code that was found from an address, so here the digits are
    // checked and not the address.
    ASSERT_EQ(lines[5].size(), 7u);
    QString fifth;
    for (const auto& d : lines[5])
        fifth += d.first;
    EXPECT_EQ(fifth, QString::fromUtf8("５３００００５"));
    cups.stop();
}

// Runs in the child, on the spooler's default queue.
TEST(PostalWindowChild, PrintsTheCodesAndTheFills) {
    // Keeps an ordinary run of the test program from printing to the user's own default printer.
    if (!qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
        GTEST_SKIP() << "run by PostalWindow.DigitsOfAnyFormLandInTheBoxesAndTheFillsPrintWhatTheyPut";
    // Settings saved by an earlier run must not influence the prints.
    QSettings("PENKO", "penko").clear();
    test::SampleWindow w;
    QtPlatform& platform = w.platform;
    w.form.setPostalDictionary(test::debianDictionary());
    ASSERT_TRUE(w.start());
    Control& yubin = *platform.window().control("YUBINEDIT");
    Control& jusyo = *platform.window().control("JUSYOEDIT");
    platform.window().control("J1EDIT")->setText(sj("ペンコ出版株式会社"));
    // Presses 表印字 and returns the question asked as "title|text", or an empty string if none was
    // expected. A null answer means that no message box should come. The handlers are registered
    // before the press, because the press does not return while a dialog is open.
    auto press8 = [&](bool dialogExpected, const char* answer) {
        QString asked;
        if (answer)
            test::onModal<QMessageBox>([&](QMessageBox* box) {
                asked = box->windowTitle() + "|" + box->text();
                box->button(std::string(answer) == "no" ? QMessageBox::No : QMessageBox::Yes)->click();
            });
        bool printed = false;
        if (dialogExpected)
            test::onModal<QPrintDialog>([&](QPrintDialog* d) {
                printed = true;
                d->accept();
            });
        w.press("BUTTON8");
        // Shows that No really stops before the print dialog, and that an accepted card reaches
        // it.
        EXPECT_EQ(printed, dialogExpected);
        return asked;
    };

    // This address belongs to the code used in the loop, so none of the four spellings may raise a
    // question.
    jusyo.setText(sj("東京都港区芝公園４－２－８"));
    for (const char* code : {"１０５－００１１", "〒１０５－００１１", "105-0011", "１０５００１１"}) {
        SCOPED_TRACE(code);
        yubin.setText(sj(code));
        EXPECT_EQ(press8(true, nullptr), QString());
    }
    // Two digits cannot fill the seven boxes, so the question about the digit count comes and No
    // ends the print.
    yubin.setText(sj("１２"));
    EXPECT_EQ(press8(false, "no"),
              QString::fromUtf8("表印字|郵便番号が 7 桁ではありません（「１２」）。\nこのまま印刷しますか？"));
    // Seven digits this time, but the code belongs to 千代田 while the address is still in 芝公園, so
    // the mismatch is asked about.
    yubin.setText(sj("１００－０００１"));
    EXPECT_TRUE(press8(false, "no")
                    .startsWith(QString::fromUtf8("表印字|郵便番号 100-0001 は「東京都千代田区千代田」の番号です")));

    // 郵便番号から住所を入れる, from the window menu; ctrl+z takes it back.
    auto* jusyoEdit = qobject_cast<QLineEdit*>(platform.window().widget("JUSYOEDIT"));
    auto* yubinEdit = qobject_cast<QLineEdit*>(platform.window().widget("YUBINEDIT"));
    yubin.setText(sj("１０５－００１１"));
    jusyo.setText(sj("どこか"));
    windowAction(platform.window(), WindowAction::AddressFromCode)->trigger();
    EXPECT_EQ(codec::toUtf8(jusyo.text()), "東京都港区芝公園");
    // The key goes to the edit widget itself, so the fill has to be a step in its undo history.
    // Undo brings back "どこか".
    QTest::keyClick(jusyoEdit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(codec::toUtf8(jusyo.text()), "どこか");
    // Fills the address again after the undo, so that the fifth card carries it.
    windowAction(platform.window(), WindowAction::AddressFromCode)->trigger();
    EXPECT_EQ(press8(true, nullptr), QString());

    // 住所から郵便番号を入れる: the label's form, and undone the same way.
    jusyo.setText(sj("大阪府大阪市北区中之島５丁目"));
    windowAction(platform.window(), WindowAction::CodeFromAddress)->trigger();
    EXPECT_EQ(codec::toUtf8(yubin.text()), "５３０－０００５");
    QTest::keyClick(yubinEdit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(codec::toUtf8(yubin.text()), "１０５－００１１");
    // Ctrl+Shift+Z redoes the fill, so the sixth card is printed with "５３０－０００５", which the parent
    // test looks for.
    QTest::keyClick(yubinEdit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(codec::toUtf8(yubin.text()), "５３０－０００５");
    EXPECT_EQ(press8(true, nullptr), QString());
}

// The choice list of a code with an area and a business, and the tick box.
TEST(PostalWindowMenu, TheChoiceListPutsTheBusinessAndItsName) {
    if (!test::debianDictionary())
        GTEST_SKIP() << "skkdic-extra is not installed";
    test::SampleWindow w;
    QtPlatform& platform = w.platform;
    // The dictionary is handed over before the form starts.
    w.form.setPostalDictionary(test::debianDictionary());
    ASSERT_TRUE(w.start());
    // This code stands for both an area and a business, which is what brings up the list. The old
    // name set below shows later whether the tick box replaced it.
    platform.window().control("YUBINEDIT")->setText(sj("９２０－０３８１"));
    platform.window().control("J1EDIT")->setText(sj("前の会社"));
    QStringList items;
    bool tickShown = false;
    test::onModal<QDialog>([&](QDialog* d) {
        ASSERT_EQ(d->objectName(), "postalChoice");
        auto* list = d->findChild<QListWidget*>();
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        auto* tick = d->findChild<QCheckBox*>();
        // Read before the box is ticked below: it has to start out unticked, so that the name is
        // replaced only on request.
        tickShown = tick && !tick->isChecked();
        // Row 1 is the second entry, the business. Its line reads "name（address）"; the address
        // goes to JUSYOEDIT and, with the box ticked, the name goes to J1EDIT.
        list->setCurrentRow(1);
        tick->setChecked(true);
        d->accept();
    });
    windowAction(platform.window(), WindowAction::AddressFromCode)->trigger();
    EXPECT_TRUE(tickShown);
    EXPECT_EQ(items, (QStringList{QString::fromUtf8("石川県金沢市中屋"),
                                  QString::fromUtf8("北菱電興　株式会社（石川県金沢市古府３丁目１２）")}));
    EXPECT_EQ(codec::toUtf8(platform.window().control("JUSYOEDIT")->text()), "石川県金沢市古府３丁目１２");
    EXPECT_EQ(codec::toUtf8(platform.window().control("J1EDIT")->text()), "北菱電興　株式会社");

    // The dictionary's dialog names its data.
    QString shown;
    test::onModal<QDialog>([&](QDialog* d) {
        // If the label is not found, the text stays empty and the checks below fail, while the
        // dialog is still closed.
        if (auto* label = d->findChild<QLabel*>("postalDictionaryText"))
            shown = label->text();
        d->reject();
    });
    windowAction(platform.window(), WindowAction::PostalDictionary)->trigger();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("2022年5月"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains("SKK-JISYO.zipcode")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("SKK-JISYO.office.zipcode")) << shown.toStdString();
}

} // namespace
} // namespace penko
