// The profile editor on Qt's own widgets, and the window's context menu that
// opens it, under the offscreen platform.
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "profile/profile_items.h"
#include "qt/modal.h"
#include "qt/qt_dialogs.h"
#include "qt/qt_platform.h"
#include "qt/qt_profile_editor.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"
#include "support/form_fixture.h"

namespace penko {
namespace {

using test::onModal;
using test::type;

// Widget texts are compared as QString through this helper; the values held in a ProfileValues are
// compared through sj() instead.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The sample lines fill the array from the front, so it must have room for them. Item 23 is then
// overwritten with a value no editor field shows, which lets a test see whether the editor hands
// the reserved item back untouched.
ProfileValues sampleValues() {
    ProfileValues v;
    const auto lines = test::hanakoProfileLines();
    std::copy(lines.begin(), lines.end(), v.begin());
    v[23] = "keep";
    return v;
}

// Tests register a handler with onModal and then call editProfile, which does not return until the
// dialog closes. What the user would do therefore has to be in place before the call. An empty
// result means the edit was cancelled.
class Editor : public ::testing::Test {
protected:
    // Declared before dialogs, which holds its address, so it is built first and destroyed last.
    QWidget owner;
    QtDialogs dialogs{&owner};
    // Accepts whatever it is given, so a test using it sees the editor's own refusals and cancels,
    // not those of the save.
    const Dialogs::ProfileSave saved = [](const ProfileValues&) { return true; };
};

TEST_F(Editor, ShowsEveryItemCountsBytesAndReturnSaves) {
    onModal<ProfileEditor>([](ProfileEditor* e) {
        EXPECT_EQ(e->windowTitle(), u("プロファイルの編集"));
        // The editor's parent must itself be a top-level window, not a widget inside one.
        EXPECT_EQ(e->parentWidget()->window(), e->parentWidget());
        EXPECT_EQ(e->focusWidget(), e->textField(0)) << "focus starts in the name";
        EXPECT_EQ(e->textField(0)->text(), u("山田　花子"));
        // 山田 is 4 bytes, the full-width space 2 and 花子 4, so 10 in CP932. A count of characters
        // would give 5.
        EXPECT_EQ(e->byteCount(0)->text(), u("10 / 40 バイト"));
        EXPECT_TRUE(e->saveButton()->isDefault());
        EXPECT_EQ(e->saveButton()->text(), u("保存"));
        // Limits and starting value expected of a number field; the value is the one the sample
        // profile holds for that item.
        struct Range {
            size_t item;
            int min, max, value;
        };
        for (const Range& r : {Range{10, 1, 420, 10}, Range{13, 0, 420, 1}, Range{15, 0, 30, 6}, Range{22, 0, 30, 1}}) {
            EXPECT_EQ(e->numberField(r.item)->minimum(), r.min) << r.item;
            EXPECT_EQ(e->numberField(r.item)->maximum(), r.max) << r.item;
            EXPECT_EQ(e->numberField(r.item)->value(), r.value) << r.item;
        }
        // Live counts as CP932 counts: half-width kana one byte, kanji two.
        e->textField(8)->clear();
        // Six half-width characters of one byte each, the small ｬ included.
        type(e->textField(8), u("ｶｲｼｬｲﾝ"));
        EXPECT_EQ(e->byteCount(8)->text(), u("6 / 20 バイト"));
        // Typed after the kana already in the field: 6 + 2 × 2 = 10 bytes.
        type(e->textField(8), u("技師"));
        EXPECT_EQ(e->byteCount(8)->text(), u("10 / 20 バイト"));
        // Selecting first makes the typed 7 replace the old number; otherwise it would be added to
        // its digits.
        e->numberField(16)->selectAll();
        QTest::keyClicks(e->numberField(16), "7");
        // Return in a number field saves as well.
        QTest::keyClick(e->numberField(16), Qt::Key_Return);
    });
    // Blocks until the Return above closes the editor, then holds the values that were saved.
    const auto result = dialogs.editProfile(sampleValues(), saved);
    ASSERT_TRUE(result);
    // Only the two edited items differ from the sample. Comparing the whole array also catches an
    // item the editor changed without being asked, item 23 among them.
    ProfileValues expected = sampleValues();
    expected[8] = sj("ｶｲｼｬｲﾝ技師");
    expected[16] = "7";
    EXPECT_EQ(*result, expected) << "the reserved item as it came";
}

// The save callback would accept the values, so an empty result can come only from Escape. Text is
// typed first to show that an unsaved change does not hold the editor open.
TEST_F(Editor, EscapeCancels) {
    onModal<ProfileEditor>([](ProfileEditor* e) {
        type(e->textField(0), u("変更"));
        QTest::keyClick(e->textField(0), Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogs.editProfile(sampleValues(), saved));
}

// Both faults can be typed but not saved. Return leaves the editor open, puts the reason in
// refusal() and moves the focus to the offending field. Each fault is undone with one Backspace,
// so the final save must give back exactly the sample.
TEST_F(Editor, RefusesACharacterCp932LacksAndAnOverlongField) {
    onModal<ProfileEditor>([](ProfileEditor* e) {
        QLineEdit* addr = e->textField(2);
        addr->setFocus();
        type(addr, u("ő"));
        // The character is reported in the place of the byte count while typing, before any
        // attempt to save.
        EXPECT_TRUE(e->byteCount(2)->text().contains(u("「ő」は書けません"))) << e->byteCount(2)->text().toStdString();
        // Focus is moved away from the address on purpose; otherwise the check that the refusal
        // brings it back would pass without any move.
        e->textField(0)->setFocus();
        QTest::keyClick(e->textField(0), Qt::Key_Return);
        EXPECT_TRUE(e->isVisible()) << "not saved";
        EXPECT_TRUE(e->refusal().contains(u("住所１"))) << e->refusal().toStdString();
        EXPECT_TRUE(e->refusal().contains(u("「ő」"))) << e->refusal().toStdString();
        EXPECT_EQ(e->focusWidget(), addr);

        QTest::keyClick(addr, Qt::Key_Backspace);
        // The kanji is added to what the sample already has in this field, which takes it past the
        // 2 bytes allowed.
        type(e->textField(6), u("性"));
        QTest::keyClick(e->textField(6), Qt::Key_Return);
        EXPECT_TRUE(e->isVisible());
        EXPECT_TRUE(e->refusal().contains(u("性別 は 2 バイトまで"))) << e->refusal().toStdString();
        EXPECT_EQ(e->focusWidget(), e->textField(6));
        // Removes the extra kanji, so the next Return finds nothing to refuse and closes the
        // editor.
        QTest::keyClick(e->textField(6), Qt::Key_Backspace);
        QTest::keyClick(e->textField(6), Qt::Key_Return);
    });
    const auto result = dialogs.editProfile(sampleValues(), saved);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, sampleValues());
}

TEST_F(Editor, AFailedSaveIsReportedOverTheEditorWhichKeepsWhatWasTyped) {
    // Every attempt is recorded before it is answered, so the failed one can be compared with the
    // one that succeeds.
    std::vector<ProfileValues> tries;
    // The first call reports an error and returns false; the second returns true. The report opens
    // a message box from inside the save, while the editor is still running.
    const Dialogs::ProfileSave failOnce = [&](const ProfileValues& v) {
        tries.push_back(v);
        if (tries.size() > 1)
            return true;
        dialogs.reportError(Error(ErrPermission, sj("書き込みできません。"), "p.CFG"));
        return false;
    };
    onModal<ProfileEditor>([](ProfileEditor* e) {
        e->textField(0)->clear();
        type(e->textField(0), u("ペンコ"));
        e->numberField(12)->setValue(20);
        // Registered inside the editor's handler and before Return is pressed, because that key
        // press runs the save and its message box. The key click comes back only once the box has
        // been closed.
        onModal<QMessageBox>([e](QMessageBox* box) {
            EXPECT_EQ(box->parentWidget(), e) << "over the editor, not behind it";
            EXPECT_TRUE(box->text().contains(u("書き込みできません"))) << box->text().toStdString();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::keyClick(e->textField(0), Qt::Key_Return);
        EXPECT_TRUE(e->isVisible()) << "still open after the report";
        EXPECT_EQ(e->textField(0)->text(), u("ペンコ"));
        EXPECT_EQ(e->numberField(12)->value(), 20);
        EXPECT_TRUE(e->refusal().contains(u("保存できませんでした"))) << e->refusal().toStdString();
        // Sent to whichever widget has the focus after the report, so a user who simply presses
        // Return again saves without clicking back into a field.
        QTest::keyClick(e->focusWidget(), Qt::Key_Return);
    });
    const auto result = dialogs.editProfile(sampleValues(), failOnce);
    ASSERT_EQ(tries.size(), 2u);
    // Equal attempts show that the failure neither lost nor altered what was typed.
    EXPECT_EQ(tries[1], tries[0]) << "the second 保存 has the same values";
    EXPECT_EQ(tries[0][0], sj("ペンコ"));
    // A number field's value is passed on as decimal text, so 20 arrives as "20".
    EXPECT_EQ(tries[0][12], "20");
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, tries[1]);
}

// A held key repeats: the repeats of Return (in a field, a number field or
// on 保存 itself) and of Space on 保存 never save; a fresh press does.
TEST_F(Editor, AHeldKeyNeverSaves) {
    int saves = 0;
    // Counts the calls, since a save that wrongly happened could otherwise be told only from the
    // editor closing.
    const Dialogs::ProfileSave counted = [&saves](const ProfileValues&) {
        ++saves;
        return true;
    };
    onModal<ProfileEditor>([&saves](ProfileEditor* e) {
        // Builds the events by hand because QTest::keyClick cannot mark a press as a repeat; the
        // last constructor argument is that mark. Only presses are sent, without releases, as from
        // a key still held down.
        const auto repeat = [](QWidget* w, Qt::Key key, const QString& text) {
            for (int n = 0; n < 20; ++n) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, true);
                QApplication::sendEvent(w, &press);
            }
        };
        repeat(e->textField(0), Qt::Key_Return, "\r");
        repeat(e->numberField(12), Qt::Key_Enter, "\r");
        // The button gets the focus first, as it would have when the user holds a key on it.
        e->saveButton()->setFocus();
        repeat(e->saveButton(), Qt::Key_Return, "\r");
        repeat(e->saveButton(), Qt::Key_Space, " ");
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(saves, 0);
        // An ordinary press without the repeat mark, to show that the earlier ones were ignored
        // for being repeats and not because Return had stopped working.
        QTest::keyClick(e->textField(0), Qt::Key_Return);
    });
    EXPECT_TRUE(dialogs.editProfile(sampleValues(), counted));
    // One save in all: the 80 repeats added nothing to the count.
    EXPECT_EQ(saves, 1);
}

// Saving without the sender's name or address asks first, No the default;
// No keeps the editor open at the empty field, Yes saves.
TEST_F(Editor, AProfileWithoutNameOrAddressAsksFirst) {
    // The items to blank before opening, the exact question expected, and the field that should
    // have the focus after No. Item 0 is the name and items 2 to 4 are the address; with both
    // missing, the name comes first.
    struct Case {
        const char* name;
        std::vector<size_t> emptied;
        const char* question;
        size_t focus;
    } cases[] = {
        {"no name", {0}, "差出人の名前が空です。このまま保存しますか？", 0},
        {"no address", {2, 3, 4}, "差出人の住所が空です。このまま保存しますか？", 2},
        {"neither", {0, 2, 3, 4}, "差出人の名前と住所が空です。このまま保存しますか？", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileValues values = sampleValues();
        // Blanked in the values passed in, so the question concerns an empty field whether or not
        // the user was the one who emptied it.
        for (size_t i : c.emptied)
            values[i] = "";
        int saves = 0;
        const Dialogs::ProfileSave counted = [&saves](const ProfileValues&) {
            ++saves;
            return true;
        };
        onModal<ProfileEditor>([&](ProfileEditor* e) {
            onModal<QMessageBox>([&](QMessageBox* box) {
                EXPECT_EQ(box->text(), u(c.question));
                EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
                // Return goes to the box and not to a particular button, so it takes the default,
                // No.
                QTest::keyClick(box, Qt::Key_Return);
            });
            // Pressed in field 5, which is not among the expected focus fields, so the focus has
            // to move for the check below to pass.
            QTest::keyClick(e->textField(5), Qt::Key_Return);
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(saves, 0);
            EXPECT_EQ(e->focusWidget(), e->textField(c.focus));
            // A second handler for the second question: answering No once does not stop the editor
            // from asking again.
            onModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            QTest::keyClick(e->textField(c.focus), Qt::Key_Return);
        });
        const auto result = dialogs.editProfile(values, counted);
        ASSERT_TRUE(result);
        // Yes saves the empty items as they are; nothing is filled in for them.
        EXPECT_EQ(*result, values);
        EXPECT_EQ(saves, 1);
    }
}

// The content shown whole on a 1024 x 768 screen, window frame and panel
// included, and the dialog never larger than the screen it opens on.
TEST_F(Editor, FitsASmallScreen) {
    onModal<ProfileEditor>([](ProfileEditor* e) {
        auto* scroll = e->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        // The scroll area's own hint is taken out and its content's hint put in, which gives the
        // size the dialog would need to show everything without scrolling.
        const QSize whole = e->sizeHint() - scroll->sizeHint() + scroll->widget()->sizeHint();
        // The limits leave 24 pixels of width and 68 of height on a 1024 x 768 screen for the
        // frame and the panel.
        EXPECT_LE(whole.width(), 1000);
        EXPECT_LE(whole.height(), 700);
        // The first check is about wanted size, this one about the size really given, measured on
        // whatever screen the test runs on.
        const QSize room = e->screen()->availableGeometry().size();
        EXPECT_LE(e->width(), room.width());
        EXPECT_LE(e->height(), room.height());
        for (QLabel* label : e->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // No label cut off: each gets at least the height its text needs at its width.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            EXPECT_GE(label->height(), needed) << label->text().toStdString();
        }
        // Closes the dialog so that editProfile returns; its result does not matter here.
        e->reject();
    });
    dialogs.editProfile(sampleValues(), saved);
}

// The real window with the form bound, in a folder holding the sample profile.
class WindowMenu : public ::testing::Test {
protected:
    // The profile is written before the form is made on that folder, and the form is bound before
    // its start event runs. An exit code at this point would mean the form had ended the program
    // during start-up.
    void SetUp() override {
        folder.write("p.CFG", test::crlfJoin(test::hanakoProfileLines()));
        platform.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&platform.window()));
        form = std::make_unique<MainForm>(platform, folder.path());
        platform.bind(*form);
        platform.runEvent("MAINFORM_START");
        ASSERT_FALSE(platform.exitCode());
    }
    // A context-menu request at a point of a widget, and the texts of the
    // menu it opened (empty when none did); choose picks an item.
    QStringList menuAt(QWidget* target, QPoint at, const QString& choose = {},
                       QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse) {
        // The menu blocks inside sendEvent when the window opens it, so a timer running in the
        // menu's own loop has to read and close it. It looks for an open popup every 10 ms and
        // does nothing until there is one.
        QStringList texts;
        QTimer timer; // lives only as long as the request, so no menu is no failure
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!m)
                return;
            // Stopped at the first menu found, so its texts are not collected twice.
            timer.stop();
            QAction* chosen = nullptr;
            for (QAction* a : m->actions()) {
                texts << a->text();
                if (!choose.isEmpty() && a->text() == choose)
                    chosen = a;
            }
            if (chosen) {
                // Made active and then confirmed by key, which goes through the menu as a user's
                // choice does.
                m->setActiveAction(chosen);
                QTest::keyClick(m, Qt::Key_Return);
            } else {
                // Without a choice the menu has to be closed here, or the request that opened it
                // would not return.
                m->close();
            }
        });
        timer.start(10);
        QContextMenuEvent e(reason, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &e);
        // The window's menu runs inside the request; an edit's pops up after it.
        (void)QTest::qWaitFor([&] { return !texts.isEmpty(); }, 300);
        // For a widget without a menu the wait runs out after 300 ms and the list is still empty,
        // which is the expected answer and not an error.
        return texts;
    }
    // Members are destroyed in reverse order: the form goes first, then the platform it refers to,
    // then the folder.
    test::TempFolder folder;
    QtPlatform platform;
    std::unique_ptr<MainForm> form;
};

