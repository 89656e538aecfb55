/*
 * Drives the main form's event procedures by name against a fake platform, then checks what each
 * one leaves in the controls, the form's fields, the clipboard, the dialogs, the pointer and the
 * quit codes. The FormTest cases share the fixture's form and platform, and those that need a
 * running program call start() first. The two parameterised suites build their own platform,
 * folder and form instead, because the failing clipboard or damaged profile has to be in place
 * before the event runs. Expected Japanese text is written as UTF-8 and goes through sj() to match
 * the encoding the form holds.
 */
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/sjis.h"
#include "support/form_fixture.h"
#include "support/named_rows.h"

namespace penko {
namespace {

using test::FormTest;

// The entry fields that both the start event and BUTTON12_ON must empty and show again. The tests
// loop over this list twice, once to spoil the fields and once to check them.
const char* kEntryFields[] = {"YUBINEDIT", "JUSYOEDIT", "J1EDIT", "J2EDIT", "J3EDIT", "EDIT7", "EDIT8", "EDIT9"};

class ShellTest : public FormTest {};

TEST_F(ShellTest, StartTakesTheClipboardReadsTheProfileAndEmptiesTheClipboard) {
    platform.fakeClipboard().setText(sj("懸賞のお知らせ\r\n【答\r\nはい"));
    // Filled and hidden beforehand, so the checks below pass only if the event itself empties and
    // shows each field.
    for (const char* f : kEntryFields) {
        ctl(f).setText("old");
        ctl(f).hide();
    }
    start();
    EXPECT_EQ(ctl("MEDIT").text(), sj("懸賞のお知らせ\r\n【答\r\nはい"));
    EXPECT_FALSE(platform.fakeClipboard().hasText());
    for (const char* f : kEntryFields) {
        EXPECT_EQ(ctl(f).text(), "") << f;
        EXPECT_TRUE(ctl(f).isVisible()) << f;
    }
    EXPECT_EQ(form->ITEM_SET, "1");
    EXPECT_EQ(ctl("TEXT5").text(), sj("住所.氏名.年令.職業.電話"));
    // Profile fields are compared at their full record width: an unused one is 32 spaces rather
    // than an empty string, and the two digits of ZIP_INDENT are padded to four characters.
    EXPECT_EQ(form->PROFILE_REC.SENDER_NAME, fixedWidth(sj("山田　花子"), 40));
    EXPECT_EQ(form->PROFILE_REC.SENDER_ADDR3, std::string(32, ' '));
    EXPECT_EQ(form->PROFILE_REC.ZIP_INDENT, "14  ");
    // The whole history is compared, so an extra pointer change fails as surely as a missing one.
    EXPECT_EQ(platform.pointerHistory, (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));
    EXPECT_TRUE(platform.quitCodes.empty());
    EXPECT_TRUE(dialogs().errors.empty());
    // Untouched by the start event.
    EXPECT_EQ(form->ANSWER_KIND, "1");
    EXPECT_EQ(ctl("TEXT4").text(), sj("答"));
    EXPECT_FALSE(ctl("EDIT10").isVisible());
    EXPECT_FALSE(ctl("EDIT11").isVisible());
}

TEST_F(ShellTest, StartWithoutClipboardTextLeavesMeditEmpty) {
    start();
    EXPECT_EQ(ctl("MEDIT").text(), "");
    // "ｺﾋﾟｰ" right after start-up finds the clipboard emptied.
    ASSERT_TRUE(form->runEvent("BUTTON13_ON"));
    EXPECT_EQ(ctl("MEDIT").text(), "");
}

// A clipboard that fails as a library might, for the reports of failures
// that are not the program's own Error.
class FailingClipboard : public Clipboard {
public:
    explicit FailingClipboard(std::function<void()> raise) : m_raise(std::move(raise)) {}
    // The callback is expected to throw; the empty return is reached only if it does not.
    std::string text() override {
        m_raise();
        return {};
    }
    void clear() override {}

private:
    std::function<void()> m_raise;
};

// Replaces only the clipboard that the platform hands out, so dialogs, pointer and quit codes are
// still recorded by the base class. The controls were given the base's own clipboard in its
// constructor and do not see this one.
class FailingClipboardPlatform : public test::FakePlatform {
public:
    explicit FailingClipboardPlatform(std::function<void()> raise) : m_clipboard(std::move(raise)) {}
    Clipboard& clipboard() override { return m_clipboard; }

private:
    FailingClipboard m_clipboard;
};

// One row: the procedure to run, the exception its clipboard read throws, and the report expected
// from it. An empty quitCodes means that the program goes on after the report, {1} that it ends
// once with code 1.
struct ForeignFailure {
    const char* name;
    const char* procedure;
    std::function<void()> raise;
    ErrorCode code;
    const char* textStart; // UTF-8
    std::vector<int> quitCodes;
};

class ForeignFailureTest : public ::testing::TestWithParam<ForeignFailure> {};

// runEvent still returns true here: the exception is caught and reported inside it, and the return
// value tells only that the procedure exists.
TEST_P(ForeignFailureTest, IsReportedWithItsOwnNumberAndThePointerRestored) {
    const ForeignFailure& c = GetParam();
    FailingClipboardPlatform platform(c.raise);
    test::TempFolder folder;
    MainForm form(platform, folder.path());
    ASSERT_TRUE(form.runEvent(c.procedure));
    ASSERT_EQ(platform.fakeDialogs().errors.size(), 1u);
    const auto& e = platform.fakeDialogs().errors[0];
    EXPECT_EQ(e.code, c.code);
    // rfind with position 0 can match only at the very start, so this is a "begins with" test.
    EXPECT_EQ(e.text.rfind(sj(c.textStart), 0), 0u) << codec::toUtf8(e.text);
    EXPECT_NE(e.text.find("(boom)"), std::string::npos) << codec::toUtf8(e.text);
    EXPECT_EQ(e.where, c.procedure);
    EXPECT_EQ(platform.pointer, Pointer::Arrow);
    EXPECT_EQ(platform.quitCodes, c.quitCodes);
}

// Is caught as std::bad_alloc but has a fixed what(), since the standard leaves that text to the
// library and the test looks for "(boom)" in the report.
struct Boom : std::bad_alloc {
    const char* what() const noexcept override { return "boom"; }
};

// The first and last rows throw the same exception from different procedures: at start it ends the
// program with code 1, while in BUTTON13_ON it is reported and no quit follows.
INSTANTIATE_TEST_SUITE_P(Procedures, ForeignFailureTest,
                         ::testing::Values(ForeignFailure{"memory at start ends the program",
                                                          "MAINFORM_START",
                                                          [] { throw Boom(); },
                                                          ErrOutOfMemory,
                                                          "メモリが不足しています。",
                                                          {1}},
                                           ForeignFailure{"library error at start ends the program",
                                                          "MAINFORM_START",
                                                          [] { throw std::runtime_error("boom"); },
                                                          ErrInternal,
                                                          "内部エラーです。",
                                                          {1}},
                                           ForeignFailure{"memory later abandons the event only",
                                                          "BUTTON13_ON",
                                                          [] { throw Boom(); },
                                                          ErrOutOfMemory,
                                                          "メモリが不足しています。",
                                                          {}}),
                         test::RowName());

// One way to spoil the profile: prepare changes the folder after a good p.CFG has been written,
// and whereHas must occur in the reported location beside the procedure's name.
struct BadProfileRow {
    const char* name;
    std::function<void(const test::TempFolder&)> prepare;
    ErrorCode code;
    std::string whereHas;
};
class BadProfileAtStart : public ::testing::TestWithParam<BadProfileRow> {};

// The clipboard must still hold its text afterwards, so the start event may empty it only once the
// profile has been read. Moving that step earlier would lose the user's text on a bad profile.
TEST_P(BadProfileAtStart, IsReportedAndEndsTheProgramKeepingTheClipboard) {
    const BadProfileRow& c = GetParam();
    test::TempFolder folder;
    // Each row begins from a complete profile, so the damage done by prepare is the only reason
    // for the failure.
    folder.write("p.CFG", test::crlfJoin(test::hanakoProfileLines()));
    c.prepare(folder);
    test::FakePlatform platform;
    platform.fakeClipboard().setText("keep me");
    MainForm form(platform, folder.path());
    // Only a missing file is offered to be created (answered No here);
    // any other box would fail the test as unscripted.
    if (c.code == ErrFileNotFound)
        platform.fakeDialogs().messageAnswers = {Answer::No};
    ASSERT_TRUE(form.runEvent("MAINFORM_START"));
    // The missing file brings up one question before the error report; the other rows go straight
    // to the report.
    EXPECT_EQ(platform.fakeDialogs().messages.size(), c.code == ErrFileNotFound ? 1u : 0u);
    ASSERT_EQ(platform.fakeDialogs().errors.size(), 1u);
    const auto& e = platform.fakeDialogs().errors[0];
    EXPECT_EQ(e.code, c.code);
    EXPECT_FALSE(e.text.empty());
    EXPECT_NE(e.where.find("MAINFORM_START"), std::string::npos) << e.where;
    EXPECT_NE(e.where.find(c.whereHas), std::string::npos) << e.where;
    EXPECT_EQ(platform.quitCodes, std::vector<int>{1});
    EXPECT_EQ(platform.pointer, Pointer::Arrow);
    EXPECT_EQ(platform.fakeClipboard().text(), "keep me");
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, BadProfileAtStart,
    ::testing::Values(BadProfileRow{"missing", [](const auto& f) { std::filesystem::remove(f / "p.CFG"); },
                                    ErrFileNotFound, "p.CFG"},
                      BadProfileRow{"short",
                                    [](const auto& f) {
                                        // Three lines are written and the location must contain
                                        // "3"; the empty file in the next row must likewise give
                                        // "0".
                                        f.write("p.CFG", test::crlfJoin({"a", "b", "c"}));
                                    },
                                    ErrInputPastEnd, "3"},
                      BadProfileRow{"empty", [](const auto& f) { f.write("p.CFG", ""); }, ErrInputPastEnd, "0"},
                      BadProfileRow{"folder",
                                    [](const auto& f) {
                                        // The file has to go first, as a directory cannot be
                                        // created under a name that a file still holds.
                                        std::filesystem::remove(f / "p.CFG");
                                        std::filesystem::create_directory(f / "p.CFG");
                                    },
                                    ErrPathAccess, "p.CFG"}),
    test::RowName());

TEST_F(ShellTest, ExitAsksAndEndsOnlyOnYes) {
    start();
    ctl("EDIT8").setText("typed");
    // One answer is used up per press: the first press gets No and must change nothing, the second
    // gets Yes and quits with code 0.
    dialogs().messageAnswers = {Answer::No, Answer::Yes};
    ASSERT_TRUE(form->runEvent("BUTTON2_ON"));
    ASSERT_EQ(dialogs().messages.size(), 1u);
    const auto& m = dialogs().messages[0];
    EXPECT_EQ(m.caption, sj("終了"));
    EXPECT_EQ(m.text, sj("終了しますか？"));
    EXPECT_EQ(m.buttons, Buttons::YesNo);
    EXPECT_EQ(m.icon, Icon::Information);
    EXPECT_TRUE(platform.quitCodes.empty());
    EXPECT_EQ(ctl("EDIT8").text(), "typed");
    ASSERT_TRUE(form->runEvent("BUTTON2_ON"));
    EXPECT_EQ(platform.quitCodes, std::vector<int>{0});
}

// Everything is first set to a value other than its starting one, so that both what is reset and
// what is kept can be told apart from fields nobody touched.
TEST_F(ShellTest, ResetClearsTheCompetitionSideOnly) {
    start();
    form->ITEM_SET = "3";
    ctl("TEXT5").setText("x");
    // Called directly rather than through runEvent, to move the answer kind away from "1" before
    // the reset.
    form->BUTTON14_ON(); // work
    ASSERT_EQ(ctl("TEXT4").text(), sj("作品"));
    form->AUTO_MODE = "1";
    form->ENTRY_LINE = 7;
    form->DATA_END = 1;
    form->FILE_NAME = "/tmp/data";
    ctl("MEDIT").setText("competition");
    ctl("EDIT10").setText("entry");
    ctl("EDIT11").setText("file");
    platform.fakeClipboard().setText("clip");
    for (const char* f : kEntryFields) {
        ctl(f).setText("x");
        ctl(f).hide();
    }
    // A copy of the whole record, so a change to even one profile byte shows up below.
    const std::string profile = form->PROFILE_REC.bytes();

    ASSERT_TRUE(form->runEvent("BUTTON12_ON"));
    EXPECT_EQ(form->ITEM_SET, "1");
    EXPECT_EQ(ctl("TEXT5").text(), sj("住所.氏名.年令.職業.電話"));
    EXPECT_EQ(form->ANSWER_KIND, "1");
    EXPECT_EQ(ctl("TEXT4").text(), sj("答"));
    for (const char* f : kEntryFields) {
        EXPECT_EQ(ctl(f).text(), "") << f;
        EXPECT_TRUE(ctl(f).isVisible()) << f;
    }
    // From here on, the values must have survived the reset: the competition text, EDIT10 and
    // EDIT11, the automatic processing state, the file name, the profile and the clipboard.
    EXPECT_EQ(ctl("MEDIT").text(), "competition");
    EXPECT_EQ(ctl("EDIT10").text(), "entry");
    EXPECT_EQ(ctl("EDIT11").text(), "file");
    EXPECT_EQ(form->AUTO_MODE, "1");
    EXPECT_EQ(form->ENTRY_LINE, 7);
    EXPECT_EQ(form->DATA_END, 1);
    EXPECT_EQ(form->FILE_NAME, "/tmp/data");
    EXPECT_EQ(form->PROFILE_REC.bytes(), profile);
    EXPECT_EQ(platform.fakeClipboard().text(), "clip");
}

// Unlike the start event, this one leaves the clipboard filled, so a second press gives the same
// text again. The text replaces MEDIT rather than being added to it, and AUTO_MODE falls from "1"
// to "0" while the entry side stays as it was.
TEST_F(ShellTest, CopyTakesTheClipboardTwiceAndEndsAutomaticProcessing) {
    start();
    form->AUTO_MODE = "1";
    ctl("EDIT8").setText("answer");
    form->ITEM_SET = "4";
    ctl("MEDIT").setText("old text");
    platform.fakeClipboard().setText(sj("新しい懸賞"));
    ASSERT_TRUE(form->runEvent("BUTTON13_ON"));
    EXPECT_EQ(ctl("MEDIT").text(), sj("新しい懸賞"));
    ASSERT_TRUE(form->runEvent("BUTTON13_ON"));
    EXPECT_EQ(ctl("MEDIT").text(), sj("新しい懸賞"));
    EXPECT_EQ(platform.fakeClipboard().text(), sj("新しい懸賞"));
    EXPECT_EQ(form->AUTO_MODE, "0");
    EXPECT_EQ(ctl("EDIT8").text(), "answer");
    EXPECT_EQ(form->ITEM_SET, "4");
}

TEST_F(ShellTest, ToggleSwitchesAndAnyOtherValueMeansAnswer) {
    ASSERT_TRUE(form->runEvent("BUTTON14_ON"));
    EXPECT_EQ(form->ANSWER_KIND, "2");
    EXPECT_EQ(ctl("TEXT4").text(), sj("作品"));
    ASSERT_TRUE(form->runEvent("BUTTON14_ON"));
    EXPECT_EQ(form->ANSWER_KIND, "1");
    EXPECT_EQ(ctl("TEXT4").text(), sj("答"));
    // Only "1" leads to "2". From "2", or from a value that is neither, the toggle goes to "1", so
    // a damaged kind is put right by one press.
    form->ANSWER_KIND = "x";
    form->BUTTON14_ON();
    EXPECT_EQ(form->ANSWER_KIND, "1");
    EXPECT_EQ(ctl("TEXT4").text(), sj("答"));
}

// runEvent returns false for a name without a procedure, which is not an error. hasProcedure
// answers the same question without needing a form.
TEST_F(ShellTest, EventsWithoutProcedureDoNothing) {
    EXPECT_FALSE(form->runEvent("TEXT2_CLICK"));
    EXPECT_FALSE(form->runEvent("TEXT5_CLICK"));
    EXPECT_FALSE(form->runEvent("EDIT8_CHANGE"));
    EXPECT_TRUE(MainForm::hasProcedure("BUTTON9_ON"));
    EXPECT_FALSE(MainForm::hasProcedure("BUTTON3_ON"));
}

TEST(ControlText, EndsAtTheFirstNul) {
    test::FakePlatform platform;
    Control* c = platform.control("MEDIT");
    // The length is given because a plain literal would be cut at the NUL by std::string itself,
    // and the control would never see the rest.
    c->setText(std::string("ab\0cd", 5));
    EXPECT_EQ(c->text(), "ab");
}

TEST(Binding, AnUnknownControlIsAnError) {
    // Hides one control and passes other names on, so the constructor meets exactly one missing
    // control and must throw instead of keeping a null pointer.
    class Missing : public test::FakePlatform {
        Control* control(std::string_view name) override {
            return name == "TEXT6" ? nullptr : FakePlatform::control(name);
        }
    } platform;
    EXPECT_THROW(MainForm(platform, "."), Error);
}

} // namespace
} // namespace penko
