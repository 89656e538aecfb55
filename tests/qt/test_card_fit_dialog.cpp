// "位置の自動調整…" on the real window: the proposal shown, an offset typed
// in, "適用" writing p.CFG and the profile read again; a refused profile
// opens no dialog.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "../printing/ipagothic_ink.h"
#include "common/codec.h"
#include "printing/card_fit.h"
#include "profile/profile_writer.h"
#include "qt/modal.h"
#include "qt/qt_card_fit.h"
#include "qt/qt_card_menu.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_target.h"
#include "qt/qt_printer_offset.h"
#include "qt/sample_window.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using test::onModal;

using test::exampleFile;

// The digits' ink the core's tests use is what Qt reads from the face now,
// at every size the fit tries.
TEST(CardFitQt, PrintFontInkIsTheTestTable) {
    const GlyphInkFn ink = printFontInk();
    for (int points : {8, 10, 11, 14, 37}) {
        for (int d = 0; d < 10; ++d) {
            std::string digit = sj("０");
            digit[1] = static_cast<char>(digit[1] + d);
            SCOPED_TRACE(testing::Message() << points << " pt, digit " << d);
            const auto qt = ink(digit, points), table = test::ipaGothicInk(digit, points);
            ASSERT_TRUE(qt && table);
            EXPECT_NEAR(qt->left, table->left, 0.02);     // FreeType keeps 1/64 of a pixel
            EXPECT_NEAR(qt->top, table->top, 0.02);       // FreeType keeps 1/64 of a pixel
            EXPECT_NEAR(qt->right, table->right, 0.02);   // FreeType keeps 1/64 of a pixel
            EXPECT_NEAR(qt->bottom, table->bottom, 0.02); // FreeType keeps 1/64 of a pixel
        }
    }
    EXPECT_FALSE(ink(sj("　"), 10)) << "a blank leaves no ink";
    EXPECT_FALSE(ink(" ", 10));
    const auto kanji = ink(sj("東"), 10);
    ASSERT_TRUE(kanji);
    EXPECT_GT(kanji->left, 0);
    EXPECT_LT(kanji->right, 200);
}

// The table the core's tests use is what Qt measures now.
TEST(CardFitQt, PrintFontMeasuresAreTheTestTable) {
    const FontMeasureFn measure = printFontMeasures();
    for (int points : {1, 7, 10, 14, 16, 37, 120}) {
        SCOPED_TRACE(points);
        const FontMeasures qt = measure(points), table = test::ipaGothicMeasures(points);
        EXPECT_NEAR(qt.ascent, table.ascent, 1e-4);
        EXPECT_NEAR(qt.lineHeight, table.lineHeight, 1e-4);
        EXPECT_NEAR(qt.advance, table.advance, 1e-4);
    }
}

class CardFitWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings("PENKO", "penko").clear();
        // The example fits Print to File's page unchanged; a spacing off by
        // four gives the fit something to do.
        std::string profile = exampleFile("p.CFG");
        profile.replace(profile.find("\r\n24\r\n"), 6, "\r\n20\r\n"); // ZIP_INDENT
        folder.write("p.CFG", profile);
        form = std::make_unique<MainForm>(platform, folder.path());
        platform.bind(*form);
        platform.window().show();
        platform.runEvent("MAINFORM_START");
        ASSERT_FALSE(platform.exitCode());
    }
    void open() { showCardFitDialog(&platform.window(), *form, platform.dialogs()); }

    test::TempFolder folder;
    QtPlatform platform;
    std::unique_ptr<MainForm> form;
};

TEST_F(CardFitWindow, ApplyWritesTheProposalAndTheProfileIsReadAgain) {
    const std::string before = folder.read("p.CFG");
    CardFit shown;
    QString infoText;
    onModal<CardFitDialog>([&](CardFitDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("位置の自動調整"));
        ASSERT_EQ(d->table()->rowCount(), 10);
        EXPECT_EQ(d->table()->item(0, 0)->text(),
                  QString::fromUtf8("表：郵便番号より上の余白の文字の大きさ（ポイント）"));
        EXPECT_EQ(d->table()->item(0, 1)->text(), QStringLiteral("FONT_TOP"));
        EXPECT_EQ(d->table()->item(3, 2)->text(), QStringLiteral("20")); // ZIP_INDENT as p.CFG holds it
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(d->table()->item(row, 3)->text().toInt(),
                      fieldValues(d->fit().proposed)[static_cast<size_t>(row)]);
        EXPECT_EQ(d->fit().changes.size(), 1u) << "one spacing was off, one line changes";
        EXPECT_TRUE(d->fit().after.inside());
        shown = d->fit();
        ASSERT_TRUE(d->applyButton()->isEnabled());
        onModal<QMessageBox>([&](QMessageBox* box) {
            infoText = box->text();
            box->accept();
        });
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
    });
    open();
    EXPECT_TRUE(infoText.contains(QStringLiteral("p.CFG.bak"))) << infoText.toStdString();
    EXPECT_EQ(folder.read("p.CFG.bak"), before);
    EXPECT_EQ(folder.read("p.CFG"), patchProfileItems(before, shown.changes));
    EXPECT_EQ(form->PROFILE_REC.bytes(), shown.fitted.bytes());

    // Opened again, nothing is left to change, and it says so.
    onModal<CardFitDialog>([&](CardFitDialog* d) {
        EXPECT_TRUE(d->fit().changes.empty());
        EXPECT_TRUE(d->checksText().startsWith(QString::fromUtf8("調整の必要はありません")))
            << d->checksText().toStdString();
        EXPECT_FALSE(d->applyButton()->isEnabled());
        d->reject();
    });
    open();
}

