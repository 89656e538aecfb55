/*
 * Presses the two print buttons of a MainForm that runs on a fake platform and a temporary folder,
 * then checks what was asked, printed, reported and logged. A press passes through stages that the
 * tests stop one by one: the range check of the adjustments, the question about doubtful content,
 * the printer dialog, the print and, for BUTTON9_ON alone, the append to RIREKI. Answers to the
 * question and the dialog are queued on the platform before the press. What the platform records
 * piles up over presses, so a test that presses more than once clears those lists or counts from a
 * baseline. The later tests check the addressee name, the record bytes and the wording of the
 * question without a press.
 */
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "ipagothic_ink.h"
#include "print_fixture.h"
#include "printing/history.h"
#include "printing/print_question.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"
#include "support/form_values.h"
#include "support/named_rows.h"

namespace penko {
namespace {

using test::FakePlatform;
using test::PrintOp;
using test::setField;

// The common ground is a form that passes the range check and raises no question, so each test
// changes just the one thing it is about.
class PrintButtons : public ::testing::Test {
protected:
    // J3EDIT stays empty on purpose: J2EDIT is then the last filled address line, which gets the "
    // 御中" in print and ends the addressee in record(). The pointer history is cleared last so that
    // tests can compare the whole list with what their own presses added.
    PrintButtons() : form(platform, folder.path()) {
        form.PROFILE_REC = test::taroWithDistinctGaps();
        platform.get("YUBINEDIT").setText(sj("１２３－４５６７"));
        platform.get("JUSYOEDIT").setText(sj("東京都港区１－１"));
        platform.get("J1EDIT").setText(sj("ペンコ株式会社"));
        platform.get("J2EDIT").setText(sj("懸賞係"));
        platform.get("J3EDIT").setText("");
        platform.get("EDIT7").setText(sj("Ａ賞"));
        platform.get("EDIT8").setText(sj("ひまわり"));
        platform.get("EDIT9").setText("");
        platform.pointerHistory.clear();
    }
    // Reduces the log to the kinds in order, so a test can compare a whole sequence without caring
    // about sizes and texts.
    std::vector<PrintOp::Kind> kinds() const {
        std::vector<PrintOp::Kind> k;
        for (const auto& op : platform.printOps)
            k.push_back(op.kind);
        return k;
    }
    std::string history() const { return folder.read("RIREKI"); }
    // The one record a BUTTON9_ON press writes for the constructor's form. The addressee is J1EDIT
    // and J2EDIT run together, the last filled line after the one above it; a test that changes
    // EDIT8 first must build its own text.
    std::string record() const {
        return "26/12/18," + sj("ペンコ株式会社懸賞係") + "," + sj("Ａ賞") + "," + sj("ひまわり") + "\r\n";
    }

