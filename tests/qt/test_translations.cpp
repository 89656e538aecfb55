// Qt's own texts on the real window come out in Japanese once the program has
// installed Qt's translation; without the file the test says why it skips.
#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "printing/print_surface.h"
#include "qt/modal.h"
#include "qt/qt_platform.h"
#include "qt/qt_translations.h"

namespace penko {
namespace {

using test::onModal;

TEST(JapaneseQtTexts, MessageBoxButtonsAndPrintDialogOfTheRealWindow) {
    const auto translator = installJapaneseQtTranslation();
    if (!translator)
        GTEST_SKIP() << "no qtbase_ja.qm in " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
                     << " (Debian package qt6-translations-l10n)";
    QtPlatform platform;
    platform.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&platform.window()));

    onModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->button(QMessageBox::Yes)->text().toStdString(), "はい(&Y)");
        EXPECT_EQ(box->button(QMessageBox::No)->text().toStdString(), "いいえ(&N)");
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    EXPECT_EQ(platform.dialogs().messageBox(sj("終了"), sj("終了しますか？"), Buttons::YesNo, Icon::Information),
              Answer::No);

    QStringList buttons;
    onModal<QPrintDialog>([&buttons](QPrintDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "印刷");
        for (const QPushButton* b : dialog->findChildren<QPushButton*>())
            buttons << b->text();
        dialog->reject();
    });
    EXPECT_FALSE(platform.createPrintSurface()->choosePrinter());
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("プロパティ(&R)"))) << buttons.join(' ').toStdString();
}

} // namespace
} // namespace penko
