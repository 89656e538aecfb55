// "位置の自動調整…" on the real window: the proposal shown, an offset typed
// in, "適用" writing p.CFG and the profile read again; a refused profile
// opens no dialog.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "../printing/ipagothic_measures.h"
#include "common/codec.h"
#include "printing/card_fit.h"
#include "profile/profile_writer.h"
#include "qt/modal.h"
#include "qt/qt_card_fit.h"
#include "qt/qt_card_menu.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_platform.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using test::onModal;

std::string example(const char* name) {
    std::ifstream in(std::string(PENKO_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
        folder.write("p.CFG", example("p.CFG"));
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
        EXPECT_EQ(d->table()->item(0, 0)->text(), QStringLiteral("FONT_TOP"));
        EXPECT_EQ(d->table()->item(2, 2)->text(), QStringLiteral("10")); // FONT_ZIP as p.CFG holds it
        const CardFit unshifted = d->fit();
        // A print found 1.5 mm right of where it belongs moves the digits left.
        d->rightField()->setValue(1.5);
        EXPECT_NE(d->fit().proposed, unshifted.proposed);
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(d->table()->item(row, 3)->text().toInt(),
                      fieldValues(d->fit().proposed)[static_cast<size_t>(row)]);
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

    // Opened again with the same offset, nothing is left to change.
    onModal<CardFitDialog>([&](CardFitDialog* d) {
        d->rightField()->setValue(1.5);
        EXPECT_TRUE(d->fit().changes.empty());
        EXPECT_FALSE(d->applyButton()->isEnabled());
        d->reject();
    });
    open();
}

TEST_F(CardFitWindow, CloseWritesNothingAndARefusedProfileOpensNoDialog) {
    const std::string before = folder.read("p.CFG");
    onModal<CardFitDialog>([&](CardFitDialog* d) {
        d->rightField()->setValue(-2.0);
        QTest::keyClick(d, Qt::Key_Escape);
    });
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
        d->rightField()->setValue(1.5);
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
    const QString place = QString::fromUtf8("場所: FIT: ") + QString::fromStdString((folder / "p.CFG").string());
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
            d->rightField()->setValue(0.5); // a new fit draws a new card in place of the old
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
            ASSERT_EQ(menu->actions().size(), 3);
            EXPECT_TRUE(menu->actions()[2]->isEnabled());
            menu->setActiveAction(menu->actions()[2]);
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
