// The notice actions on the real window: a plain notice pasted, marked,
// checked and read into the form; then added to a full-auto file twice and
// stepped through with 自動読込 and 次ﾃﾞｰﾀ.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/sjis.h"
#include "datafiles/entry_cutter.h"
#include "entry/notice_reader.h"
#include "qt/modal.h"
#include "qt/qt_notice.h"
#include "qt/qt_platform.h"
#include "qt/qt_window_menu.h"
#include "qt/sample_window.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using test::onModal;

using test::exampleFile;

// Drives the real window through its menu actions and buttons, with a MainForm bound to a
// QtPlatform in a temporary folder. A dialog blocks the call that opens it, so its handler is
// registered with onModal, or a MessageBoxes object is created, before the action is triggered.
// The controls hold text in the form's own encoding: the tests write it with sj() and read it back
// through codec::toUtf8. What an action did is then checked in the controls, in the form's fields
// and in the files of the folder.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Answers every message box with its default button and keeps its text.
class MessageBoxes {
public:
    MessageBoxes() {
        // A message box runs its own event loop, in which this timer still fires. Other dialogs
        // fail the cast and are left to their onModal handlers.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // The text is taken before the click, which closes the box.
            shown.push_back(box->text());
            QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
        });
        m_timer.start(10);
    }
    QStringList shown;

private:
    // Being a member, the timer stops when the object goes out of scope, and so does the
    // answering.
    QTimer m_timer;
};

// Puts a path into a file dialog's name field and accepts it, as its
// button does (typing could open the name completer's popup instead).
void chooseFile(QFileDialog* d, const QString& path) {
    // The object name belongs to Qt's own file dialog, so this needs the widget version and not a
    // native one. accept() is protected in QFileDialog, hence the call by name.
    d->findChild<QLineEdit*>("fileNameEdit")->setText(path);
    QMetaObject::invokeMethod(d, "accept");
}

// Sets up a started form on an exposed window for each test. The form is declared after the
// platform it refers to, so it is destroyed first.
class NoticeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("p.CFG", exampleFile("p.CFG"));
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        form = std::make_unique<MainForm>(platform, folder.path());
        platform.bind(*form);
        // The clipboard is shared by the whole process, so text left by an earlier test must go
        // before the form starts.
        QApplication::clipboard()->clear();
        platform.runEvent("MAINFORM_START");
        ASSERT_FALSE(platform.exitCode());
    }
    QtMainWindow& window() { return platform.window(); }
    std::string text(const char* name) { return window().control(name)->text(); }
    // A failed assertion here leaves only this helper; the calling test goes on.
    void trigger(WindowAction a) {
        QAction* action = windowAction(window(), a);
        ASSERT_TRUE(action && action->isVisible());
        action->trigger();
    }
    // The sample notice pasted as a user pastes it: the clipboard, then ｺﾋﾟｰ.
    void pasteSample() {
        QApplication::clipboard()->setText(QString::fromStdString(codec::toUtf8(exampleFile("kenshou.txt"))));
        QTest::mouseClick(qobject_cast<QPushButton*>(window().widget("BUTTON13")), Qt::LeftButton);
    }

    test::TempFolder folder;
    QtPlatform platform;
    std::unique_ptr<MainForm> form;
};

TEST_F(NoticeWindow, MarkingTheSampleFillsTheFormWithItsOrganiserAndCancelChangesNothing) {
    pasteSample();
    const std::string pasted = text("MEDIT");
    ASSERT_NE(pasted.find(sj("応募先")), std::string::npos);

    // The first pass rejects the dialog: neither the notice text nor the organiser field may
    // change.
    onModal<MarkCheckDialog>([](MarkCheckDialog* d) { d->reject(); });
    trigger(WindowAction::MarkNotice);
    EXPECT_EQ(text("MEDIT"), pasted);
    EXPECT_EQ(text("J1EDIT"), "");

    QString title, notes, shown;
    int highlighted = 0;
    onModal<MarkCheckDialog>([&](MarkCheckDialog* d) {
        title = d->windowTitle();
        notes = d->findChild<QLabel*>("markNotes")->text();
        auto* edit = d->findChild<QPlainTextEdit*>("markedText");
        shown = edit->toPlainText();
        highlighted = static_cast<int>(edit->extraSelections().size());
        d->accept();
    });
    // Needed before the second marking, because filling the form brings up the request to enter
    // the wished-for prize, which would otherwise wait for an answer.
    MessageBoxes boxes;
    trigger(WindowAction::MarkNotice);
    EXPECT_EQ(title, u("印の確認"));
    EXPECT_TRUE(notes.contains(u("答えは見つかりませんでした。"))) << notes.toStdString();
    EXPECT_TRUE(shown.contains(u("【応募先】\n150-0001\n東京都渋谷区神宮前２－４－６"))) << shown.toStdString();
    EXPECT_EQ(highlighted, 6); // the destination's marker, code and two lines; the code's marker and code
    EXPECT_EQ(codec::toUtf8(text("YUBINEDIT")), "１５０－０００１");
    EXPECT_EQ(codec::toUtf8(text("JUSYOEDIT")), "東京都渋谷区神宮前２－４－６");
    EXPECT_EQ(codec::toUtf8(text("J1EDIT")), "例示百貨店　販売促進部　「冬の福袋」係");
    EXPECT_EQ(codec::toUtf8(text("EDIT7")), "（希望賞品記入）");
    EXPECT_EQ(form->ITEM_SET, "4");
    EXPECT_EQ(boxes.shown, QStringList{u("希望賞品.を記入してください。")});

    // Marked now: a second time only says so.
    const std::string marked = text("MEDIT");
    trigger(WindowAction::MarkNotice);
    EXPECT_EQ(text("MEDIT"), marked);
    EXPECT_EQ(boxes.shown.last(), u("この文章にはすでに印が付いています。"));
}