    // The order matters: form is built from platform and folder.path(), so both must be declared
    // before it. Members are destroyed in reverse, so the form goes first, while its platform and
    // folder still exist.
    test::TempFolder folder;
    FakePlatform platform;
    MainForm form;
};

TEST_F(PrintButtons, AddressSideRunsTheFrameAndPrintsTheFormsTexts) {
    platform.printerAnswers = {true};
    ASSERT_TRUE(form.runEvent("BUTTON8_ON"));
    const auto k = kinds();
    // Must stop the test on failure, since the iterator ranges below reach five entries in from
    // the front and three from the back.
    ASSERT_GE(k.size(), 7u);
    EXPECT_EQ(std::vector(k.begin(), k.begin() + 5),
              (std::vector{PrintOp::ChoosePrinter, PrintOp::SetUnitTwips, PrintOp::SetFontSize, PrintOp::StartDocument,
                           PrintOp::StartPage}));
    EXPECT_EQ(std::vector(k.end() - 3, k.end()),
              (std::vector{PrintOp::EndPage, PrintOp::EndDocument, PrintOp::Released}));
    // Index 2 is SetFontSize and index 3 StartDocument, as the opening sequence checked above
    // fixes them. Another operation added before them would shift both indexes.
    EXPECT_EQ(platform.printOps[2].size, 14);
    EXPECT_EQ(platform.printOps[3].text, "PENKO");
    std::vector<std::string> lines;
    for (const auto& op : platform.printOps)
        if (op.kind == PrintOp::Line)
            lines.push_back(op.text);
    // The postal code and the three filled address fields make four lines; the empty J3EDIT adds
    // none.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].find('\x81' + std::string("\x7c")), std::string::npos) << "the separator is never printed";
    EXPECT_EQ(lines[3], std::string(4, ' ') + sj("懸賞係  御中"));
    EXPECT_EQ(platform.pointerHistory, (std::vector{Pointer::Hourglass, Pointer::Arrow}));
    EXPECT_TRUE(platform.fakeDialogs().messages.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI")) << "the address side writes no history";
}

TEST_F(PrintButtons, CancelPrintsNothingAndLeavesThePointer) {
    platform.printerAnswers = {false};
    form.runEvent("BUTTON8_ON");
    EXPECT_EQ(kinds(), (std::vector{PrintOp::ChoosePrinter, PrintOp::Released}));
    EXPECT_TRUE(platform.pointerHistory.empty());

    // The second press is checked against complete lists, so the operations of the first must go.
    // The pointer history needs no clearing because the first press has just been shown to leave
    // it empty.
    platform.printOps.clear();
    platform.printerAnswers = {false};
    form.runEvent("BUTTON9_ON");
    EXPECT_EQ(kinds(), (std::vector{PrintOp::ChoosePrinter, PrintOp::Released}));
    // Only the history append, which may wait for a lock, shows the hourglass.
    EXPECT_EQ(platform.pointerHistory, (std::vector{Pointer::Hourglass, Pointer::Arrow}));
    EXPECT_EQ(history(), record()) << "a cancelled dialog still writes the record";
    // The name changes although nothing was printed, because the record is still appended after a
    // cancelled dialog.
    EXPECT_EQ(form.FILE_NAME, "RIREKI");
}

// One adjustment out of range: the button to press, the profile field to spoil and the text to put
// there. The field name and the value must both turn up in the message.
struct RefusalRow {
    const char* name;
    const char* procedure;
    const char* field;
    const char* value;
};
// WithParamInterface is used instead of TestWithParam because PrintButtons already derives from
// testing::Test; a second Test base would make the fixture ambiguous.
class PrintRefusal : public PrintButtons, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(PrintRefusal, OutOfRangeAdjustmentRefusesBeforeTheDialog) {
    const RefusalRow& c = GetParam();
    setField(form.PROFILE_REC, c.field, c.value);
    form.runEvent(c.procedure);
    // A count of zero shows that the check comes before any print surface exists, which is why no
    // printer answer is queued here.
    EXPECT_EQ(platform.surfacesCreated, 0);
    EXPECT_TRUE(platform.printOps.empty());
    EXPECT_TRUE(platform.pointerHistory.empty());
    ASSERT_EQ(platform.fakeDialogs().messages.size(), 1u);
    const auto& m = platform.fakeDialogs().messages[0];
    EXPECT_EQ(m.caption, sj("失敗！"));
    EXPECT_EQ(m.icon, Icon::Stop);
    EXPECT_EQ(m.buttons, Buttons::Ok);
    EXPECT_NE(m.text.find(c.field), std::string::npos);
    // The message quotes the value up to its first blank. "31" has no blank, so find gives npos
    // and substr keeps it all: 「31」. The four blanks are cut at position 0, which leaves the empty
    // quotes 「」.
    EXPECT_NE(m.text.find(sj("「") + std::string(c.value).substr(0, std::string(c.value).find(' ')) + sj("」")),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI")) << "a refused press writes no history";
    EXPECT_TRUE(platform.fakeDialogs().errors.empty());
}

// Rows cover both sides, since each button checks its own adjustments: a spacing above its range,
// a size of zero and a field left blank.
INSTANTIATE_TEST_SUITE_P(Buttons, PrintRefusal,
                         ::testing::Values(RefusalRow{"address side spacing", "BUTTON8_ON", "ZIP_GAP3", "31"},
                                           RefusalRow{"address side font size", "BUTTON8_ON", "FONT_TOP", "0"},
                                           RefusalRow{"message side blank font size", "BUTTON9_ON", "FONT_ADDR",
                                                      "    "}),
                         test::RowName());

// The spacing 99 is beyond the 31 that already makes BUTTON8_ON refuse, yet the message side
// prints, because it has no postal code to space out.
TEST_F(PrintButtons, MessageSideIgnoresTheAddressSidesAdjustments) {
    setField(form.PROFILE_REC, "ZIP_GAP3", "99");
    platform.printerAnswers = {true};
    form.runEvent("BUTTON9_ON");
    EXPECT_TRUE(platform.fakeDialogs().messages.empty());
    EXPECT_EQ(platform.printOps[2].size, 11); // FONT_ADDR
    const auto k = kinds();
    EXPECT_EQ(std::count(k.begin(), k.end(), PrintOp::SetFontSize), 1) << "one size for the whole side";
    // The print, then the history append.
    EXPECT_EQ(platform.pointerHistory,
              (std::vector{Pointer::Hourglass, Pointer::Arrow, Pointer::Hourglass, Pointer::Arrow}));
    EXPECT_EQ(history(), record());
}

// failAt holds a PrintOp kind as a number: the fake printer fails when the job comes to that
// operation.
struct PrinterFaultRow {
    const char* name;
    int failAt;
};
class PrinterFault : public PrintButtons, public ::testing::WithParamInterface<PrinterFaultRow> {};

// Whatever step fails, the surface must still be released as the last operation, the arrow must
// come back and the error must be reported once. The history append comes after the print, so a
// failed job leaves no RIREKI.
TEST_P(PrinterFault, AbortsTheJobAndPutsThePointerBack) {
    platform.failAt = GetParam().failAt;
    platform.printerAnswers = {true};
    const std::string before = platform.get("EDIT8").text();
    form.runEvent("BUTTON9_ON");
    ASSERT_EQ(platform.fakeDialogs().errors.size(), 1u);
    EXPECT_EQ(platform.fakeDialogs().errors[0].code, ErrPrinter);
    EXPECT_EQ(platform.printOps.back().kind, PrintOp::Released);
    EXPECT_EQ(platform.pointer, Pointer::Arrow);
    EXPECT_EQ(platform.get("EDIT8").text(), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI")) << "the failed print is not logged";
}

// A placeholder left, or an empty answer the notice asked for (a work's
// always), is asked about before the dialog.
TEST_F(PrintButtons, MessageSideAsksBeforeTheDialogWhileAPlaceholderStands) {
    const std::string prize = sj("（希望賞品記入）"), comment = sj("（コメント等記入）");
    const std::string tail = sj("\r\nこのまま印刷しますか？");
    const std::string prizeLeft = sj("希望賞品が（希望賞品記入）のままです。");
    const std::string commentLeft = sj("コメント等が（コメント等記入）のままです。");
    // This notice differs from the 0011 one below in two digits only, yet with it an empty EDIT8
    // becomes a reason to ask, and with the other it does not.
    const std::string asksAnswer = sj("■全\r\n1111\r\n");
    struct Case {
        // listed is the expected reason text without the closing question, and empty means that no
        // question may appear. The members after it have defaults, so a row about placeholders can
        // stop at three values and still have an answer filled in.
        std::string edit7, edit9, listed;
        std::string edit8 = sj("ひまわり"), medit = {}, answerKind = kAnswerKindAnswer;
    };
    // Two placeholder statements run together on one line, while a missing answer starts a line of
    // its own after them. Text such as （希望賞品） without 記入 is no longer the placeholder and raises
    // nothing.
    const Case cases[] = {
        {prize, comment, prizeLeft + commentLeft},
        {prize, "", prizeLeft},
        {sj("Ａ賞"), sj("よろしく\r\n") + comment, commentLeft}, // anywhere in the field
        {sj("Ａ賞") + prize, sj("よろしく"), prizeLeft},
        {sj("（希望賞品）"), sj("（コメント等）"), ""}, // written over: nothing to ask
        {sj("Ａ賞"), "", sj("答えが記入されていません。"), "", asksAnswer},
        {prize, "", prizeLeft + "\r\n" + sj("答えが記入されていません。"), "", asksAnswer},
        {sj("Ａ賞"), "", "", "", sj("■全\r\n0011\r\n")}, // the code asked for no answer
        {sj("Ａ賞"), "", sj("作品が記入されていません。"), "", "", kAnswerKindWork},
        {sj("Ａ賞"), "", "", sj("夏の句"), "", kAnswerKindWork},
    };
    // Every run gets its own folder, platform and form, so neither a RIREKI nor a surface count
    // from an earlier case can satisfy a check.
    for (const Case& c : cases) {
        for (Answer answer : {Answer::No, Answer::Yes}) {
            SCOPED_TRACE(test::visible(c.edit7 + "|" + c.edit9) + (answer == Answer::Yes ? " Yes" : " No"));
            test::TempFolder here;
            FakePlatform fresh;
            MainForm f(fresh, here.path());
            f.PROFILE_REC = test::taroWithDistinctGaps();
            fresh.get("EDIT7").setText(c.edit7);
            fresh.get("EDIT8").setText(c.edit8);
            fresh.get("EDIT9").setText(c.edit9);
            fresh.get("MEDIT").setText(c.medit);
            f.ANSWER_KIND = c.answerKind;
            const bool asks = !c.listed.empty();
            if (asks)
                fresh.fakeDialogs().messageAnswers = {answer};
            // The printer dialog is reached only when nothing is asked or the answer is Yes, so
            // only then is an answer queued for it.
            if (!asks || answer == Answer::Yes)
                fresh.printerAnswers = {true};
            f.runEvent("BUTTON9_ON");

            const auto& shown = fresh.fakeDialogs().messages;
            ASSERT_EQ(shown.size(), asks ? 1u : 0u);
            if (asks) {
                EXPECT_EQ(shown[0].caption, sj("裏印字"));
                EXPECT_EQ(shown[0].text, c.listed + tail);
                EXPECT_EQ(shown[0].buttons, Buttons::YesNoDefaultNo);
            }
            const bool prints = !asks || answer == Answer::Yes;
            EXPECT_EQ(fresh.surfacesCreated, prints ? 1 : 0);
            EXPECT_EQ(std::filesystem::exists(here / "RIREKI"), prints);
            if (prints) {
                // Despite its name the flag looks for whatever EDIT7 holds, so it also proves that
                // the prize is printed in the rows with no placeholder.
                bool placeholderPrinted = false;
                for (const auto& op : fresh.printOps)
                    placeholderPrinted |= op.kind == PrintOp::Line && op.text.find(c.edit7) != std::string::npos;
                EXPECT_TRUE(placeholderPrinted) << "Yes prints the form as it stands";
            } else {
                EXPECT_TRUE(fresh.pointerHistory.empty());
            }
            EXPECT_EQ(fresh.get("EDIT7").text(), c.edit7);
            EXPECT_EQ(fresh.get("EDIT9").text(), c.edit9);
            EXPECT_TRUE(fresh.fakeDialogs().errors.empty());
            // With no question the answer makes no difference, so the Yes round would only repeat
            // the No round.
            if (!asks)
                break;
        }
    }
}

// A line the printer would lose is a reason in the one question, on both
// buttons: No prints nothing and writes no history; Yes prints the side as
// it stands, text past the edge lost as ever.
TEST_F(PrintButtons, ALineThePrinterWouldLoseAsksFirst) {
    // A printable area that ends 7 mm from the card's right edge, where a long
    // line 3 and its "  御中" end at 99.8 mm.
    platform.target = test::ipaGothicTarget({3, 3}, {}, 90, 142);
    for (const char* gap : {"ZIP_GAP3", "ZIP_GAP4", "ZIP_GAP5", "ZIP_GAP6", "ZIP_GAP7"})
        test::setField(form.PROFILE_REC, gap, "2"); // the digits end at 91.2 mm
    platform.get("J1EDIT").setText(sj("ペンコ出版株式会社キャンペーン事務局御係"));
    platform.get("J2EDIT").setText(""); // "  御中" follows line 3
    platform.get("EDIT8").setText(std::string(60, 'x'));
    // A reason names the line by its number and first three characters, then tells how far it
    // sticks out. Each side must give exactly one, because the whole message text is compared.
    const struct {
        const char* event;
        const char* caption;
        const char* reason;
    } sides[] = {
        {"BUTTON8_ON", "表印字", "3 行目（ペンコ…）が はがきの印字できる範囲に入りません（右へ 6.9 mm）。"},
        {"BUTTON9_ON", "裏印字", "1 行目（答え：…）が はがきの印字できる範囲に入りません（右へ 49.7 mm）。"},
    };
    for (const auto& side : sides) {
        for (Answer answer : {Answer::No, Answer::Yes}) {
            SCOPED_TRACE(std::string(side.event) + (answer == Answer::Yes ? " Yes" : " No"));
            platform.fakeDialogs().messages.clear();
            platform.printOps.clear();
            // One platform serves all four rounds and its surface counter is not reset, so each
            // round compares with the count taken here. The existence of RIREKI is noted for the
            // same reason.
            const int surfaces = platform.surfacesCreated;
            const bool logged = std::filesystem::exists(folder / "RIREKI");
            platform.fakeDialogs().messageAnswers = {answer};
            if (answer == Answer::Yes)
                platform.printerAnswers = {true};
            form.runEvent(side.event);
            ASSERT_EQ(platform.fakeDialogs().messages.size(), 1u);
            const auto& shown = platform.fakeDialogs().messages[0];
            EXPECT_EQ(shown.caption, sj(side.caption));
            EXPECT_EQ(test::visible(shown.text), std::string(side.reason) + "\r\nこのまま印刷しますか？");
            EXPECT_EQ(shown.buttons, Buttons::YesNoDefaultNo);
            EXPECT_EQ(platform.surfacesCreated, surfaces + (answer == Answer::Yes ? 1 : 0));
            if (answer == Answer::No) {
                EXPECT_EQ(std::filesystem::exists(folder / "RIREKI"), logged) << "no history line";
            }
            EXPECT_TRUE(platform.fakeDialogs().errors.empty());
        }
    }
    // Only the last round can have made the file: the address side writes no history, and
    // BUTTON9_ON answered No stops before the append.
    EXPECT_TRUE(std::filesystem::exists(folder / "RIREKI")) << "裏印字 answered Yes printed and logged";

    // A form that fits asks nothing.
    platform.get("J1EDIT").setText(sj("ペンコ株式会社"));
    platform.get("EDIT8").setText(sj("ひまわり"));
    platform.fakeDialogs().messages.clear();
    // One answer for each of the two presses that follow.
    platform.printerAnswers = {true, true};
    form.runEvent("BUTTON8_ON");
    form.runEvent("BUTTON9_ON");
    EXPECT_TRUE(platform.fakeDialogs().messages.empty());
}

// The placeholders are in fields of the message side, so BUTTON8_ON must go straight to the
// dialog; the one surface shows that it got there.
TEST_F(PrintButtons, AddressSidePrintsWithoutAskingAboutPlaceholders) {
    platform.get("EDIT7").setText(sj("（希望賞品記入）"));
    platform.get("EDIT9").setText(sj("（コメント等記入）"));
    platform.printerAnswers = {true};
    form.runEvent("BUTTON8_ON");
    EXPECT_TRUE(platform.fakeDialogs().messages.empty());
    EXPECT_EQ(platform.surfacesCreated, 1);
}
// The three rows fail the job at its opening, at the end of a page and at its very close, when all
// the text has already been sent.
INSTANTIATE_TEST_SUITE_P(Operations, PrinterFault,
                         ::testing::Values(PrinterFaultRow{"start document", PrintOp::StartDocument},
                                           PrinterFaultRow{"end page", PrintOp::EndPage},
                                           PrinterFaultRow{"end document", PrintOp::EndDocument}),
                         test::RowName());

// The first press prints and the second is cancelled, and both leave a record. The first
// overwrites the end mark; no new one is written, so the second follows directly. Line breaks
// inside the answer go into the file as they are.
TEST_F(PrintButtons, HistoryAppendsAfterExistingRecordsAndOverAnEndMark) {
    folder.write("RIREKI", "old\r\n\x1a");
    platform.printerAnswers = {true, false};
    form.runEvent("BUTTON9_ON");
    platform.get("EDIT8").setText("a\r\nb\r\nc");
    form.runEvent("BUTTON9_ON");
    const std::string work = "26/12/18," + sj("ペンコ株式会社懸賞係") + "," + sj("Ａ賞") + ",a\r\nb\r\nc\r\n";
    EXPECT_EQ(history(), "old\r\n" + record() + work);
}

TEST_F(PrintButtons, UnwritableHistoryIsReportedAndTheFormStays) {
    // A folder in RIREKI's place fails even for root.
    std::filesystem::create_directory(folder / "RIREKI");
    // The dialog is cancelled so that the history append is the only step left that can fail.
    platform.printerAnswers = {false};
    ASSERT_TRUE(form.runEvent("BUTTON9_ON"));
    ASSERT_EQ(platform.fakeDialogs().errors.size(), 1u);
    const auto& e = platform.fakeDialogs().errors[0];
    EXPECT_NE(e.where.find("BUTTON9_ON"), std::string::npos);
    EXPECT_NE(e.where.find("RIREKI"), std::string::npos);
    EXPECT_EQ(platform.get("EDIT8").text(), sj("ひまわり"));
    EXPECT_EQ(platform.get("JUSYOEDIT").text(), sj("東京都港区１－１"));
    EXPECT_TRUE(platform.quitCodes.empty());
}

// The first four values of form are the address lines from the top; the last two are the prize and
// the answer, which the name must not pick up.
struct AddresseeNameRow {
    const char* name;
    test::HistoryFields form;
    std::string addressee;
};
class AddresseeName : public ::testing::TestWithParam<AddresseeNameRow> {};

TEST_P(AddresseeName, IsTheLastFilledLineAfterTheOneAbove) {
    EXPECT_EQ(addresseeName(GetParam().form), GetParam().addressee);
}

INSTANTIATE_TEST_SUITE_P(Forms, AddresseeName,
                         ::testing::ValuesIn(std::vector<AddresseeNameRow>{
                             {"four lines", {"L1", "L2", "L3", "L4", "", ""}, "L3L4"},
                             {"three lines", {"L1", "L2", "L3", "", "", ""}, "L2L3"},
                             {"two lines", {"L1", "L2", "", "", "", ""}, "L1L2"},
                             {"one line", {"L1", "", "", "", "", ""}, "L1"},
                             {"no lines", {"", "", "", "", "", ""}, ""},
                             {"line 3 empty, line 4 follows it", {"L1", "L2", "", "L4", "", ""}, "L4"},
                             {"blanks count as filled", {"L1", " ", "", "", "", ""}, "L1 "},
                         }),
                         test::RowName());

// The year keeps its last two digits, so 2005 gives 05 and 2100 gives 00. Nothing is escaped: the
// prize "p,q" brings a fourth comma into a record that otherwise has three, and an answer of two
// lines spreads the record over two lines of the file.
TEST(History, RecordBytesAreJoinedUnquoted) {
    EXPECT_EQ(historyRecord({2005, 1, 9}, test::HistoryFields{}), "05/01/09,,,\r\n");
    EXPECT_EQ(historyRecord({2026, 12, 18}, test::HistoryFields{"A", "B", "", "", "p,q", "\"x\""}),
              "26/12/18,AB,p,q,\"x\"\r\n");
    EXPECT_EQ(historyRecord({2100, 10, 31}, test::HistoryFields{"A", "", "", "", "", "w1\r\nw2"}),
              "00/10/31,A,,w1\r\nw2\r\n");
}

// What a print surface was told, without the dialog and the release.
std::vector<std::string> drawn(const std::vector<PrintOp>& ops) {
    std::vector<std::string> out;
    // Each operation becomes "kind:size:text", so two prints can be compared as plain lists. The
    // dialog and the release are left out because a surface used directly shows no dialog, while a
    // button press does.
    for (const auto& op : ops)
        if (op.kind != PrintOp::ChoosePrinter && op.kind != PrintOp::Released)
            out.push_back(std::to_string(op.kind) + ":" + std::to_string(op.size) + ":" + op.text);
    return out;
}

TEST_F(PrintButtons, ComposedSideIsWhatThePrintButtonPrintsAndChangesNothing) {
    // BUTTON9_ON sets FILE_NAME to RIREKI, so a different name here reveals whether composing a
    // side touches it.
    form.FILE_NAME = "data.txt";
    platform.get("EDIT8").setText(sj("一行目\r\n二行目"));
    form.ANSWER_KIND = "2";
    const struct {
        CardSide side;
        const char* button;
    } sides[] = {{CardSide::Address, "BUTTON8_ON"}, {CardSide::Message, "BUTTON9_ON"}};
    for (const auto& s : sides) {
        SCOPED_TRACE(s.button);
        platform.printOps.clear();
        const auto composed = form.composeSide(s.side);
        ASSERT_TRUE(composed);
        EXPECT_EQ(platform.surfacesCreated, 0);
        EXPECT_EQ(form.FILE_NAME, "data.txt");
        EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI"));
        {
            test::FakePrintSurface surface(platform);
            printSide(surface, *composed);
        }
        const auto fromComposed = drawn(platform.printOps);

        platform.printOps.clear();
        platform.printerAnswers = {true};
        form.runEvent(s.button);
        EXPECT_EQ(drawn(platform.printOps), fromComposed);
        // Puts back what the press changed: the history file, the file name and the surface count.
        // For the address side there is no file, and remove then just returns false.
        std::filesystem::remove(folder / "RIREKI");
        form.FILE_NAME = "data.txt";
        platform.surfacesCreated = 0;
    }
    EXPECT_EQ(form.ANSWER_KIND, "2");
    EXPECT_EQ(platform.get("EDIT8").text(), sj("一行目\r\n二行目"));
}

TEST_F(PrintButtons, CardActionsRefuseAsTheButtonDoesAndTheTestSheetLeavesNoHistory) {
    setField(form.PROFILE_REC, "FONT_ADDR", "0");
    form.runEvent("BUTTON9_ON");
    ASSERT_EQ(platform.fakeDialogs().messages.size(), 1u);
    // This must be a copy, not a reference, because the list it comes from is cleared on the next
    // line.
    const auto refusal = platform.fakeDialogs().messages[0];
    platform.fakeDialogs().messages.clear();
    EXPECT_FALSE(form.composeSide(CardSide::Message));
    // The surface is handed over with its ownership, so even a refused call destroys it. That is
    // the single Released expected below; the button press and composeSide never had a surface.
    form.printTestSheet(CardSide::Message, std::make_unique<test::FakePrintSurface>(platform));
    ASSERT_EQ(platform.fakeDialogs().messages.size(), 2u);
    for (const auto& m : platform.fakeDialogs().messages) {
        EXPECT_EQ(m.caption, refusal.caption);
        EXPECT_EQ(m.text, refusal.text);
        EXPECT_EQ(m.icon, Icon::Stop);
    }
    EXPECT_EQ(kinds(), std::vector{PrintOp::Released}) << "refused before the dialog";

    platform.printOps.clear();
    // A valid size again, so that the same call now gets through to the printer.
    setField(form.PROFILE_REC, "FONT_ADDR", "11");
    form.FILE_NAME = "data.txt";
    platform.printerAnswers = {true};
    form.runAction("TEST_SHEET",
                   [&] { form.printTestSheet(CardSide::Message, std::make_unique<test::FakePrintSurface>(platform)); });
    ASSERT_FALSE(platform.printOps.empty());
    EXPECT_EQ(platform.printOps[3].text, "PENKO");
    EXPECT_EQ(platform.printOps.back().kind, PrintOp::Released);
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI"));
    EXPECT_EQ(form.FILE_NAME, "data.txt");
    // Just one pair, where a printing BUTTON9_ON gives two: the test sheet has no history append.
    // The history was not cleared before, so this also shows that the refused calls left the
    // pointer alone.
    EXPECT_EQ(platform.pointerHistory, (std::vector{Pointer::Hourglass, Pointer::Arrow}));

    // An error inside an action is reported under the action's name.
    platform.printerAnswers = {true};
    platform.failAt = PrintOp::EndDocument;
    form.runAction("TEST_SHEET",
                   [&] { form.printTestSheet(CardSide::Address, std::make_unique<test::FakePrintSurface>(platform)); });
    ASSERT_EQ(platform.fakeDialogs().errors.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so the text must start
    // with the action's name.
    EXPECT_EQ(platform.fakeDialogs().errors[0].where.rfind("TEST_SHEET", 0), 0u);
    EXPECT_EQ(platform.pointer, Pointer::Arrow);
}

// Today is Friday 18 December 2026 on the fake platform.
TEST(PrintQuestion, ADeadlinePassedAsksOnBothButtons) {
    const std::string tail = sj("このまま印刷しますか？");
    // A postmark deadline still holds on the day itself, so the 18th asks nothing. For 必着 the
    // expected dates fit counting delivery days back over weekdays: from Tuesday the 22nd, two
    // days give Monday the 21st and Friday the 18th, which is today, while three give Thursday the
    // 17th, already past. From Saturday the 19th, two days back are Friday and Wednesday's
    // neighbour is skipped to give the 16th.
    const struct {
        const char* notice;
        int delivery;
        const char* reason; // empty: nothing asked
    } rows[] = {
        {"【締切】2026年12月17日（木）当日消印有効", 2, "締切（2026年12月17日 当日消印有効）を過ぎています。"},
        {"【締切】2026年12月18日（金）当日消印有効", 2, ""},
        {"締切 12月19日（土）必着", 2,
         "締切（2026年12月19日 必着）に間に合わないおそれがあります（投函の目安: 12月16日まで）。"},
        {"締切 12月22日（火）必着", 2, ""},
        {"締切 12月22日（火）必着", 3,
         "締切（2026年12月22日 必着）に間に合わないおそれがあります（投函の目安: 12月17日まで）。"},
        {"締切 2026/12/1", 2, "締切（2026年12月1日）を過ぎています。"},
        {"締切 2027/1/5", 2, ""},
    };
    for (const auto& row : rows) {
        for (const char* button : {"BUTTON8_ON", "BUTTON9_ON"}) {
            for (Answer answer : {Answer::No, Answer::Yes}) {
                SCOPED_TRACE(std::string(row.notice) + " " + button + (answer == Answer::Yes ? " Yes" : " No"));
                test::TempFolder here;
                FakePlatform fresh;
                fresh.delivery = row.delivery;
                MainForm f(fresh, here.path());
                f.PROFILE_REC = test::taroWithDistinctGaps();
                fresh.get("MEDIT").setText(sj(row.notice));
                fresh.get("EDIT8").setText(sj("ひまわり"));
                const bool asks = *row.reason != '\0';
                if (asks)
                    fresh.fakeDialogs().messageAnswers = {answer};
                // Both sides ask about the deadline, but only the message side logs, so the
                // history check further down also looks at which button was pressed.
                const bool prints = !asks || answer == Answer::Yes;
                if (prints)
                    fresh.printerAnswers = {true};
                f.runEvent(button);
                const auto& shown = fresh.fakeDialogs().messages;
                ASSERT_EQ(shown.size(), asks ? 1u : 0u);
                if (asks) {
                    EXPECT_EQ(shown[0].caption, std::string(button) == "BUTTON8_ON" ? sj("表印字") : sj("裏印字"));
                    EXPECT_EQ(shown[0].text, sj(row.reason) + "\r\n" + tail);
                    EXPECT_EQ(shown[0].buttons, Buttons::YesNoDefaultNo);
                }
                EXPECT_EQ(fresh.surfacesCreated, prints ? 1 : 0);
                EXPECT_EQ(std::filesystem::exists(here / "RIREKI"), prints && std::string(button) == "BUTTON9_ON");
                if (!asks)
                    break;
            }
        }
    }
}

TEST(PrintQuestion, ThePlaceholderComesBeforeTheDeadline) {
    test::TempFolder here;
    FakePlatform fresh;
    MainForm f(fresh, here.path());
    fresh.get("MEDIT").setText(sj("【締切】2026年3月31日（火）当日消印有効"));
    fresh.get("EDIT7").setText(sj("（希望賞品記入）"));
    // printReasons returns the statements as a list without showing anything. The order is the
    // order in the dialog, and the address side leaves out the prize because it does not print it.
    EXPECT_EQ(f.printReasons(CardSide::Message),
              (std::vector<std::string>{sj("希望賞品が（希望賞品記入）のままです。"),
                                        sj("締切（2026年3月31日 当日消印有効）を過ぎています。")}));
    EXPECT_EQ(f.printReasons(CardSide::Address),
              (std::vector<std::string>{sj("締切（2026年3月31日 当日消印有効）を過ぎています。")}));
}

// An empty list gives no value instead of a bare question, which is how a caller knows to go on
// without asking. Otherwise each statement ends with a line break and the question closes the
// text.
TEST(PrintQuestion, OneStatementPerLineThenTheQuestionAlone) {
    EXPECT_FALSE(printQuestion({}).has_value()) << "nothing to ask, nothing asked";
    EXPECT_EQ(printQuestion({sj("一つ目。"), sj("二つ目。")}), sj("一つ目。\r\n二つ目。\r\nこのまま印刷しますか？"));
}

} // namespace
} // namespace penko
