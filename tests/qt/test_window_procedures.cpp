// The procedures on the real window: label presses, the item-set box, the
// file dialog, the full-auto road and an error during a later event, all
// driven through Qt's own widgets and dialogs under the offscreen platform.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "qt/file_dialog.h"
#include "qt/input_box_finish.h"
#include "qt/modal.h"
#include "qt/qt_dialogs.h"
#include "qt/qt_platform.h"
#include "qt/sample_window.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using test::chooseFile;
using test::type;

using test::onModal;

using test::exampleFile;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Answers every message box that appears while it lives with its default
// button, and keeps what each one showed.
class MessageBoxes {
public:
    struct Shown {
        QString title, text;
        QMessageBox::Icon icon;
    };
    MessageBoxes() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            shown.push_back({box->windowTitle(), box->text(), box->icon()});
            QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
        });
        m_timer.start(10);
    }
    std::vector<Shown> shown;

private:
    QTimer m_timer;
};

// The real window with the form's procedures bound and started, in a
// temporary folder holding the sample p.CFG.
class Procedures : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("p.CFG", exampleFile("p.CFG"));
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        form = std::make_unique<MainForm>(platform, folder.path());
        platform.bind(*form);
        QApplication::clipboard()->clear();
        platform.runEvent("MAINFORM_START");
        ASSERT_FALSE(platform.exitCode());
    }
    QtMainWindow& window() { return platform.window(); }
    Control& c(const char* name) { return *window().control(name); }
    QPlainTextEdit* medit() { return qobject_cast<QPlainTextEdit*>(window().widget("MEDIT")); }
    QLineEdit* line(const char* name) { return qobject_cast<QLineEdit*>(window().widget(name)); }

    // A left-button press and release through the window system, at the label's centre.
    void pressLabel(const char* name) {
        const QPoint at = window().widget(name)->geometry().center();
        QTest::mousePress(window().windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, at);
    }
    void press(const char* button) {
        QTest::mouseClick(qobject_cast<QPushButton*>(window().widget(button)), Qt::LeftButton);
    }
    // Selects characters [from, to) of MEDIT with its own cursor.
    void selectInMedit(int from, int to) {
        QTextCursor cur(medit()->document());
        cur.setPosition(from);
        cur.setPosition(to, QTextCursor::KeepAnchor);
        medit()->setTextCursor(cur);
    }

    test::TempFolder folder;
    QtPlatform platform;
    std::unique_ptr<MainForm> form;
};

const char* kNotice = "〒100-0001\r\n東京都千代田区千代田１\r\n見本株式会社　係";

