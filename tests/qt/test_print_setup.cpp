// The print setup kept from one print to the next: the page proposed for a
// printer's first use, what the user chose under Properties, Print to File
// with its file name, and what really reaches the job.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "print_pdf_reader.h"
#include "printing/side_lines.h"
#include "private_cups.h"
#include "profile/profile.h"
#include "qt/modal.h"
#include "qt/qt_card_menu.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_setup.h"
#include "sample_window.h"
#include "shell/main_form.h"

namespace penko {
namespace {

using test::PrivateCups;
using test::runTool;

// The first page's size in points, as pdfinfo reads it.
QSizeF pdfPageSize(const QString& pdf) {
    const QString out = runTool("pdfinfo", {pdf}, QProcessEnvironment::systemEnvironment()).out;
    const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

void expectSize(const QSizeF& got, const QSizeF& want) {
    EXPECT_NEAR(got.width(), want.width(), 1.0) << "width";
    EXPECT_NEAR(got.height(), want.height(), 1.0) << "height";
}

const QSizeF kPostcardPt(284, 419);
const QSizeF kA4Pt(595, 842);

PrintSide oneLine() {
    PrintSide side;
    side.initialFontSize = 12;
    side.steps.push_back(PrintStep::line({"PENKO"}));
    return side;
}

// In the open print dialog: opens Properties, checks the page it proposes,
// picks another page and orientation there and confirms.
void choosePageUnderProperties(QPrintDialog* d, const QString& proposed, const QString& chosen, bool landscape) {
    auto* watch = new QTimer(d);
    QObject::connect(watch, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->inherits("QPrintPropertiesDialog"))
            return;
        watch->stop();
        auto* sizes = modal->findChild<QComboBox*>("pageSizeCombo");
        ASSERT_NE(sizes, nullptr);
        EXPECT_EQ(sizes->currentText(), proposed);
        sizes->setCurrentIndex(sizes->findText(chosen));
        modal->findChild<QRadioButton*>(landscape ? "landscape" : "portrait")->click();
        static_cast<QDialog*>(modal)->accept();
    });
    watch->start(10);
    QTest::mouseClick(d->findChild<QPushButton*>("properties"), Qt::LeftButton);
}

void clearSettings() {
    QSettings s("PENKO", "penko");
    s.clear();
    s.sync();
}

TEST(PrintSetup, PrintToFileStartsAsPostcardThenKeepsTheFileAndThePageChosen) {
    clearSettings();
    test::TempFolder folder;
    const QString pdf = QString::fromStdString((folder / "card.pdf").string());
    QWidget owner;
    auto printOnce = [&](const std::function<void(QPrintDialog*)>& inDialog) {
        test::onModal<QPrintDialog>([&](QPrintDialog* d) {
            inDialog(d);
            d->accept();
        });
        auto surface = makeQtPrintSurface(&owner);
        ASSERT_TRUE(surface->choosePrinter());
        printSide(*surface, oneLine());
    };

    printOnce([&](QPrintDialog* d) {
        auto* printers = d->findChild<QComboBox*>("printers");
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        d->findChild<QLineEdit*>("filename")->setText(pdf);
    });
    expectSize(pdfPageSize(pdf), kPostcardPt);

    // The next print starts on the same file; the user picks A5 landscape.
    QFile::remove(pdf);
    printOnce([&](QPrintDialog* d) {
        auto* printers = d->findChild<QComboBox*>("printers");
        EXPECT_EQ(printers->currentIndex(), printers->count() - 1);
        EXPECT_EQ(d->findChild<QLineEdit*>("filename")->text(), pdf);
        choosePageUnderProperties(d, QPageSize(QPageSize::Postcard).name(), QPageSize(QPageSize::A5).name(), true);
    });
    expectSize(pdfPageSize(pdf), QSizeF(595, 420));

    // Kept for the print after, and written where the next run reads it.
    QFile::remove(pdf);
    printOnce([](QPrintDialog*) {});
    expectSize(pdfPageSize(pdf), QSizeF(595, 420));
    QSettings s("PENKO", "penko");
    s.sync();
    EXPECT_TRUE(QFile::exists(s.fileName())) << s.fileName().toStdString();
    EXPECT_FALSE(s.fileName().startsWith(QDir::homePath() + "/.config")) << "tests must not write the user's settings";
}

TEST(PrintSetup, PostcardIsProposedOnlyWhereTheQueueOffersIt) {
    PENKO_START_PRIVATE_CUPS(cups);
    ASSERT_EQ(cups.addQueue(test::kCardQueue, cups.postcardPpd()), "");
    ASSERT_EQ(cups.admin("lpadmin", {"-d", test::kCardQueue}).exitCode, 0);

    const test::ToolRun child = cups.runChild("PrintSetupChild.*");
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString();
    ASSERT_TRUE(child.out.contains("[  PASSED  ] 1 test")) << child.out.toStdString();

    const auto card = cups.waitForJobs(3, {"completed"}, test::kCardQueue);
    const auto plain = cups.waitForJobs(1, {"completed"}, test::kCupsQueue);
    ASSERT_EQ(card.size(), 3u) << cups.errorLog().toStdString();
    ASSERT_EQ(plain.size(), 1u) << cups.errorLog().toStdString();
    // First use: the postcard; then A4 chosen under Properties, and kept.
    const QSizeF want[] = {kPostcardPt, kA4Pt, kA4Pt};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectSize(pdfPageSize(cups.spoolFile(card[i][0])), want[i]);
    }
    // A queue without postcard media keeps its own default.
    expectSize(pdfPageSize(cups.spoolFile(plain[0][0])), kA4Pt);
    cups.stop();
}