// Shared by the expected list, the check that an edit's menu lacks it, and the test that chooses
// it, so the three cannot drift apart.
const char* kItem = "プロファイル (p.CFG) の編集…";
// The window menu's items, in their one order.
const QStringList kWindowItems = {u(kItem),
                                  u("応募予定とまとめて印刷…"),
                                  u("応募履歴…"),
                                  u("郵便番号から住所を入れる"),
                                  u("住所から郵便番号を入れる"),
                                  u("郵便番号辞書…"),
                                  u("印を付けて読み込む…"),
                                  u("全自動ファイルに追加…"),
                                  u("宛名を縦書きにする"),
                                  u("試し印刷の写真から読む…")};

TEST_F(WindowMenu, LabelsAndBackgroundOfferTheEditorAndEditsKeepTheirOwnMenu) {
    QWidget* label = platform.window().widget("TEXT8");
    EXPECT_EQ(menuAt(label, {3, 3}), kWindowItems);
    // A point two pixels in from the bottom left corner, sent to the window itself to stand for
    // its background.
    EXPECT_EQ(menuAt(&platform.window(), {2, platform.window().height() - 2}), kWindowItems);
    const QStringList editMenu = menuAt(platform.window().widget("JUSYOEDIT"), {3, 3});
    EXPECT_FALSE(editMenu.isEmpty()) << "the edit's standard menu";
    EXPECT_FALSE(editMenu.contains(u(kItem)));
    // A plain button has no menu for the mouse; the Menu key on it reaches the window's.
    QWidget* fileButton = platform.window().widget("BUTTON1");
    EXPECT_EQ(menuAt(fileButton, {3, 3}), QStringList{});
    // Same widget and same point as the line above; only the reason differs, so the reason alone
    // decides whether the window's menu appears.
    EXPECT_EQ(menuAt(fileButton, {3, 3}, {}, QContextMenuEvent::Keyboard), kWindowItems);
}