TEST_F(Procedures, EveryFieldLabelPastesTheSelectionAtTheTargetsCaret) {
    c("MEDIT").setText(sj(kNotice));
    struct Case {
        const char* label;
        const char* target;
    };
    const Case cases[] = {{"TEXT8", "JUSYOEDIT"}, {"TEXT9", "J1EDIT"}, {"TEXT10", "J2EDIT"}, {"TEXT11", "J3EDIT"},
                          {"TEXT3", "EDIT7"},     {"TEXT4", "EDIT8"},  {"TEXT7", "EDIT9"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        c(k.target).setText(sj("前後"));
        QWidget* target = window().widget(k.target);
        if (auto* l = qobject_cast<QLineEdit*>(target))
            l->setCursorPosition(1);
        else {
            auto* e = qobject_cast<QPlainTextEdit*>(target);
            QTextCursor cur(e->document());
            cur.setPosition(1);
            e->setTextCursor(cur);
        }
        selectInMedit(10, 17); // 東京都千代田区
        pressLabel(k.label);
        EXPECT_EQ(c(k.target).text(), sj("前東京都千代田区後"));
        EXPECT_EQ(c("MEDIT").text(), sj(kNotice)); // copying leaves the notice alone
    }
}

TEST_F(Procedures, LabelPressReplacesTheSelectionTwiceIsTwiceAndADoubleClickOnce) {
    c("MEDIT").setText(sj(kNotice));
    selectInMedit(22, 30); // 見本株式会社　係
    c("JUSYOEDIT").setText(sj("［旧い宛先］"));
    line("JUSYOEDIT")->selectAll();
    pressLabel("TEXT8");
    EXPECT_EQ(c("JUSYOEDIT").text(), sj("見本株式会社　係"));
    pressLabel("TEXT8");
    EXPECT_EQ(c("JUSYOEDIT").text(), sj("見本株式会社　係見本株式会社　係"));

    // A double click at the widget: press, release, then the double-click event.
    QWidget* label = window().widget("TEXT9");
    QTest::mousePress(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton);
    QTest::mouseDClick(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton);
    EXPECT_EQ(c("J1EDIT").text(), sj("見本株式会社　係"));
    // And through the window system, which recognises the second press itself.
    QTest::mouseDClick(window().windowHandle(), Qt::LeftButton, {}, window().widget("TEXT10")->geometry().center());
    EXPECT_EQ(c("J2EDIT").text(), sj("見本株式会社　係"));
    // The right button opens the window's menu instead of acting.
    bool menu = false;
    test::onPopup<QMenu>([&](QMenu* m) {
        menu = true;
        m->close();
    });
    QTest::mouseClick(window().windowHandle(), Qt::RightButton, {}, window().widget("TEXT11")->geometry().center());
    EXPECT_TRUE(menu);
    EXPECT_EQ(c("J3EDIT").text(), "");

    // Nothing selected: whatever the clipboard holds now.
    medit()->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(u("手入力の宛名"));
    pressLabel("TEXT11");
    EXPECT_EQ(c("J3EDIT").text(), sj("手入力の宛名"));
}

// The user's own road: type into a one-line field, select part of it, click
// into MEDIT and select there (the field loses its focus, and Qt its
// selection), then press the field's label. What was selected in the field
// is replaced; with nothing selected the text goes in at the caret.
TEST_F(Procedures, APasteLabelReplacesWhatTheUserSelectedBeforeGoingToMedit) {
    c("MEDIT").setText("new address\r\nsecond line");
    struct Case {
        const char* typed;
        int lefts, shiftLefts; // caret moves after typing, then the selection
        const char* result;
    };
    const Case cases[] = {
        {"OLD", 0, 3, "new address"},        // the whole text selected
        {"AOLDB", 1, 3, "Anew addressB"},    // a part in the middle
        {"AOLDB", 1, 0, "AOLDnew addressB"}, // no selection: at the caret
        {"OLD", 3, 0, "new addressOLD"},     // caret at the start
    };
    const char* fields[][2] = {{"JUSYOEDIT", "TEXT8"}, {"J1EDIT", "TEXT9"}, {"J2EDIT", "TEXT10"}, {"J3EDIT", "TEXT11"}};
    for (const auto& [field, label] : fields) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(field) + " " + k.typed + " " + k.result);
            c(field).setText("");
            QLineEdit* edit = line(field);
            QTest::mouseClick(edit, Qt::LeftButton);
            ASSERT_TRUE(edit->hasFocus());
            QTest::keyClicks(edit, k.typed);
            for (int i = 0; i < k.lefts; ++i)
                QTest::keyClick(edit, Qt::Key_Left);
            for (int i = 0; i < k.shiftLefts; ++i)
                QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
            QTest::mouseClick(medit()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            ASSERT_TRUE(medit()->hasFocus());
            QTest::keyClick(medit(), Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(medit(), Qt::Key_End, Qt::ShiftModifier);
            ASSERT_EQ(medit()->textCursor().selectedText(), "new address");
            pressLabel(label);
            EXPECT_EQ(c(field).text(), k.result);
        }
    }
}

TEST_F(Procedures, PostalCodeLabelReplacesWithFullWidthAndABreakBecomesTwoBlocks) {
    c("MEDIT").setText(sj(kNotice));
    struct Case {
        int from, to;
        const char* clipboard;
        const char* yubin;
    };
    const Case cases[] = {
        {1, 9, "100-0001", "１００－０００１"},
        {7, 12, "01\r\n東京", "０１■■東京"}, // the break reaches the clipboard as CR LF
        {0, 0, "", ""},                      // nothing selected, empty clipboard
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.clipboard);
        c("YUBINEDIT").setText(sj("９９９－９９９９"));
        if (k.from == k.to) {
            QApplication::clipboard()->clear();
            medit()->moveCursor(QTextCursor::End);
        } else {
            selectInMedit(k.from, k.to);
        }
        pressLabel("TEXT1");
        EXPECT_EQ(platform.clipboard().text(), sj(k.clipboard));
        EXPECT_EQ(c("YUBINEDIT").text(), sj(k.yubin));
    }
}

