/*
 * Drives the modal dialogs opened through QtDialogs (message boxes, the error report, the input
 * box and the file chooser) and checks the wording that placeInUserWords gives an error's place. A
 * dialog call does not return until its box is closed, so a test first hands onModal a handler and
 * only then makes the call. The handler inspects the open box, acts as the user and ends it; where
 * the call returns an answer, the test compares it afterwards. Parameterized suites run one test
 * body over rows of input and expected result, sharing the owner window and dialogs object from a
 * common fixture.
 */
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
#include "qt/input_box_finish.h"
#include "qt/modal.h"
#include "qt/qt_dialogs.h"
#include "support/fake_platform.h"
#include "support/named_rows.h"

namespace penko {
namespace {

using test::type;

using test::onModal;

class Dialog : public ::testing::Test {
protected:
    // Must stay above dialogs, which is built from its address: members are constructed in order
    // and destroyed in reverse, so the window outlives the object that points to it.
    QWidget owner;
    QtDialogs dialogs{&owner};
};

// One call and its expected outcome: buttons and icon go into messageBox, shown and defaultButton
// are what Qt must display, and press leads to answer. The button in press must belong to the
// requested set, because QMessageBox::button returns null for one the box does not have.
struct MessageBoxRow {
    const char* name;
    Buttons buttons;
    Icon icon;
    QMessageBox::StandardButton press;
    Answer answer;
    QMessageBox::Icon shown;
    QMessageBox::StandardButton defaultButton;
};
class MessageBoxDialog : public Dialog, public ::testing::WithParamInterface<MessageBoxRow> {};

TEST_P(MessageBoxDialog, ShowsCaptionTextIconAndAnswers) {
    const MessageBoxRow& c = GetParam();
    onModal<QMessageBox>([&](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("失敗！"));
        // The call passes a CR LF line break, and the box must show it as a bare LF.
        EXPECT_EQ(box->text(), QString::fromUtf8("一行\n二行"));
        EXPECT_EQ(box->icon(), c.shown);
        EXPECT_EQ(box->parentWidget(), &owner);
        // YesNo and YesNoDefaultNo must put up the same pair of buttons; they differ only in the
        // default, which is checked separately.
        EXPECT_EQ(box->standardButtons(), c.buttons != Buttons::Ok ? (QMessageBox::Yes | QMessageBox::No)
                                                                   : QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(c.defaultButton));
        // This click closes the box and lets the blocked messageBox call return.
        QTest::mouseClick(box->button(c.press), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.messageBox(sj("失敗！"), sj("一行\r\n二行"), c.buttons, c.icon), c.answer);
}

// Both Yes/No sets are pressed both ways, which proves the answer follows the button clicked and
// not the default. For example, YesNoDefaultNo with Yes clicked still gives Answer::Yes.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxDialog,
    ::testing::Values(MessageBoxRow{"yes", Buttons::YesNo, Icon::Information, QMessageBox::Yes, Answer::Yes,
                                    QMessageBox::Information, QMessageBox::Yes},
                      MessageBoxRow{"no", Buttons::YesNo, Icon::Information, QMessageBox::No, Answer::No,
                                    QMessageBox::Information, QMessageBox::Yes},
                      MessageBoxRow{"yes when no is the default", Buttons::YesNoDefaultNo, Icon::Information,
                                    QMessageBox::Yes, Answer::Yes, QMessageBox::Information, QMessageBox::No},
                      MessageBoxRow{"no when no is the default", Buttons::YesNoDefaultNo, Icon::Information,
                                    QMessageBox::No, Answer::No, QMessageBox::Information, QMessageBox::No},
                      MessageBoxRow{"ok with the stop icon", Buttons::Ok, Icon::Stop, QMessageBox::Ok, Answer::Ok,
                                    QMessageBox::Critical, QMessageBox::Ok}),
    test::RowName());

// The error's place is turned into the user's words on the way to the box: "MAINFORM_START: p.CFG"
// must end the text as a line of its own, with 起動時 for the code and p.CFG in full-width
// parentheses.
TEST_F(Dialog, ErrorReportNamesNumberTextAndPlace) {
    onModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_TRUE(box->text().contains("53"));
        EXPECT_TRUE(box->text().contains(QString::fromUtf8("ファイルが見つかりません。")));
        EXPECT_TRUE(box->text().endsWith(QString::fromUtf8("\n場所: 起動時（p.CFG）"))) << box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.reportError(Error(ErrFileNotFound, sj("ファイルが見つかりません。"), "MAINFORM_START: p.CFG"));
}

// The place as the user knows it: the button, the menu item or the label.
TEST(ErrorPlace, NamesWhatTheUserDid) {
    // The part before the colon is translated and the part after it follows in full-width
    // parentheses, so "BUTTON8_ON: FONT_ZIP" becomes 表印字（FONT_ZIP）. A code with no translation
    // comes back unchanged, as SOMETHING_NEW does.
    const std::pair<const char*, const char*> rows[] = {
        {"MAINFORM_START", "起動時"},
        {"BUTTON8_ON: FONT_ZIP", "表印字（FONT_ZIP）"},
        {"BUTTON9_ON", "裏印字"},
        {"TEST_SHEET", "試し印刷"},
        {"BUTTON15_ON", "次ﾃﾞｰﾀ"},
        {"TEXT1_CLICK", "「郵便番号」のクリック"},
        {"BATCH_MESSAGE: x", "まとめて印刷（裏面）（x）"},
        {"SOMETHING_NEW", "SOMETHING_NEW"},
        {"", ""},
    };
    for (const auto& [where, words] : rows)
        EXPECT_EQ(placeInUserWords(where), QString::fromUtf8(words)) << where;
}

using enum test::InputFinish;
struct InputRow {
    const char* name;
    QString typed;
    test::InputFinish finish;
    std::string result;
};
class InputBoxDialog : public Dialog, public ::testing::WithParamInterface<InputRow> {};

TEST_P(InputBoxDialog, ReturnsWhatWasTypedOrEscWhenCancelled) {
    const InputRow& c = GetParam();
    onModal<InputBox>([&](InputBox* box) {
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("☆記載事項☆　1=標準"));
        EXPECT_TRUE(box->findChild<QLabel*>()->text() == QString::fromUtf8("2=+性,3=+性・国籍"));
        EXPECT_EQ(box->field()->text(), QString::fromUtf8("１"));
        // Typing replaces the pre-filled text: the row that types "2" expects "2" back, not "１2".
        type(box->field(), c.typed);
        test::finishInputBox(box, c.finish);
    });
    EXPECT_EQ(dialogs.inputBox(sj("☆記載事項☆　1=標準"), sj("2=+性,3=+性・国籍"), sj("１")), c.result);
}

// The three ways of cancelling must give ESC even though "2" was already typed, so the typed text
// is dropped. The accepted rows show that the text is neither trimmed nor changed in width.
INSTANTIATE_TEST_SUITE_P(Answers, InputBoxDialog,
                         ::testing::ValuesIn(std::vector<InputRow>{
                             {"enter keeps the pre-filled text", "", Enter, sj("１")},
                             {"enter after a digit", "2", Enter, "2"},
                             {"enter after a full-width digit", QString::fromUtf8("２"), Enter, sj("２")},
                             {"a trailing blank is kept", "2 ", Enter, "2 "},
                             {"escape", "2", Escape, std::string(ESC)},
                             {"the cancel button", "2", CancelButton, std::string(ESC)},
                             {"closing the box", "2", Close, std::string(ESC)},
                         }),
                         test::RowName());

// Appends whole strings, so a multi-byte character is never split; a count of zero or less gives
// an empty string.
std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

struct LengthRow {
    const char* name;
    QString typed;
    std::string kept;
};
class InputBoxLength : public Dialog, public ::testing::WithParamInterface<LengthRow> {};

// The limit counts encoded bytes, not characters, and the field starts with "１" so that the
// pre-filled text is shown not to use up any of the 64 bytes once typing replaces it.
TEST_P(InputBoxLength, TakesAtMost64BytesAsCp932CountsThem) {
    onModal<InputBox>([&](InputBox* box) {
        type(box->field(), GetParam().typed);
        QTest::keyClick(box->field(), Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.inputBox("t", "p", sj("１")), GetParam().kept);
}

// Forty double-byte characters need 80 bytes, so 32 of them fit exactly. With one "a" in front, 31
// fit and the result is 63 bytes: the last byte stays unused rather than holding half a character.
INSTANTIATE_TEST_SUITE_P(Texts, InputBoxLength,
                         ::testing::ValuesIn(std::vector<LengthRow>{
                             {"single bytes", QString(70, 'a'), std::string(64, 'a')},
                             {"double bytes", QString::fromUtf8("あ").repeated(40), repeat(sj("あ"), 32)},
                             // the 32nd character would need bytes 64 and 65
                             {"a double byte across the limit", "a" + QString::fromUtf8("あ").repeated(40),
                              "a" + repeat(sj("あ"), 31)},
                         }),
                         test::RowName());

// An empty typed leaves the proposed name in place. A row with accept false needs a null chosen,
// because the test then cancels the dialog itself.
struct FileRow {
    const char* name;
    QString typed;
    bool accept;
    const char* chosen;
}; // chosen: nullptr for ESC
class FileDialog : public Dialog, public ::testing::WithParamInterface<FileRow> {};

TEST_P(FileDialog, ListsEveryFileAndReturnsAnExistingPath) {
    const FileRow& c = GetParam();
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "データ");
    const std::filesystem::path dir = folder / "データ";
    // RIREKI has no dot, so it would be missing from the list if *.* were matched as a plain
    // wildcard.
    for (const char* name : {"RIREKI", "a.txt"})
        std::ofstream(dir / name) << "x";
    const std::string proposed = (dir / "a.txt").string();

    onModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("懸賞データファイルを選んでください"));
        // These object names belong to the widgets inside Qt's own file dialog; a native system
        // dialog would have no such children to find.
        auto* combo = d->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText(), QString::fromUtf8("すべてのファイル(*.*)"));
        EXPECT_EQ(d->directory().absolutePath().toStdString(), dir.string());
        auto* nameEdit = d->findChild<QLineEdit*>("fileNameEdit");
        // The proposed full path is split: its folder becomes the dialog's directory and only the
        // file name goes into the field.
        EXPECT_EQ(nameEdit->text(), "a.txt");
        auto* view = d->findChild<QListView*>("listView");
        // The file system model reads the folder in the background, so the rows may arrive after
        // the dialog opens. The wait keeps events running while it polls, and it counts rows under
        // the view's root index, which is the folder on display.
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
            // Selecting everything first makes the typed name replace "a.txt" instead of being
            // added to it.
            nameEdit->selectAll();
            QTest::keyClicks(nameEdit, c.typed);
        }
        bool warned = false;
        // This handler has to be in place before Return is pressed, because the warning is modal
        // and opens during that key press. That is also why warned can be checked right after it.
        if (!c.accept)
            onModal<QMessageBox>([&](QMessageBox* warning) {
                warned = true;
                warning->close();
            });
        QTest::keyClick(nameEdit, Qt::Key_Return);
        if (!c.accept) {
            EXPECT_TRUE(warned);
            EXPECT_TRUE(d->isVisible());
            // A refused name leaves the dialog open, so it must be cancelled here for openFile to
            // return, with ESC as the result.
            d->reject();
        }
    });
    const std::string result = c.chosen ? (dir / c.chosen).string() : std::string(ESC);
    EXPECT_EQ(dialogs.openFile(sj("懸賞データファイルを選んでください"), sj("すべてのファイル(*.*)"), proposed),
              result);
}

// The rows cover accepting the proposal untouched, typing over it, and a name that matches no
// file. For "nothere" the warning appears, the dialog stays up and the call ends in ESC.
INSTANTIATE_TEST_SUITE_P(Choices, FileDialog,
                         ::testing::Values(FileRow{"the proposed name", "", true, "a.txt"},
                                           FileRow{"a name without a dot", "RIREKI", true, "RIREKI"},
                                           FileRow{"a missing file is refused", "nothere", false, nullptr}),
                         test::RowName());

} // namespace
} // namespace penko