TEST(PrintSetupChild, FourPrints) {
    if (!qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
        GTEST_SKIP() << "run by PrintSetup.PostcardIsProposedOnlyWhereTheQueueOffersIt";
    clearSettings();
    QWidget owner;
    const QString postcard = QPageSize(QPageSize::Postcard).name(), a4 = QPageSize(QPageSize::A4).name();
    const std::function<void(QPrintDialog*)> steps[] = {
        [](QPrintDialog* d) { EXPECT_EQ(d->printer()->printerName(), test::kCardQueue); },
        [&](QPrintDialog* d) { choosePageUnderProperties(d, postcard, a4, false); },
        [](QPrintDialog*) {},
        [](QPrintDialog* d) {
            auto* printers = d->findChild<QComboBox*>("printers");
            printers->setCurrentIndex(printers->findText(test::kCupsQueue));
        },
    };
    for (const auto& step : steps) {
        test::onModal<QPrintDialog>([&](QPrintDialog* d) {
            step(d);
            d->accept();
        });
        auto surface = makeQtPrintSurface(&owner);
        ASSERT_TRUE(surface->choosePrinter());
        printSide(*surface, oneLine());
    }
}

// Margins set for Print to File under Properties stay with its page, and
// the preview lays the side out on them: each printed word starts at a
// preview cell, within 0.1 mm.
TEST(PrintSetup, PdfMarginsChosenUnderPropertiesAreKeptAndPreviewed) {
    test::TempFolder folder;
    const QString pdf = QString::fromStdString((folder / "card.pdf").string());
    for (const double mm : {0.0, 8.0}) {
        SCOPED_TRACE(mm);
        clearSettings();
        QWidget owner;
        test::onModal<QPrintDialog>([&](QPrintDialog* d) {
            auto* printers = d->findChild<QComboBox*>("printers");
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
            d->findChild<QLineEdit*>("filename")->setText(pdf);
            auto* watch = new QTimer(d);
            QObject::connect(watch, &QTimer::timeout, [=] {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal == nullptr || !modal->inherits("QPrintPropertiesDialog"))
                    return;
                watch->stop();
                auto* units = modal->findChild<QComboBox*>("unitCombo");
                ASSERT_NE(units, nullptr);
                units->setCurrentIndex(units->findData(QVariant::fromValue(QPageLayout::Millimeter)));
                for (const char* name : {"topMargin", "bottomMargin", "leftMargin", "rightMargin"}) {
                    auto* box = modal->findChild<QDoubleSpinBox*>(name);
                    ASSERT_NE(box, nullptr) << name;
                    box->setValue(mm);
                }
                static_cast<QDialog*>(modal)->accept();
            });
            watch->start(10);
            QTest::mouseClick(d->findChild<QPushButton*>("properties"), Qt::LeftButton);
            d->accept();
        });
        auto surface = makeQtPrintSurface(&owner);
        ASSERT_TRUE(surface->choosePrinter());
        printSide(*surface, oneLine());
        const PrintSetup kept = rememberedPrintSetup();
        EXPECT_TRUE(kept.printer.toFile);
        EXPECT_EQ(kept.fileName, pdf);
        EXPECT_TRUE(kept.postcard());
        for (const double m :
             {kept.marginsMm().left(), kept.marginsMm().top(), kept.marginsMm().right(), kept.marginsMm().bottom()})
            EXPECT_NEAR(m, mm, 0.01);

        // The address side, previewed and then printed by its button.
        test::DialogAcceptingPlatform platform;
        MainForm form(platform, folder.path());
        size_t items = 0;
        form.PROFILE_REC = readProfileItems(test::exampleFile("p.CFG"), items);
        platform.get("YUBINEDIT").setText(sj("１０２－８５７８"));
        platform.get("JUSYOEDIT").setText(sj("東京都千代田区飯田橋９－９－９"));
        platform.get("J1EDIT").setText(sj("ペンコ出版株式会社"));
        const auto picture = composeCardPicture(form, CardSide::Address);
        ASSERT_TRUE(picture);
        // Qt prints from whole points: 8 mm is 23 pt.
        const double origin = std::round(mm * 72 / 25.4) * 25.4 / 72;
        EXPECT_NEAR(picture->origin.x, origin, 1e-6);
        EXPECT_NEAR(picture->origin.y, origin, 1e-6);
        QFile::remove(pdf);
        form.runEvent("BUTTON8_ON");
        const auto pages = test::readPdfWords(pdf);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_FALSE(pages[0].words.empty());
        constexpr double kMm = 72.0 / 25.4;
        for (const auto& word : pages[0].words) {
            SCOPED_TRACE(word.text.toStdString());
            const double x = word.xMin / kMm, y = word.yMin / kMm;
            const bool found = std::any_of(picture->cells.begin(), picture->cells.end(), [&](const PlacedCell& c) {
                return std::abs(picture->origin.x + twipsToMm(c.left) - x) < 0.1 &&
                       std::abs(picture->origin.y + twipsToMm(c.top) - y) < 0.1;
            });
            EXPECT_TRUE(found) << "no preview cell at " << x << ", " << y << " mm";
        }
    }
}

