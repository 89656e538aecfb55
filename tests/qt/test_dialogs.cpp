#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "qt/modal.h"
#include "qt/qt_dialogs.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using test::type;

using test::onModal;

class Dialog : public ::testing::Test {
protected:
    QWidget owner;
    QtDialogs dialogs{&owner};
};

TEST_F(Dialog, MessageBoxShowsCaptionTextIconAndAnswers) {
    struct Case {
        Buttons buttons; Icon icon; QMessageBox::StandardButton press; Answer answer; QMessageBox::Icon shown;
        QMessageBox::StandardButton defaultButton;
    };
    const Case cases[] = {
        {Buttons::YesNo, Icon::Information, QMessageBox::Yes, Answer::Yes, QMessageBox::Information, QMessageBox::Yes},
        {Buttons::YesNo, Icon::Information, QMessageBox::No, Answer::No, QMessageBox::Information, QMessageBox::Yes},
        {Buttons::YesNoDefaultNo, Icon::Information, QMessageBox::Yes, Answer::Yes, QMessageBox::Information,
         QMessageBox::No},
        {Buttons::YesNoDefaultNo, Icon::Information, QMessageBox::No, Answer::No, QMessageBox::Information,
         QMessageBox::No},
        {Buttons::Ok, Icon::Stop, QMessageBox::Ok, Answer::Ok, QMessageBox::Critical, QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        onModal<QMessageBox>([&](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8("失敗！"));
            EXPECT_EQ(box->text(), QString::fromUtf8("一行\n二行"));
            EXPECT_EQ(box->icon(), c.shown);
            EXPECT_EQ(box->parentWidget(), &owner);
            EXPECT_EQ(box->standardButtons(), c.buttons != Buttons::Ok ? (QMessageBox::Yes | QMessageBox::No)
                                                                       : QMessageBox::StandardButtons(QMessageBox::Ok));
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(c.defaultButton));
            QTest::mouseClick(box->button(c.press), Qt::LeftButton);
        });
        EXPECT_EQ(dialogs.messageBox(sj("失敗！"), sj("一行\r\n二行"), c.buttons, c.icon), c.answer);
    }
}

TEST_F(Dialog, ErrorReportNamesNumberTextAndPlace) {
    onModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_TRUE(box->text().contains("53"));
        EXPECT_TRUE(box->text().contains(QString::fromUtf8("ファイルが見つかりません。")));
        EXPECT_TRUE(box->text().contains(QString::fromUtf8("MAINFORM_START: p.CFG")));
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.reportError(Error(ErrFileNotFound, sj("ファイルが見つかりません。"), "MAINFORM_START: p.CFG"));
}

TEST_F(Dialog, InputBoxReturnsWhatWasTypedOrEscWhenCancelled) {
    enum Finish { Enter, Escape, CancelButton, Close };
    struct Case { QString typed; Finish finish; std::string result; };
    const Case cases[] = {
        {"", Enter, sj("１")}, // the pre-filled text
        {"2", Enter, "2"},
        {QString::fromUtf8("２"), Enter, sj("２")},
        {"2 ", Enter, "2 "},
        {"2", Escape, std::string(ESC)},
        {"2", CancelButton, std::string(ESC)},
        {"2", Close, std::string(ESC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " finish " + std::to_string(c.finish));
        onModal<InputBox>([&](InputBox* box) {
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8("☆記載事項☆　1=標準"));
            EXPECT_TRUE(box->findChild<QLabel*>()->text() == QString::fromUtf8("2=+性,3=+性・国籍"));
            EXPECT_EQ(box->field()->text(), QString::fromUtf8("１"));
            type(box->field(), c.typed);
            switch (c.finish) {
            case Enter: QTest::keyClick(box->field(), Qt::Key_Return); break;
            case Escape: QTest::keyClick(box->field(), Qt::Key_Escape); break;
            case CancelButton:
                for (auto* b : box->findChildren<QAbstractButton*>())
                    if (b->text().contains("Cancel"))
                        b->click();
                break;
            case Close: box->close(); break;
            }
        });
        EXPECT_EQ(dialogs.inputBox(sj("☆記載事項☆　1=標準"), sj("2=+性,3=+性・国籍"), sj("１")), c.result);
    }
}

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

TEST_F(Dialog, InputBoxTakesAtMost64BytesAsCp932CountsThem) {
    struct Case { QString typed; std::string kept; };
    const QString a = QString::fromUtf8("あ");
    const Case cases[] = {
        {QString(70, 'a'), std::string(64, 'a')},
        {a.repeated(40), repeat(sj("あ"), 32)},
        {"a" + a.repeated(40), "a" + repeat(sj("あ"), 31)}, // the 32nd would need bytes 64 and 65
    };
    for (const Case& c : cases) {
        onModal<InputBox>([&](InputBox* box) {
            type(box->field(), c.typed);
            QTest::keyClick(box->field(), Qt::Key_Return);
        });
        EXPECT_EQ(dialogs.inputBox("t", "p", sj("１")), c.kept);
    }
}

TEST_F(Dialog, FileDialogListsEveryFileAndReturnsAnExistingPath) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "データ");
    const std::filesystem::path dir = folder / "データ";
    for (const char* name : {"RIREKI", "a.txt"})
        std::ofstream(dir / name) << "x";
    const std::string proposed = (dir / "a.txt").string();

    struct Case { QString typed; bool accept; std::string result; };
    const Case cases[] = {
        {"", true, proposed},                                  // the proposed name
        {"RIREKI", true, (dir / "RIREKI").string()},           // no dot, still there
        {"nothere", false, std::string(ESC)},                  // must exist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        onModal<QFileDialog>([&](QFileDialog* d) {
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8("懸賞データファイルを選んでください"));
            auto* combo = d->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->currentText(), QString::fromUtf8("すべてのファイル(*.*)"));
            EXPECT_EQ(d->directory().absolutePath().toStdString(), dir.string());
            auto* nameEdit = d->findChild<QLineEdit*>("fileNameEdit");
            EXPECT_EQ(nameEdit->text(), "a.txt");
            auto* view = d->findChild<QListView*>("listView");
            const bool listed = QTest::qWaitFor([&] {
                QStringList names;
                for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                    names << view->model()->index(r, 0, view->rootIndex()).data().toString();
                return names.contains("RIREKI") && names.contains("a.txt");
            });
            EXPECT_TRUE(listed) << "RIREKI and a.txt listed";
            // Typing replaces the proposed file only while the name field has the focus.
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            nameEdit->setFocus();
            if (!c.typed.isEmpty()) {
                nameEdit->selectAll();
                QTest::keyClicks(nameEdit, c.typed);
            }
            bool warned = false;
            if (!c.accept)
                onModal<QMessageBox>([&](QMessageBox* warning) {
                    warned = true;
                    warning->close();
                });
            QTest::keyClick(nameEdit, Qt::Key_Return);
            if (!c.accept) {
                EXPECT_TRUE(warned);
                EXPECT_TRUE(d->isVisible());
                d->reject();
            }
        });
        EXPECT_EQ(dialogs.openFile(sj("懸賞データファイルを選んでください"), sj("すべてのファイル(*.*)"), proposed), c.result);
    }
}

} // namespace
} // namespace penko
