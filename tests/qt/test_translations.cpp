// Qt's own texts on the real window come out in Japanese once the program has
// installed Qt's translation; without the file the test says why it skips.
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "printing/print_surface.h"
#include "qt/modal.h"
#include "qt/qt_platform.h"
#include "qt/qt_translations.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using test::onModal;

// The translator is held in a variable until the test ends, so its texts stay available to every
// dialog opened here. The "(&Y)" in a button text marks its keyboard shortcut.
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
    // The call blocks until the handler above has clicked No, and that click must come back as
    // Answer::No.
    EXPECT_EQ(platform.dialogs().messageBox(sj("終了"), sj("終了しますか？"), Buttons::YesNo, Icon::Information),
              Answer::No);

    QStringList buttons;
    // The button texts are copied while the dialog is open, since its widgets cannot be counted on
    // after it closes. Rejecting it is what makes choosePrinter return false below.
    onModal<QPrintDialog>([&buttons](QPrintDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "印刷");
        for (const QPushButton* b : dialog->findChildren<QPushButton*>())
            buttons << b->text();
        dialog->reject();
    });
    EXPECT_FALSE(platform.createPrintSurface()->choosePrinter());
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("プロパティ(&R)"))) << buttons.join(' ').toStdString();
}

// What Qt's Japanese file leaves in English comes from our own translation,
// asked before it; the rest still comes from Qt's.
TEST(JapaneseQtTexts, OurTranslationFillsWhatQtsLacks) {
    const auto translator = installJapaneseQtTranslation();
    if (!translator)
        GTEST_SKIP() << "no qtbase_ja.qm";
    // A lookup matches on context, source text and disambiguation together, so the Folder row has
    // to carry the same disambiguation that Qt passes.
    const struct {
        const char *context, *source, *disambiguation, *japanese;
    } rows[] = {
        {"QPrintSettingsOutput", "Pages", nullptr, "ページ"},
        {"QPrintPropertiesWidget", "Advanced", nullptr, "詳細設定"},
        {"QAbstractFileIconProvider", "Folder", "All other platforms", "フォルダー"},
        {"QPrintDialog", "Print", nullptr, "印刷"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        // translate returns the source text when no translator knows it, so a missing entry shows
        // up here as the English word.
        EXPECT_EQ(QCoreApplication::translate(row.context, row.source, row.disambiguation).toStdString(), row.japanese);
    }
    QStringList english;
    onModal<QPrintDialog>([&english](QPrintDialog* dialog) {
        for (const QGroupBox* g : dialog->findChildren<QGroupBox*>())
            english << g->title();
        for (const QCheckBox* c : dialog->findChildren<QCheckBox*>())
            english << c->text();
        dialog->reject();
    });
    QPrinter printer;
    // exec blocks until the handler has gathered the titles and rejected the dialog, so the list
    // is complete on the next line.
    QPrintDialog(&printer).exec();
    // Keeps only texts made up entirely of Latin letters and spaces: "Print range" would stay,
    // while a text with a Japanese character, a digit or an ampersand is dropped. What remains
    // counts as untranslated.
    english = english.filter(QRegularExpression("^[A-Za-z ]+$"));
    EXPECT_TRUE(english.isEmpty()) << english.join(", ").toStdString();
}

// The file dialog in detail view: dates the Japanese way, a folder's type in
// Japanese, and every column wide enough for its texts.
TEST(JapaneseQtTexts, FileDialogColumnsFitAndReadJapanese) {
    const auto translator = installJapaneseQtTranslation();
    if (!translator)
        GTEST_SKIP() << "no qtbase_ja.qm";
    test::TempFolder folder;
    // The entries are chosen for the columns: a size small enough to be shown in bytes, a long
    // name with a larger size, and a folder, which has no size.
    folder.write("RIREKI", std::string(150, 'r'));
    folder.write("懸賞のお知らせ2026年12月号.txt", std::string(123456, 'x'));
    std::filesystem::create_directory(folder / "sub");
    QtDialogs dialogs(nullptr);
    onModal<QFileDialog>([](QFileDialog* dialog) {
        // Closed whatever the checks find, so a failure cannot leave it open.
        const std::unique_ptr<QFileDialog, void (*)(QFileDialog*)> closing(dialog, [](QFileDialog* d) { d->reject(); });
        dialog->setViewMode(QFileDialog::Detail);
        auto* tree = dialog->findChild<QTreeView*>();
        auto* files = dialog->findChild<QFileSystemModel*>();
        // A failed ASSERT leaves only this handler, not the test. The guard above then still
        // rejects the dialog, so openFile can return.
        ASSERT_TRUE(tree && files);
        const QAbstractItemModel* model = tree->model();
        const QModelIndex root = tree->rootIndex();
        // The file system model lists the folder in the background, so the rows arrive later.
        // qWait keeps the event loop running meanwhile, for at most 5 seconds, until all three
        // entries are there.
        for (int waited = 0; model->rowCount(root) < 3 && waited < 5000; waited += 50)
            QTest::qWait(50);
        ASSERT_EQ(model->rowCount(root), 3);
        QTest::qWait(300); // sizes and types come in after the names
        for (int r = 0; r < model->rowCount(root); ++r) {
            for (int c = 0; c < tree->header()->count(); ++c) {
                const QModelIndex i = model->index(r, c, root);
                const QString text = i.data().toString();
                SCOPED_TRACE(text.toStdString());
                // QTreeView makes sizeHintForColumn protected, while its base class has it public.
                // The cast makes the call possible, and being virtual it still runs the tree's own
                // version.
                EXPECT_LE(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c), tree->columnWidth(c));
                // Column 3 is the date of change. The pattern wants a form such as "2026/12/01 ",
                // with the space that separates the time.
                if (c == 3) {
                    EXPECT_TRUE(text.contains(QRegularExpression("^\\d{4}/\\d{2}/\\d{2} "))) << text.toStdString();
                }
                if (c == 1 && text.startsWith("150")) {
                    EXPECT_EQ(text.toStdString(), "150 バイト");
                }
                // The folder is recognised by its empty size column, so the check does not depend
                // on how the rows are sorted.
                if (c == 2 && i.siblingAtColumn(1).data().toString().isEmpty()) {
                    EXPECT_EQ(text.toStdString(), "フォルダー");
                }
            }
        }
    });
    // The path names a file, and the dialog opens on the folder that holds it, which gives the
    // three rows counted above. Rejecting the dialog has to come back as ESC rather than as a
    // path.
    EXPECT_EQ(dialogs.openFile("t", sj("すべてのファイル(*.*)"), (folder.path() / "RIREKI").string()),
              std::string(ESC));
}

} // namespace
} // namespace penko