// Goes the whole way from the menu through the editor to the disk and back into the form. The
// first name is refused for combining a quote with a comma; the same name without the quotes keeps
// its comma and is saved.
TEST_F(WindowMenu, SavingFromTheMenuWritesTheFileAndReadsItAgain) {
    onModal<ProfileEditor>([](ProfileEditor* e) {
        e->textField(0)->clear();
        type(e->textField(0), u("ﾍﾟﾝｺ,\"本舗\""));
        QTest::keyClick(e->textField(0), Qt::Key_Return);
        EXPECT_TRUE(e->isVisible()) << "a quote with a comma cannot be written";
        EXPECT_TRUE(e->refusal().contains(u("氏名"))) << e->refusal().toStdString();
        e->textField(0)->clear();
        type(e->textField(0), u("ﾍﾟﾝｺ,本舗"));
        QTest::keyClick(e->textField(0), Qt::Key_Return);
    });
    // The handler above must already be registered, because choosing the item opens the editor.
    menuAt(platform.window().widget("TEXT3"), {3, 3}, u(kItem));
    // rfind at position 0 is a test for a prefix, so whatever follows the name in the record's
    // field is not compared. It is waited for, as the form may take the new profile in a little
    // later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->PROFILE_REC.SENDER_NAME.rfind(sj("ﾍﾟﾝｺ,本舗"), 0) == 0; }))
        << codec::toUtf8(form->PROFILE_REC.SENDER_NAME);
    size_t items = 0;
    // Read from disk independently of the form and compared byte for byte, so that a form updated
    // only in memory would fail.
    const PROFILE_REC_T onDisk = readProfileItems(folder.read("p.CFG"), items);
    EXPECT_EQ(onDisk.bytes(), form->PROFILE_REC.bytes());
    EXPECT_TRUE(std::filesystem::exists(folder / "p.CFG.bak"));
}

// Each adjustment is named by what it means; its p.CFG name follows, smaller.
TEST(ProfileEditorLabels, LeadWithTheMeaning) {
    // Built without a parent and not run; its labels can be examined without showing it.
    ProfileEditor e(nullptr, sampleValues());
    for (ProfileField f : {ProfileField::FONT_TOP, ProfileField::ZIP_INDENT}) {
        const char* name = PROFILE_REC_T::field(f).name;
        // The label's object name is the item's p.CFG name, which is how it is found.
        auto* label = e.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        const QString meaning = QString::fromUtf8(PROFILE_REC_T::field(f).meaning);
        // Only the part of the meaning before its last full-width opening bracket is expected,
        // escaped because the label holds HTML. A meaning without such a bracket is expected
        // whole, since left() with -1 returns the full string.
        EXPECT_TRUE(label->text().startsWith(meaning.left(meaning.lastIndexOf(QChar(0xFF08))).toHtmlEscaped()))
            << label->text().toStdString();
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("<small>%1</small>").arg(name)))
            << label->text().toStdString();
    }
}

} // namespace
} // namespace penko
