/*
 * Drives start-up and the main buttons in two ways: inside the test process on a real window, and
 * by launching the built program as a child. The in-process tests prepare the folder and
 * clipboard, call start(), then read the controls, the clipboard and the form's own fields. A
 * modal box blocks the call that opens it, so its handler is queued with onModal before that call.
 * The child tests script the answers through environment variables and judge the run by its exit
 * code, its stderr and what is left in the folder.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <csignal>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/codec.h"
#include "qt/modal.h"
#include "qt/qt_platform.h"
#include "qt/qt_profile_editor.h"
#include "qt/sample_window.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using test::onModal;

// The real window and platform with the form's procedures bound, in a
// temporary folder.
class Running : public ::testing::Test {
protected:
    // The window has to be exposed before a test sends clicks to it. A failed ASSERT here also
    // keeps the test body from running.
    void SetUp() override {
        platform.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&platform.window()));
    }
    // Kept out of SetUp so that a test can first write p.CFG and fill the clipboard. The form is
    // bound before the event runs, because MAINFORM_START has to reach this form's procedures. A
    // second call replaces the form but keeps the same window.
    void start() {
        form = std::make_unique<MainForm>(platform, folder.path());
        platform.bind(*form);
        platform.runEvent("MAINFORM_START");
    }
    void press(const char* button) {
        QTest::mouseClick(qobject_cast<QPushButton*>(platform.window().widget(button)), Qt::LeftButton);
    }
    // Members are destroyed in reverse order, so the form goes before the platform it was built
    // on, and the folder goes last.
    test::TempFolder folder;
    QtPlatform platform;
    std::unique_ptr<MainForm> form;
};

TEST_F(Running, StartTakesTheClipboardIntoMeditAndEmptiesIt) {
    folder.write("p.CFG", test::exampleFile("p.CFG"));
    QApplication::clipboard()->setText(QString::fromUtf8("【懸賞】\n〒100-0001\n"));
    start();
    EXPECT_EQ(platform.window().control("MEDIT")->text(), sj("【懸賞】\r\n〒100-0001\r\n"));
    auto* medit = qobject_cast<QPlainTextEdit*>(platform.window().widget("MEDIT"));
    // The text ends in a line break, which opens one more block: "【懸賞】", "〒100-0001" and an empty
    // last one make 3.
    EXPECT_EQ(medit->document()->blockCount(), 3);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(platform.window().control("TEXT5")->text(), sj("住所.氏名.年令.職業.電話"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // An empty exit code means that nothing has asked to quit. This differs from a quit with 0,
    // which the test of BUTTON2 expects after Yes.
    EXPECT_FALSE(platform.exitCode());
    // The field is compared in encoded bytes, two for each of these characters, so 山田 takes the
    // first 4.
    EXPECT_EQ(form->PROFILE_REC.SENDER_NAME.substr(0, 4), sj("山田"));

    // "ｺﾋﾟｰ" right after: the clipboard is empty now.
    press("BUTTON13");
    EXPECT_EQ(platform.window().control("MEDIT")->text(), "");
    // A picture on the clipboard: no text, and start-up throws it away.
    QImage picture(2, 2, QImage::Format_RGB32);
    QApplication::clipboard()->setImage(picture);
    start();
    EXPECT_EQ(platform.window().control("MEDIT")->text(), "");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The clipboard may hand back no data object at all once emptied, so null counts as having no
    // picture.
    EXPECT_TRUE(data == nullptr || !data->hasImage());
}

TEST_F(Running, ButtonsRunTheirProcedures) {
    folder.write("p.CFG", test::exampleFile("p.CFG"));
    start();
    press("BUTTON14");
    EXPECT_EQ(form->ANSWER_KIND, "2");
    EXPECT_EQ(platform.window().control("TEXT4")->text(), sj("作品"));
    // EDIT8 gets a text first, so that the empty value after BUTTON12 shows that the button
    // cleared it.
    platform.window().control("EDIT8")->setText("x");
    press("BUTTON12");
    EXPECT_EQ(form->ANSWER_KIND, "1");
    EXPECT_EQ(platform.window().control("EDIT8")->text(), "");
    QApplication::clipboard()->setText("abc");
    press("BUTTON13");
    EXPECT_EQ(platform.window().control("MEDIT")->text(), "abc");
}

TEST_F(Running, EndAsksAndQuitsOnlyOnYes) {
    folder.write("p.CFG", test::exampleFile("p.CFG"));
    start();
    platform.window().control("EDIT7")->setText(sj("賞品"));
    // No comes first: the same window must still hold its input and have no exit code before the
    // second round answers Yes.
    for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        onModal<QMessageBox>([answer](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8("終了"));
            EXPECT_EQ(box->text(), QString::fromUtf8("終了しますか？"));
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            QTest::mouseClick(box->button(answer), Qt::LeftButton);
        });
        press("BUTTON2");
        if (answer == QMessageBox::No) {
            EXPECT_FALSE(platform.exitCode());
            EXPECT_EQ(platform.window().control("EDIT7")->text(), sj("賞品"));
        } else {
            EXPECT_EQ(platform.exitCode(), 0);
        }
    }
}

// The report of a missing p.CFG, unchanged: its number, text and place.
void expectMissingProfileReport(QMessageBox* box) {
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_TRUE(box->text().contains("53")) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(QString::fromUtf8("ファイルが見つかりません")));
    EXPECT_TRUE(box->text().contains(QString::fromUtf8("\n場所: 起動時（"))) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains("p.CFG"));
}

TEST_F(Running, MissingProfileIsReportedThenDeclinedEndsTheStart) {
    QApplication::clipboard()->setText("keep me");
    onModal<QMessageBox>([](QMessageBox* box) {
        expectMissingProfileReport(box);
        // Queued while the report is still open and before its Ok is clicked, so it is ready for
        // the next box, the question, and cannot be handed the report itself.
        onModal<QMessageBox>([](QMessageBox* question) {
            EXPECT_EQ(question->windowTitle(), QString::fromUtf8("プロファイル"));
            EXPECT_EQ(question->text(), QString::fromUtf8("p.CFG がありません。いま作成しますか？"));
            EXPECT_EQ(static_cast<QAbstractButton*>(question->defaultButton()), question->button(QMessageBox::Yes));
            // Yes is the default button, so Return would create the profile. Escape has to decline
            // instead, which the exit code 1 and the absent p.CFG confirm below.
            QTest::keyClick(question, Qt::Key_Escape);
        });
        box->button(QMessageBox::Ok)->click();
    });
    start();
    EXPECT_EQ(platform.exitCode(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::clipboard()->text(), "keep me"); // what the user copied survives
    EXPECT_FALSE(std::filesystem::exists(folder / "p.CFG"));
}

TEST_F(Running, MissingProfileCreatedInTheEditorLetsTheStartGoOn) {
    QApplication::clipboard()->setText(QString::fromUtf8("【懸賞】見本"));
    onModal<QMessageBox>([](QMessageBox* box) {
        expectMissingProfileReport(box);
        onModal<QMessageBox>([](QMessageBox* question) {
            // Three handlers are nested in the order the windows appear: report, question, editor.
            // Each is queued just before the key or click that brings up its window.
            onModal<ProfileEditor>([](ProfileEditor* editor) {
                EXPECT_EQ(editor->numberField(10)->value(), 14) << "the sample adjustments";
                EXPECT_EQ(editor->textField(0)->text(), "");
                EXPECT_EQ(editor->focusWidget(), editor->textField(0));
                test::type(editor->textField(0), QString::fromUtf8("山田　花子"));
                test::type(editor->textField(2), QString::fromUtf8("東京都千代田区本町１－２－３"));
                // Return in a text field is enough to save and close the editor. Start-up then
                // reads the new file and carries on within the same start() call.
                QTest::keyClick(editor->textField(0), Qt::Key_Return);
            });
            QTest::keyClick(question, Qt::Key_Return);
        });
        box->button(QMessageBox::Ok)->click();
    });
    start();
    EXPECT_FALSE(platform.exitCode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form->PROFILE_REC.SENDER_NAME.substr(0, 10), sj("山田　花子"));
    // Nothing was typed for this value, so it comes from the adjustments the editor had filled in
    // beforehand.
    EXPECT_EQ(form->PROFILE_REC.ZIP_INDENT.substr(0, 2), "24");
    EXPECT_EQ(platform.window().control("MEDIT")->text(), sj("【懸賞】見本"));
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << "emptied once the profile was read";
    EXPECT_TRUE(std::filesystem::exists(folder / "p.CFG"));
}

// The real program, as a child process under the offscreen platform.
struct ChildRun {
    int exitCode;
    QString stderrText;
};
// Starts the program in the given folder, which is how it finds p.CFG, and blocks until it ends or
// 30 seconds pass. Each env entry has the form NAME=value and replaces an inherited variable of
// that name. inChild, if given, runs in the child process after the fork and before the program is
// executed. The checks are EXPECT, since ASSERT cannot be used in a function that returns a value.
ChildRun runPenko(const std::filesystem::path& folder, const QStringList& env,
                  const std::function<void()>& inChild = {}) {
    QProcess p;
    if (inChild)
        p.setChildProcessModifier(inChild);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    // Splits at the first '=' only: "PENKO_TEST_ANSWERS=ok,no" gives the name and "ok,no", while
    // "XDG_RUNTIME_DIR=" gives an empty value.
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    p.start(PENKO_BINARY, {});
    EXPECT_TRUE(p.waitForFinished(30000));
    // A crash would also yield some exit code, so the callers' comparisons mean something only
    // after a normal exit.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(Program, WithoutProfileReportsAsksAndEndsWhenDeclined) {
    struct Case {
        const char* answers;
        const char* editor;
    };
    // The start can be declined at the question or, after a Yes, in the editor. Both must end with
    // 1 and leave no p.CFG.
    const Case cases[] = {{"ok,no", nullptr}, {"ok,yes,cancel", "penko: profile editor: cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        test::TempFolder folder;
        const ChildRun run =
            runPenko(folder.path(), {"PENKO_TEST_AUTOCLOSE_MS=50", QString("PENKO_TEST_ANSWERS=") + c.answers});
        EXPECT_EQ(run.exitCode, 1);
        // indexOf gives -1 for a missing text. A report at 0 or later and a question beyond it
        // therefore prove that both were written, in that order.
        const int report = run.stderrText.indexOf("53");
        const int question = run.stderrText.indexOf(QString::fromUtf8("p.CFG がありません。いま作成しますか？"));
        EXPECT_GE(report, 0) << run.stderrText.toStdString();
        EXPECT_GT(question, report) << "the question follows the report";
        EXPECT_EQ(c.editor != nullptr, run.stderrText.contains("profile editor")) << run.stderrText.toStdString();
        EXPECT_FALSE(std::filesystem::exists(folder / "p.CFG"));
    }
}

TEST(Program, WithoutProfileCreatesTheSampleAdjustmentsOnYesAndStarts) {
    test::TempFolder folder;
    // The answers are used up in order: ok for the report, yes to creating the file, save in the
    // editor, yes to saving empty particulars. PENKO_EXIT_AFTER_START ends the program once it is
    // up; otherwise it would run on until the wait times out.
    const ChildRun run = runPenko(folder.path(), {"PENKO_EXIT_AFTER_START=1", "PENKO_TEST_AUTOCLOSE_MS=50",
                                                  "PENKO_TEST_ANSWERS=ok,yes,save,yes"});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
    EXPECT_TRUE(run.stderrText.contains("penko: profile editor: save")) << run.stderrText.toStdString();
    // Empty particulars are saved only once the question has been answered Yes.
    EXPECT_TRUE(run.stderrText.contains(QString::fromUtf8("差出人の名前と住所が空です。このまま保存しますか？")))
        << run.stderrText.toStdString();
    size_t items = 0;
    const PROFILE_REC_T saved = readProfileItems(folder.read("p.CFG"), items);
    EXPECT_EQ(items, 24u);
    const PROFILE_REC_T sample = readProfileItems(test::exampleFile("p.CFG"), items);
    // Bytes 0 to 217 of the record hold the particulars and the adjustments begin at 218, so the
    // two parts are checked separately.
    EXPECT_EQ(saved.bytes().substr(218), sample.bytes().substr(218)) << "the adjustments of examples/p.CFG";
    EXPECT_EQ(saved.bytes().substr(0, 218), std::string(218, ' ')) << "empty particulars";
}

// As nobody, in a folder it cannot write: the failed save is reported and
// the editor stays open for the next press instead of ending the program.
TEST(Program, WithoutProfileAFailedSaveKeepsTheEditorOpen) {
    test::TempFolder folder;
    (void)!::chown(folder.path().c_str(), 65534, 65534);
    // The chown succeeds only with enough privilege; otherwise the folder stays with the current
    // user. Mode 0555 takes write permission from the owner as well, so the save fails in both
    // cases.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0555));
    const ChildRun run = runPenko(
        folder.path(),
        {"PENKO_TEST_AUTOCLOSE_MS=50", "PENKO_TEST_ANSWERS=ok,yes,save,yes,ok,cancel",
         "HOME=" + QString::fromStdString(folder.path().string()), "XDG_RUNTIME_DIR="},
        [] {
            // Root ignores permission bits, so the child gives up root first. The groups go before
            // the user, because after setuid it may no longer change them. If a step fails, the
            // child leaves with 99, which the check for exit code 1 turns into a failure.
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(99);
        });
    // Write permission returns before the checks, so that anything the run left in the folder can
    // be deleted.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const QString err = run.stderrText;
    EXPECT_EQ(run.exitCode, 1) << err.toStdString();
    const int saved = err.indexOf("penko: profile editor: save");
    const int report = err.indexOf(QString::fromUtf8("実行時エラー '70'"));
    const int cancelled = err.indexOf("penko: profile editor: cancel");
    EXPECT_GE(saved, 0) << err.toStdString();
    EXPECT_GT(report, saved) << err.toStdString();
    EXPECT_GT(cancelled, report) << "the same editor took the next press: " << err.toStdString();
    // One save and one cancel make 2. The error report lies between them.
    EXPECT_EQ(err.count("penko: profile editor:"), 2) << err.toStdString();
    EXPECT_FALSE(std::filesystem::exists(folder / "p.CFG"));
}

TEST(Program, ShortProfileIsReportedWithoutTheQuestion) {
    test::TempFolder folder;
    folder.write("p.CFG", "too\r\nshort\r\n");
    const ChildRun run = runPenko(folder.path(), {"PENKO_TEST_AUTOCLOSE_MS=50"});
    EXPECT_EQ(run.exitCode, 1);
    // A file that exists but is too short gives 62 instead of 53. Only the missing file leads to
    // the offer to create one, and the short file must stay byte for byte as it was.
    EXPECT_TRUE(run.stderrText.contains("62")) << run.stderrText.toStdString();
    EXPECT_FALSE(run.stderrText.contains(QString::fromUtf8("作成しますか"))) << run.stderrText.toStdString();
    EXPECT_EQ(folder.read("p.CFG"), "too\r\nshort\r\n");
}

TEST(Program, WithProfileStartsAndEndsCleanly) {
    test::TempFolder folder;
    folder.write("p.CFG", test::exampleFile("p.CFG"));
    const ChildRun run = runPenko(folder.path(), {"PENKO_EXIT_AFTER_START=1", "PENKO_TEST_AUTOCLOSE_MS=50"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.stderrText.contains("message box")) << run.stderrText.toStdString();
}

// A write past the file size limit must fail, so the history can take its
// half record back, instead of killing the program: the running program
// ignores SIGXFSZ although it was started with the default.
TEST(Program, RunsWithTheFileSizeSignalIgnored) {
    test::TempFolder folder;
    folder.write("p.CFG", test::exampleFile("p.CFG"));
    ::signal(SIGXFSZ, SIG_DFL); // what the program inherits
    // runPenko waits for the program to end, but this test has to look at it while it runs, so it
    // starts the process itself and does not ask for an early exit.
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    p.start(PENKO_BINARY, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The set-up runs first thing in main(); the kernel shows the ignored
    // signals in the process's status.
    const QString status = QString("/proc/%1/status").arg(p.processId());
    bool ignored = false;
    // The process counts as started before main() has necessarily run, so the status is polled up
    // to 100 times, 50 ms apart, about 5 seconds. The loop stops early if the program ends.
    for (int i = 0; i < 100 && !ignored && p.state() == QProcess::Running; ++i) {
        // The file is opened afresh each round to get the current state. The SigIgn line holds a
        // hexadecimal mask in which signal n is bit n-1. Where SIGXFSZ is 25, a mask of 1001000
        // shifted right by 24 leaves 1, so the signal is ignored.
        QFile f(status);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("SigIgn:"))
                    ignored = (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGXFSZ - 1)) & 1;
        if (!ignored)
            QTest::qWait(50);
    }
    // Checked before the kill, which would change the state, and with EXPECT so that the child is
    // still killed and waited for on failure.
    EXPECT_EQ(p.state(), QProcess::Running) << "the program ended early";
    p.kill();
    p.waitForFinished();
    EXPECT_TRUE(ignored) << "SIGXFSZ is not ignored by the running program";
}

} // namespace
} // namespace penko