TEST_F(Procedures, JapaneseTypedIntoTheEditsReadsBackAsCp932) {
    // Key events with their text, as in a single-line field.
    line("JUSYOEDIT")->setFocus();
    type(line("JUSYOEDIT"), u("東京都千代田区1-2"));
    EXPECT_EQ(c("JUSYOEDIT").text(), sj("東京都千代田区1-2"));

    // A commit from the input method, with a line break typed between: the
    // wave dash that Linux input gives (U+301C) lands as CP932's ～.
    medit()->setFocus();
    QInputMethodEvent first;
    first.setCommitString(u("応募〜はがき"));
    QApplication::sendEvent(medit(), &first);
    QTest::keyClick(medit(), Qt::Key_Return);
    QInputMethodEvent second;
    second.setCommitString(u("〒１００"));
    QApplication::sendEvent(medit(), &second);
    EXPECT_EQ(c("MEDIT").text(), sj("応募～はがき\r\n〒１００"));

    // What was typed can be lifted like any notice.
    selectInMedit(0, 2);
    pressLabel("TEXT3");
    EXPECT_EQ(c("EDIT7").text(), sj("応募"));
}

TEST_F(Procedures, ItemSetBoxActsOnlyOnTheTenTexts) {
    const std::string analysed = sj("住所.氏名.年令.職業.電話.性別.国籍 賞品=Ａ賞");
    const std::string set2 = sj("住所.氏名.年令.職業.電話.性別");
    using enum test::InputFinish;
    struct Case {
        QString typed;
        test::InputFinish finish;
        const char* itemSet;
        std::string text5;
    };
    const Case cases[] = {
        {"2", OkButton, "2", set2},      {u("２"), Enter, "2", set2},
        {"2 ", OkButton, "3", analysed}, {"2", CancelButton, "3", analysed},
        {"2", Escape, "3", analysed},    {"", OkButton, "1", sj("住所.氏名.年令.職業.電話")}, // the pre-filled "１"
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString() + " / " + std::to_string(static_cast<int>(k.finish)));
        form->ITEM_SET = "3";
        c("TEXT5").setText(analysed);
        bool seen = false;
        onModal<InputBox>([&](InputBox* box) {
            seen = true;
            EXPECT_EQ(box->parentWidget(), &window());
            EXPECT_EQ(box->windowTitle(), u("☆記載事項☆　1=標準（住,名,年,職,電）"));
            EXPECT_EQ(box->field()->text(), u("１"));
            type(box->field(), k.typed);
            test::finishInputBox(box, k.finish);
        });
        pressLabel("TEXT6");
        EXPECT_TRUE(seen);
        EXPECT_EQ(form->ITEM_SET, k.itemSet);
        EXPECT_EQ(c("TEXT5").text(), k.text5);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(Procedures, FileButtonLoadsAFileWithoutExtensionAndRefusesOneOver32000Bytes) {
    folder.write("oubo", sj("【懸賞】見本\n〒100-0001\r\n東京都\n"));
    folder.write("big", std::string(32001, 'x'));
    c("MEDIT").setText(sj("前の文"));
    c("EDIT7").setText(sj("賞品"));
    form->AUTO_MODE = "1";

    onModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), u("懸賞データファイルを選んでください"));
        EXPECT_EQ(d->findChild<QComboBox*>("fileTypeCombo")->currentText(), u("すべてのファイル(*.*)"));
        EXPECT_EQ(d->directory().absolutePath().toStdString(), folder.path().string());
        chooseFile(d, "oubo");
    });
    press("BUTTON1");
    EXPECT_EQ(c("MEDIT").text(), sj("【懸賞】見本\r\n〒100-0001\r\n東京都\r\n"));
    EXPECT_EQ(medit()->document()->blockCount(), 4);
    EXPECT_EQ(medit()->document()->findBlockByNumber(1).text(), u("〒100-0001"));
    EXPECT_EQ(form->AUTO_MODE, "0");
    EXPECT_EQ(c("EDIT7").text(), sj("賞品"));
    EXPECT_EQ(form->FILE_NAME, (folder / "oubo").string());

    MessageBoxes boxes;
    onModal<QFileDialog>([&](QFileDialog* d) { chooseFile(d, "big"); });
    press("BUTTON1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, u("失敗！"));
    EXPECT_EQ(boxes.shown[0].text, u("32Kﾊﾞｲﾄ以上のファイルは読み込めません。分割してください"));
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(c("MEDIT").text(), sj("【懸賞】見本\r\n〒100-0001\r\n東京都\r\n"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Procedures, AfterTheMessageSideTheFileDialogProposesTheHistoryFile) {
    folder.write("oubo", "x");
    onModal<QFileDialog>([&](QFileDialog* d) { chooseFile(d, "oubo"); });
    press("BUTTON1");
    c("EDIT7").setText(sj("Ａ賞"));

    bool cancelled = false;
    onModal<QPrintDialog>([&](QPrintDialog* d) {
        EXPECT_EQ(d->parentWidget(), &window());
        auto* buttons = d->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        cancelled = !d->isVisible();
    });
    press("BUTTON9");
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(std::filesystem::exists(folder / "RIREKI"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    onModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->directory().absolutePath().toStdString(), folder.path().string());
        EXPECT_EQ(d->findChild<QLineEdit*>("fileNameEdit")->text(), "RIREKI");
        chooseFile(d, "RIREKI");
    });
    press("BUTTON1");
    EXPECT_NE(c("MEDIT").text().find(sj(",Ａ賞,")), std::string::npos) << codec::toUtf8(c("MEDIT").text());
}

TEST_F(Procedures, MessageSideAsksAboutAPlaceholderAndReturnAnswersNo) {
    c("EDIT7").setText(sj("（希望賞品記入）"));
    c("EDIT9").setText(sj("よろしく（コメント等記入）"));
    onModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), u("裏印字"));
        EXPECT_EQ(box->text(), u("希望賞品が（希望賞品記入）のままです。コメント等が（コメント等記入）のままです。\n"
                                 "このまま印刷しますか？"));
        const bool defaultsToNo = static_cast<QAbstractButton*>(box->defaultButton()) == box->button(QMessageBox::No);
        EXPECT_TRUE(defaultsToNo);
        // Return would otherwise open a print dialog that nobody closes.
        if (defaultsToNo)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(QMessageBox::No)->click();
    });
    press("BUTTON9");
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI"));
    EXPECT_EQ(c("EDIT7").text(), sj("（希望賞品記入）"));

    // Yes goes on to the print dialog as before; cancelling it still logs.
    bool dialogShown = false;
    onModal<QMessageBox>([&](QMessageBox* box) {
        onModal<QPrintDialog>([&](QPrintDialog* d) {
            dialogShown = true;
            d->reject();
        });
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    press("BUTTON9");
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(std::filesystem::exists(folder / "RIREKI"));
}

TEST_F(Procedures, FullAutoFileFillsTheFormStepsAndEnds) {
    folder.write("zenjidou.txt", exampleFile("zenjidou.txt"));
    MessageBoxes boxes;
    onModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), u("全自動懸賞データファイルを選んでください"));
        chooseFile(d, "zenjidou.txt");
    });
    press("BUTTON10");
    EXPECT_EQ(c("YUBINEDIT").text(), sj("１００－０００５"));
    EXPECT_EQ(c("JUSYOEDIT").text(), sj("東京都千代田区丸の内１－２－３"));
    EXPECT_EQ(c("J1EDIT").text(), sj("見本製菓株式会社"));
    EXPECT_EQ(c("J2EDIT").text(), sj("春のおやつクイズ係"));
    EXPECT_EQ(c("EDIT8").text(), sj("チョコレート"));
    EXPECT_EQ(form->AUTO_MODE, "1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, u("記入事項"));
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // closed

    const char* codes[] = {"５３０－０００５", "４６０－０００８", "９０１－０４０１", "０６０－０００１",
                           "８１２－００１１"};
    for (const char* code : codes) {
        boxes.shown.clear();
        press("BUTTON15");
        EXPECT_EQ(c("YUBINEDIT").text(), sj(code));
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown.back().title, u("記入事項"));
    }
    EXPECT_EQ(c("JUSYOEDIT").text(), sj("福岡県福岡市博多区博多駅前３－２－１"));
    boxes.shown.clear();
    press("BUTTON15");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, u("データの終りです"));
    EXPECT_EQ(c("YUBINEDIT").text(), sj("８１２－００１１")); // the form stays on the last entry
}

