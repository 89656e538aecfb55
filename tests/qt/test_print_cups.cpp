// Both print buttons and a test sheet of the real window through a private
// CUPS spooler with a cups-pdf queue that offers the postcard: three jobs
// named "PENKO", one postcard page each.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "private_cups.h"
#include "qt/modal.h"
#include "qt/qt_card_menu.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_setup.h"
#include "qt/qt_printer_offset.h"
#include "sample_window.h"
#include "shell/main_form.h"

namespace penko {
namespace {

using test::kCardQueue;
using test::PrivateCups;
using test::runTool;
using test::ToolRun;

TEST(PrintCups, BothSidesArriveAsOnePagePenkoJobs) {
    PENKO_START_PRIVATE_CUPS(cups);
    ASSERT_EQ(cups.addQueue(kCardQueue, cups.postcardPpd()), "");
    ASSERT_EQ(cups.admin("lpadmin", {"-d", kCardQueue}).exitCode, 0);

    const ToolRun child = cups.runChild("PrintCupsChild.*");
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString();
    ASSERT_TRUE(child.out.contains("[  PASSED  ] 1 test")) << child.out.toStdString();

    const std::vector<QStringList> jobs =
        cups.waitForJobs(3, {"completed", "aborted", "canceled", "stopped", "held"}, kCardQueue);
    ASSERT_EQ(jobs.size(), 3u) << cups.errorLog().toStdString();
    for (const QStringList& job : jobs) {
        SCOPED_TRACE(job.join(',').toStdString());
        std::printf("job %s\n", qPrintable(job.join(',')));
        ASSERT_EQ(job.size(), 3);
        EXPECT_EQ(job[1], "PENKO");
        EXPECT_EQ(job[2], "completed") << cups.errorLog().toStdString();
        // The spool copy is Qt's own PDF, byte for byte.
        const ToolRun info = runTool("pdfinfo", {cups.spoolFile(job[0])}, QProcessEnvironment::systemEnvironment());
        EXPECT_TRUE(info.out.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(QRegularExpression("Title:\\s+PENKO\\n"))) << info.out.toStdString();
        // The first print is the queue's first use, so the postcard is
        // proposed; the second, of the other side, and the sheet keep it.
        const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info.out);
        ASSERT_TRUE(size.hasMatch()) << info.out.toStdString();
        EXPECT_NEAR(size.captured(1).toDouble(), 284, 1.0);
        EXPECT_NEAR(size.captured(2).toDouble(), 419, 1.0);
    }
    cups.stop();
}

// Runs in the child: presses 表印字 and 裏印字 on the real window, then
// prints the address side's test sheet from the right-button menu; each
// print dialog is accepted as it opens, on the spooler's default queue.
TEST(PrintCupsChild, PressBothPrintButtons) {
    if (!qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
        GTEST_SKIP() << "run by PrintCups.BothSidesArriveAsOnePagePenkoJobs";
    QSettings("PENKO", "penko").clear();
    test::SampleWindow w;
    QtPlatform& platform = w.platform;
    test::TempFolder& folder = w.folder;
    ASSERT_TRUE(w.start());
    platform.window().control("YUBINEDIT")->setText(sj("１０２－８５７８"));
    platform.window().control("JUSYOEDIT")->setText(sj("東京都千代田区飯田橋９－９－９"));
    platform.window().control("J1EDIT")->setText(sj("ペンコ出版株式会社"));
    platform.window().control("EDIT8")->setText(sj("ひまわり"));

    for (const char* button : {"BUTTON8", "BUTTON9"}) {
        SCOPED_TRACE(button);
        QString chosen;
        test::onModal<QPrintDialog>([&](QPrintDialog* d) {
            chosen = d->printer()->printerName();
            d->accept();
        });
        w.press(button);
        EXPECT_EQ(chosen, kCardQueue);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The sheet is the last print, like a side: with the last card sent to a
    // file and the sheet to the queue, プリンターのずれ… opens on the queue.
    {
        QSettings s("PENKO", "penko");
        s.setValue("last/toFile", true);
        s.setValue("last/fileName", QString::fromStdString((folder / "card.pdf").string()));
    }
    ASSERT_TRUE(rememberedPrintSetup().printer.toFile);
    test::onModal<QPrintDialog>([](QPrintDialog* d) {
        auto* printers = d->findChild<QComboBox*>("printers");
        printers->setCurrentIndex(printers->findText(kCardQueue));
        d->accept();
    });
    findCardMenu(platform.window())->testSheet(CardSide::Address);
    EXPECT_EQ(rememberedPrintSetup().printer, (PrinterId{false, kCardQueue}));

    // The record follows the job, in the background.
    platform.finishPrints();
    const Date today = platform.today();
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d,", today.year % 100, today.month, today.day);
    EXPECT_EQ(folder.read("RIREKI").substr(0, 9), date);
}

} // namespace
} // namespace penko