// With a CUPS queue present, Qt's dialog is built onto the default queue
// even for a printer set to Print to File, and shows the file name greyed
// out; every print after one to a file must still open on that file.
TEST(PrintSetup, PrintToFileComesBackBesideACupsQueue) {
    PENKO_START_PRIVATE_CUPS(cups);
    const test::ToolRun child = cups.runChild("PrintSetupFileChild.*");
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString();
    ASSERT_TRUE(child.out.contains("[  PASSED  ] 1 test")) << child.out.toStdString();
    // Nothing went to the queue the dialog would have fallen back to.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(cups.jobs().empty());
}

TEST(PrintSetupFileChild, BothSidesAndATestSheetToTheFile) {
    if (!qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
        GTEST_SKIP() << "run by PrintSetup.PrintToFileComesBackBesideACupsQueue";
    clearSettings();
    test::SampleWindow w;
    QtPlatform& platform = w.platform;
    test::TempFolder& folder = w.folder;
    ASSERT_TRUE(w.start());
    platform.window().control("J1EDIT")->setText(sj("ペンコ出版株式会社"));
    platform.window().control("EDIT8")->setText(sj("ひまわり"));
    const QString pdf = QString::fromStdString((folder / "card.pdf").string());

    test::onModal<QPrintDialog>([&](QPrintDialog* d) {
        auto* printers = d->findChild<QComboBox*>("printers");
        EXPECT_EQ(printers->currentText(), test::kCupsQueue) << "the first print starts on the default queue";
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        d->findChild<QLineEdit*>("filename")->setText(pdf);
        d->accept();
    });
    w.press("BUTTON8");
    ASSERT_TRUE(QFile::exists(pdf));

    const std::function<void()> next[] = {
        [&] { w.press("BUTTON9"); },
        [&] { findCardMenu(platform.window())->testSheet(CardSide::Address); },
        [&] { w.press("BUTTON8"); },
    };
    for (size_t i = 0; i < std::size(next); ++i) {
        SCOPED_TRACE(i);
        QFile::remove(pdf);
        test::onModal<QPrintDialog>([&](QPrintDialog* d) {
            auto* printers = d->findChild<QComboBox*>("printers");
            auto* file = d->findChild<QLineEdit*>("filename");
            EXPECT_EQ(printers->currentIndex(), printers->count() - 1) << printers->currentText().toStdString();
            EXPECT_EQ(file->text(), pdf);
            EXPECT_TRUE(file->isEnabled()) << "the file name is not greyed out";
            d->accept();
        });
        next[i]();
        EXPECT_TRUE(QFile::exists(pdf));
        expectSize(pdfPageSize(pdf), kPostcardPt);
    }
}

// The installed program after a restart, beside a CUPS queue, on a display
// of its own: the last print went to a file, so 表印字, the test sheet and
// 裏印字 each open on Print to File with that file, and Return prints there.
TEST(PrintSetup, TheProgramComesBackToTheFileAfterARestart) {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool"})
        if (!QFileInfo(tool).isExecutable())
            GTEST_SKIP() << tool << " is missing";
    PENKO_START_PRIVATE_CUPS(cups);
    test::TempFolder folder;
    folder.write("p.CFG", test::exampleFile("p.CFG"));
    const QString pdf = QString::fromStdString((folder / "card.pdf").string());
    // What an earlier run left: its last print went to card.pdf.
    QTemporaryDir config;
    QDir(config.path()).mkpath("PENKO");
    {
        QFile conf(config.filePath("PENKO/penko.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[last]\ntoFile=true\nfileName=" + pdf.toUtf8() + "\n");
    }

    QProcess xvfb;
    xvfb.start("/usr/bin/Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.waitForReadyRead(10000)) << "Xvfb did not start";
    const QString display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();
    QProcessEnvironment env = cups.env();
    env.insert("DISPLAY", display);
    env.insert("XDG_CONFIG_HOME", config.path());
    env.remove("QT_QPA_PLATFORM");
    auto xdotool = [&](const QStringList& args) { return runTool("/usr/bin/xdotool", args, env, 10000); };
    // The first window with exactly that title, once it is mapped.
    auto findWindow = [&](const QString& title) {
        const QString id =
            xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).out.section('\n', 0, 0).trimmed();
        return id.toULongLong() > 0 ? id : QString();
    };
    auto waitWindow = [&](const QString& title) {
        QString id;
        for (int i = 0; i < 100 && (id = findWindow(title)).isEmpty(); ++i)
            QTest::qWait(100);
        return id;
    };
    auto waitFile = [&] {
        for (int i = 0; i < 100 && !QFile::exists(pdf); ++i)
            QTest::qWait(100);
        QTest::qWait(200); // written whole
        return QFile::exists(pdf);
    };

    QProcess penko;
    penko.setProcessEnvironment(env);
    penko.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    penko.start(PENKO_BINARY, {});
    const QString window = waitWindow(QString::fromUtf8("懸賞応募葉書自動印刷.*"));
    ASSERT_FALSE(window.isEmpty()) << "no window on " << display.toStdString();
    // The two print buttons, from the form's layout: the form is the window's
    // lowest 497 pixels, below whatever menu bar stands above it.
    const auto size = QRegularExpression(R"(Geometry: (\d+)x(\d+))").match(xdotool({"getwindowgeometry", window}).out);
    ASSERT_TRUE(size.hasMatch());
    const int top = size.captured(2).toInt() - 497;
    const QString y8 = QString::number(top + 384), y9 = QString::number(top + 416);
    const struct {
        const char* what;
        QStringList press;
        const char* text; // a word the page prints
    } steps[] = {
        {"表印字", {"mousemove", "--window", window, "548", y8, "click", "1"}, "御中"},
        {"test sheet",
         {"mousemove", "--window", window, "548", y8, "click", "3", "sleep", "0.5", "key", "Down", "Down", "Return"},
         "位置合わせ用"},
        {"裏印字", {"mousemove", "--window", window, "548", y9, "click", "1"}, "山田"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QFile::remove(pdf);
        xdotool(step.press);
        const QString dialog = waitWindow(QString::fromUtf8("印刷"));
        ASSERT_FALSE(dialog.isEmpty()) << "no print dialog";
        // Typed as a user would, into the dialog given the focus (keys sent
        // to a window directly can leave the next dialog's Return pressed).
        xdotool({"windowfocus", "--sync", dialog, "key", "Return"});
        ASSERT_TRUE(waitFile()) << "Return did not print to " << pdf.toStdString();
        for (int i = 0; i < 50 && !findWindow(QString::fromUtf8("印刷")).isEmpty(); ++i)
            QTest::qWait(100);
        const auto pages = test::readPdfWords(pdf);
        ASSERT_EQ(pages.size(), 1u);
        bool found = false;
        for (const auto& w : pages[0].words)
            found = found || w.text.contains(QString::fromUtf8(step.text));
        EXPECT_TRUE(found) << step.text;
    }
    penko.kill();
    penko.waitForFinished();
    xvfb.terminate();
    xvfb.waitForFinished();
    EXPECT_TRUE(cups.jobs().empty()) << "a print went to the default queue";
}

} // namespace
} // namespace penko