// 印の確認 from the keyboard: Return is a line in the text, Ctrl+Return
// (and the keypad's Ctrl+Enter) is OK, as the line under the text says.
TEST(MarkCheck, ReturnBreaksTheLineAndCtrlReturnIsOk) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        NoticeProposal proposal;
        proposal.text = sj("【応募先】\r\n東京都");
        MarkCheckDialog d(proposal, nullptr);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QApplication::setActiveWindow(&d);
        auto* edit = d.findChild<QPlainTextEdit*>("markedText");
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Return);
        // 0 is also the result of a dialog that has not been closed yet, so the visibility check
        // below is what shows that Return left it open.
        EXPECT_EQ(d.result(), 0) << "Return closes nothing";
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(edit->toPlainText(), u("【応募先】\n東京都\n"));
        QTest::keyClick(edit, key, Qt::ControlModifier);
        EXPECT_EQ(d.result(), QDialog::Accepted) << key;
        // The editor works with bare line feeds, and markedText() gives back CR LF in the form's
        // encoding. The line break typed above therefore comes out as a final "\r\n".
        EXPECT_EQ(d.markedText(), sj("【応募先】\r\n東京都\r\n"));
        EXPECT_EQ(d.findChild<QLabel*>("markKeys")->text(), u("Ctrl+Enter で OK（Enter は改行）"));
    }
}

TEST_F(NoticeWindow, TwoAppendedEntriesAreSteppedThroughByTheFullAutoButtons) {
    pasteSample();
    onModal<MarkCheckDialog>([](MarkCheckDialog* d) { d->accept(); });
    MessageBoxes boxes;
    trigger(WindowAction::MarkNotice);
    ASSERT_EQ(codec::toUtf8(text("J1EDIT")), "例示百貨店　販売促進部　「冬の福袋」係");

    const auto file = folder.path() / "week.txt";
    const QString path = QString::fromStdString(file.string());
    QString proposedSecond;
    onModal<QFileDialog>([&](QFileDialog* d) { chooseFile(d, path); });
    trigger(WindowAction::AppendToFullAuto);
    // The handler reads the proposed path before chooseFile overwrites the name field.
    onModal<QFileDialog>([&](QFileDialog* d) {
        proposedSecond = d->selectedFiles().value(0);
        chooseFile(d, path);
    });
    trigger(WindowAction::AppendToFullAuto);
    EXPECT_EQ(proposedSecond, path) << "the file last added to is proposed";

    const std::string content = folder.read("week.txt");
    // The first line feed must sit right behind the first carriage return. With no line break at
    // all the two sides differ as well, since npos + 1 wraps to 0.
    EXPECT_EQ(content.find('\n'), content.find("\r\n") + 1) << "CR LF";
    const std::string head = sj("☆【プレゼント】例示百貨店「冬の福袋」抽選会のお知らせ\r\n");
    ASSERT_EQ(content.rfind(head, 0), 0u);
    // The search starts at 1 to skip the heading at the very beginning. Finding the next one
    // exactly halfway shows two entries of equal length.
    EXPECT_EQ(content.find(head, 1), content.size() / 2);
    EXPECT_EQ(folder.read("week.txt.bak"), content.substr(0, content.size() / 2))
        << "the backup holds the file as it was before the second entry";

    // 自動読込 of that file, then 次ﾃﾞｰﾀ: both entries fill the form.
    window().control("J1EDIT")->setText("");
    onModal<QFileDialog>([&](QFileDialog* d) { chooseFile(d, path); });
    QTest::mouseClick(qobject_cast<QPushButton*>(window().widget("BUTTON10")), Qt::LeftButton);
    EXPECT_EQ(form->AUTO_MODE, "1");
    EXPECT_EQ(codec::toUtf8(text("J1EDIT")), "例示百貨店　販売促進部　「冬の福袋」係");
    // DATA_END stays 0 while a further entry waits and turns 1 once the second, last one has been
    // read.
    EXPECT_EQ(form->DATA_END, 0);
    // Both entries are alike, so the field is emptied first; only a fresh fill can bring the name
    // back.
    window().control("J1EDIT")->setText("");
    QTest::mouseClick(qobject_cast<QPushButton*>(window().widget("BUTTON15")), Qt::LeftButton);
    EXPECT_EQ(codec::toUtf8(text("J1EDIT")), "例示百貨店　販売促進部　「冬の福袋」係");
    EXPECT_EQ(codec::toUtf8(text("YUBINEDIT")), "１５０－０００１");
    EXPECT_EQ(form->DATA_END, 1);
}

TEST_F(NoticeWindow, AFileThatWouldPassTheLimitIsRefusedAndLeftAsItWas) {
    // 31990 characters and a line break make 31992 bytes, which leaves 8 below the limit of 32000.
    // The destination marker alone takes more than that.
    const std::string big = std::string(31990, 'x') + "\r\n";
    folder.write("full.txt", big);
    window().control("MEDIT")->setText(sj("【応募先】\r\n100-0001\r\n東京都千代田区千代田１\r\n見本係"));
    MessageBoxes boxes;
    onModal<QFileDialog>(
        [&](QFileDialog* d) { chooseFile(d, QString::fromStdString((folder.path() / "full.txt").string())); });
    trigger(WindowAction::AppendToFullAuto);
    EXPECT_EQ(folder.read("full.txt"), big);
    // The refusal must come before the backup is made, so no .bak file may be left behind either.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "full.txt.bak"));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith(u("全自動ファイルは 32000 バイトまでです。")))
        << boxes.shown[0].toStdString();
}

} // namespace
} // namespace penko