// The fit keeps no offset of its own: it shows the printer's, and its button
// opens "プリンターのずれ"; the proposal does not jump with the offset, since
// the print is moved back by it.
TEST_F(CardFitWindow, TheOffsetIsThePrintersAndItsButtonOpensItsDialog) {
    onModal<CardFitDialog>([&](CardFitDialog* d) {
        auto* shown = d->findChild<QLabel*>(QStringLiteral("printerOffset"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), QString::fromUtf8("プリンターのずれ: 右へ 0.0 mm、下へ 0.0 mm"));
        const CardFit unshifted = d->fit();
        onModal<PrinterOffsetDialog>([](PrinterOffsetDialog* o) {
            EXPECT_EQ(o->windowTitle(), QString::fromUtf8("プリンターのずれ"));
            o->rightField()->setValue(2.0);
            o->downField()->setValue(1.0);
            QTest::keyClick(o, Qt::Key_Return);
        });
        QTest::mouseClick(d->offsetButton(), Qt::LeftButton);
        EXPECT_EQ(shown->text(), QString::fromUtf8("プリンターのずれ: 右へ 2.0 mm、下へ 1.0 mm"));
        EXPECT_EQ(d->fit().proposed, unshifted.proposed);
        d->reject();
    });
    open();
    EXPECT_EQ(Settings().offset(rememberedPrintSetup().printer), (PointMm{2.0, 1.0}));
}

TEST_F(CardFitWindow, CloseWritesNothingAndARefusedProfileOpensNoDialog) {
    const std::string before = folder.read("p.CFG");
    onModal<CardFitDialog>([&](CardFitDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    open();
    EXPECT_EQ(folder.read("p.CFG"), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "p.CFG.bak"));

    // FONT_ADDR (line 13) is not the fit's to change: refused as the print refuses it.
    std::string spoiled = before;
    spoiled.replace(spoiled.find("\r\n11\r\n"), 6, "\r\n0\r\n");
    folder.write("p.CFG", spoiled);
    platform.runEvent("MAINFORM_START");
    QString refusal;
    onModal<QMessageBox>([&](QMessageBox* box) {
        refusal = box->text();
        box->accept();
    });
    open();
    EXPECT_TRUE(refusal.contains(QStringLiteral("FONT_ADDR"))) << refusal.toStdString();
}

// A p.CFG that can no longer be written is reported with a readable place,
// and the dialog stays open so the proposal is not lost.
TEST_F(CardFitWindow, FailedApplyIsReportedReadablyAndKeepsTheDialog) {
    QString report;
    bool stillOpen = false;
    onModal<CardFitDialog>([&](CardFitDialog* d) {
        std::filesystem::remove(folder / "p.CFG");
        std::filesystem::create_directory(folder / "p.CFG");
        onModal<QMessageBox>([&](QMessageBox* box) {
            report = box->text();
            box->accept();
        });
        QTest::mouseClick(d->applyButton(), Qt::LeftButton);
        stillOpen = d->isVisible();
        d->reject();
    });
    open();
    EXPECT_TRUE(stillOpen);
    const QString place = QString::fromUtf8("場所: 位置の自動調整（") +
                          QString::fromStdString((folder / "p.CFG").string()) + QString::fromUtf8("）");
    EXPECT_TRUE(report.contains(place)) << report.toStdString();
}

// The third item of either print button's menu opens the dialog, with the
// card drawn as the proposal would print it.
TEST_F(CardFitWindow, TheCardMenuOpensTheDialogWithItsPreview) {
    installCardFit(*findCardMenu(platform.window()), platform, *form);
    for (const char* name : {"BUTTON8", "BUTTON9"}) {
        SCOPED_TRACE(name);
        bool opened = false;
        onModal<CardFitDialog>([&](CardFitDialog* d) {
            opened = true;
            auto* preview = d->findChild<CardView*>(QStringLiteral("fitPreview"));
            EXPECT_TRUE(preview && preview->isVisible());
            // A new fit (after プリンターのずれ) draws a new card in place of the old.
            onModal<PrinterOffsetDialog>([](PrinterOffsetDialog* o) {
                o->rightField()->setValue(0.5);
                o->accept();
            });
            QTest::mouseClick(d->offsetButton(), Qt::LeftButton);
            const auto views = d->findChildren<CardView*>(QStringLiteral("fitPreview"));
            ASSERT_EQ(views.size(), 1);
            EXPECT_TRUE(views[0]->isVisible());
            d->reject();
        });
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, qApp, [timer] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            timer->deleteLater();
            timer->stop();
            ASSERT_EQ(menu->actions().size(), 5);
            EXPECT_TRUE(menu->actions()[3]->isEnabled());
            menu->setActiveAction(menu->actions()[3]);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        timer->start(10);
        QWidget* button = platform.window().widget(name);
        const QPoint at = button->rect().center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &e);
        EXPECT_TRUE(opened);
    }
}

} // namespace
} // namespace penko