// The longest item list the analysis composes (work, prize, set 3 and the
// comment note) wraps inside TEXT5's 184 x 64 box with nothing cut off.
TEST_F(Procedures, LongestItemListFitsItsBox) {
    MessageBoxes boxes;
    c("MEDIT").setText(sj("\r\n☆見本\r\n【全】\r\n2232\r\n"));
    form->JIDOUSAKUSEI();
    EXPECT_EQ(c("TEXT5").text(), sj("作品等.希望賞品.住所.氏名.年令.職業.電話.性別.国籍.コメント等"));
    auto* text5 = qobject_cast<QLabel*>(window().widget("TEXT5"));
    EXPECT_TRUE(text5->wordWrap());
    EXPECT_LE(text5->heightForWidth(text5->width()), text5->height());
}

// A long address set by the analysis shows from its beginning: the field
// looks exactly as with only the part that fits.
TEST_F(Procedures, LongAddressShowsFromItsBeginning) {
    const std::string head = sj("北海道見本郡例示町大字");
    const std::string whole = head + sj("試作字見本一丁目二番三号見本ビルディング新館十階北側受付窓口気付");
    c("JUSYOEDIT").setText(head);
    const QImage fits = window().widget("JUSYOEDIT")->grab().toImage();
    c("JUSYOEDIT").setText(whole);
    const QImage longer = window().widget("JUSYOEDIT")->grab().toImage();
    // The frame, the margin and the first six characters.
    const QWidget* field = window().widget("JUSYOEDIT");
    const QRect left(0, 0, 8 + QFontMetrics(field->font()).horizontalAdvance(u("北海道見本郡")), fits.height());
    EXPECT_EQ(fits.copy(left), longer.copy(left));
    EXPECT_EQ(c("JUSYOEDIT").text(), whole);
}

TEST_F(Procedures, AnErrorInALaterEventIsReportedAndTheProgramGoesOn) {
    c("MEDIT").setText(sj(kNotice));
    c("EDIT7").setText(sj("Ａ賞"));
    const std::string sender = form->PROFILE_REC.SENDER_NAME;
    std::filesystem::remove(folder / "p.CFG");

    MessageBoxes boxes;
    press("BUTTON1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    const MessageBoxes::Shown& report = boxes.shown[0];
    EXPECT_EQ(report.icon, QMessageBox::Critical);
    EXPECT_TRUE(report.text.contains("53")) << report.text.toStdString();
    EXPECT_TRUE(report.text.contains(u("ファイルが見つかりません"))) << report.text.toStdString();
    EXPECT_TRUE(report.text.contains(u("場所: ﾌｧｲﾙ（データファイルを開く）"))) << report.text.toStdString();
    EXPECT_TRUE(report.text.contains("p.CFG")) << report.text.toStdString();

    EXPECT_FALSE(platform.exitCode());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(c("MEDIT").text(), sj(kNotice));
    EXPECT_EQ(c("EDIT7").text(), sj("Ａ賞"));
    EXPECT_EQ(form->PROFILE_REC.SENDER_NAME, sender);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The next press works as ever once the profile is back.
    folder.write("p.CFG", exampleFile("p.CFG"));
    folder.write("oubo", sj("次の文"));
    onModal<QFileDialog>([&](QFileDialog* d) { chooseFile(d, "oubo"); });
    press("BUTTON1");
    EXPECT_EQ(c("MEDIT").text(), sj("次の文"));
}

} // namespace
} // namespace penko
