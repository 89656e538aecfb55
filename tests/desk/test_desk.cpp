// The desk: the entry list read as 次ﾃﾞｰﾀ reads the file, the batch composed
// on a copy of the form and printed as one job, the history read back.
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/file_io.h"
#include "desk/batch.h"
#include "desk/entry_list.h"
#include "shell/layout.h"
#include "support/fake_platform.h"
#include "support/form_fixture.h"

namespace penko {
namespace {

using test::FakePlatform;
using test::PrintOp;

// Tests the desk: cutting the full-auto text into entries, describing each one, printing a batch
// as one job, and the history and fill files behind it. The Desk fixture starts a form in a
// temporary folder, and loadSample runs the full-auto reading on a sample. Batch output is
// measured against singlePrint, which drives the ordinary buttons on a separate form, and stateOf
// snapshots show that the window's form stays untouched. Answers for the question and the printer
// dialog must be queued before runBatch, and recorded operations and messages accumulate until a
// test clears them.
std::string sample(const char* name) {
    return readWholeFile(std::filesystem::path(PENKO_SOURCE_DIR) / "examples" / name);
}

// Everything of the window's form the desk must leave alone.
struct WindowState {
    std::vector<std::string> texts;
    std::string itemSet, answerKind, autoMode, fileName;
    int16_t dataEnd, entryLine;
    // The defaulted comparison takes in each member, so a field added to the struct is compared
    // without further work. stateOf fills the struct by position, though, and must be extended in
    // the same order.
    bool operator==(const WindowState&) const = default;
};
WindowState stateOf(FakePlatform& platform, const MainForm& f) {
    WindowState s{{}, f.ITEM_SET, f.ANSWER_KIND, f.AUTO_MODE, f.FILE_NAME, f.DATA_END, f.ENTRY_LINE};
    // Buttons are passed over. The other texts are pushed in the order of the layout, so two
    // snapshots compare control by control.
    for (const ControlLayout& row : CONTROL_LAYOUT)
        if (row.kind != ControlKind::Button)
            s.texts.push_back(platform.get(row.name).text());
    return s;
}

class Desk : public test::FormTest {
protected:
    Desk() {
        // The profile is in the folder before the form starts, the same order that singlePrint
        // keeps.
        writeProfile(test::hanakoProfileLines());
        start();
        folder.write("zenjidou.txt", sample("zenjidou.txt"));
    }
    // The window form's profile and reasons, as the desk takes them.
    CardContext cardContext() { return {form->PROFILE_REC, form->reasonContext(), form->addressWriting()}; }
    // 自動読込 of the sample, as the user does it.
    void loadSample() {
        // Assigning replaces answers left over from an earlier step, so the next dialog is sure to
        // return the sample.
        dialogs().fileAnswers = {(folder / "zenjidou.txt").string()};
        form->runEvent("BUTTON10_ON");
        // Messages of the load are dropped, so that tests can count those of the batch alone.
        dialogs().messages.clear();
    }
    // What the window's own buttons give for each entry, stepped by 次ﾃﾞｰﾀ.
    std::vector<std::string> steppedTexts() {
        // The first text is the one MEDIT shows already, so the sample must be freshly loaded.
        // DATA_END is looked at before each press and is 1 once the last entry is reached. The
        // form is left on that entry, and a test that needs the first one again has to reload.
        std::vector<std::string> texts{ctl("MEDIT").text()};
        while (form->DATA_END != 1) {
            form->runEvent("BUTTON15_ON");
            texts.push_back(ctl("MEDIT").text());
        }
        return texts;
    }
    // Cuts the cards from EDIT11, each with an empty fill. Fewer than n come back when the text
    // holds fewer entries.
    std::vector<BatchCard> firstCards(size_t n) {
        std::vector<BatchCard> cards;
        for (const EntryPlace& p : cutEntries(ctl("EDIT11").text()))
            if (cards.size() < n)
                cards.push_back({p.text, {}});
        return cards;
    }
    // The operations of each page of the last job, from StartPage to EndPage.
    std::vector<std::vector<PrintOp::Kind>> pages() const {
        std::vector<std::vector<PrintOp::Kind>> out;
        for (const PrintOp& op : platform.printOps) {
            if (op.kind == PrintOp::StartPage)
                out.emplace_back();
            else if (!out.empty() && op.kind != PrintOp::EndDocument && op.kind != PrintOp::Released)
                out.back().push_back(op.kind);
        }
        return out;
    }
    // Gives one string per page. StartPage opens it and later text is appended, so a StartPage
    // must come before the first line. Vertical writing is marked with "glyphs ", which keeps it
    // from comparing equal to the same characters written as a line.
    std::vector<std::string> pageLines() const {
        std::vector<std::string> out;
        for (const PrintOp& op : platform.printOps) {
            if (op.kind == PrintOp::StartPage)
                out.emplace_back();
            else if (op.kind == PrintOp::Line)
                out.back() += op.text + "|";
            else if (op.kind == PrintOp::Glyphs)
                out.back() += "glyphs " + op.text + "|";
        }
        return out;
    }
    // What the single button prints and records for one entry, on a form of its own.
    struct Single {
        std::string lines, record;
    };
    // The temporary folder is new for each call, so RIREKI holds the record of this entry alone
    // and can be joined to others by the caller.
    Single singlePrint(const std::string& entryText, const char* button) {
        test::TempFolder here;
        here.write("p.CFG", test::crlfJoin(test::hanakoProfileLines()));
        FakePlatform p;
        // Date and writing direction are copied from the test's platform; otherwise the two
        // outputs could differ for reasons that have nothing to do with the batch.
        p.date = platform.date;
        p.vertical = platform.vertical;
        MainForm f(p, here.path());
        f.runEvent("MAINFORM_START");
        p.get("MEDIT").setText(entryText);
        // Runs after the entry's text is in MEDIT and before the button, so that the card is
        // composed from this entry.
        f.JIDOUSAKUSEI();
        p.fakeDialogs().messageAnswers = {Answer::Yes};
        p.printerAnswers = {true};
        f.runEvent(button);
        // Page starts are not marked here. A comparison with one string of pageLines therefore
        // holds for a button that prints a single page.
        Single s;
        for (const PrintOp& op : p.printOps)
            if (op.kind == PrintOp::Line)
                s.lines += op.text + "|";
            else if (op.kind == PrintOp::Glyphs)
                s.lines += "glyphs " + op.text + "|";
        s.record = here.read("RIREKI");
        return s;
    }
};

TEST_F(Desk, TheListHoldsTheEntriesAs次ﾃﾞｰﾀReachesThem) {
    loadSample();
    const std::string text = ctl("EDIT11").text();
    const std::vector<EntryPlace> places = cutEntries(text);
    const std::vector<std::string> stepped = steppedTexts();
    ASSERT_EQ(places.size(), stepped.size());
    // The fixed count keeps the comparison from passing with both lists empty, and it makes the
    // later indexes up to 3 valid.
    ASSERT_EQ(places.size(), 6u);
    for (size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(places[i].text, stepped[i]) << i;

    // A double click on entry 3 shows it as 次ﾃﾞｰﾀ did, and the next press
    // goes on with entry 4.
    loadSample();
    // A load shows entry 1, so two presses lead to entry 3, which is places[2].
    form->runEvent("BUTTON15_ON");
    form->runEvent("BUTTON15_ON");
    const WindowState afterThird = stateOf(platform, *form);
    loadSample();
    // The reload before this call has put the form back on entry 1, so showEntry has to set up the
    // text, the line, the end flag and the offset by itself.
    form->showEntry(places[2].text, places[2].line, places[2].end, places[2].offset);
    EXPECT_EQ(stateOf(platform, *form), afterThird);
    form->runEvent("BUTTON15_ON");
    EXPECT_EQ(ctl("MEDIT").text(), stepped[3]);
}

TEST_F(Desk, EachEntryIsDescribedWithoutTouchingTheWindowsForm) {
    loadSample();
    platform.date = {2026, 5, 8};
    // The record carries the organiser of entry 1 and the prize placeholder that its card still
    // shows. Entry 1 must count it as one earlier printing on that date.
    folder.write("RIREKI", "26/04/01," + sj("見本製菓株式会社春のおやつクイズ係") + "," + sj("（希望賞品記入）") + "," +
                               sj("チョコレート") + "\r\n");
    const WindowState before = stateOf(platform, *form);
    platform.delivery = 2;
    const CardContext context{form->PROFILE_REC, form->reasonContext(), form->addressWriting()};
    const HistoryFile history(folder.read("RIREKI"));
    const auto list = buildEntryList(context, ctl("EDIT11").text(), {}, history);
    EXPECT_EQ(stateOf(platform, *form), before);
    ASSERT_EQ(list.size(), 6u);

    EXPECT_EQ(list[0].head, sj("☆見本製菓「春のおやつクイズ」キャンペーン"));
    EXPECT_EQ(list[0].organiser, sj("見本製菓株式会社春のおやつクイズ係"));
    EXPECT_EQ(list[0].printed.count, 1);
    EXPECT_EQ(list[0].printed.lastDate, "26/04/01");
    // The reasons have a fixed order on which the indexes rely: the blanks to fill in, then the
    // placeholders left on the card, then the deadline.
    ASSERT_EQ(list[0].lacks.size(), 3u);
    EXPECT_NE(list[0].lacks[0].find(sj("を記入してください。")), std::string::npos);
    EXPECT_EQ(list[0].lacks[1], sj("希望賞品が（希望賞品記入）のままです。コメント等が（コメント等記入）のままです。"));
    EXPECT_EQ(list[0].lacks[2], sj("締切（2026年3月31日 当日消印有効）を過ぎています。"));
    EXPECT_FALSE(list[0].ticked);

    // 10 May, a Sunday, by arrival: post by Wednesday 6 May, so on the 8th it is past.
    ASSERT_TRUE(list[4].deadline);
    EXPECT_EQ(list[4].lastDay, (Date{2026, 5, 6}));
    EXPECT_FALSE(list[4].ticked);
    // 15 July by arrival, but the work is still to be written.
    ASSERT_FALSE(list[1].lacks.empty());
    EXPECT_EQ(list[1].lacks[0], sj("作品等.希望賞品.を記入してください。"));
    EXPECT_FALSE(list[1].ticked);

    // What is typed fills the card as if typed after JIDOUSAKUSEI.
    const EntryFill fill{sj("旅行券"), "", sj("麦茶の\r\n氷が鳴って\r\n夏が来る")};
    const DeskEntry filled = describeEntry(context, list[1].place, fill, {});
    EXPECT_TRUE(filled.lacks.empty()) << codec::toUtf8(filled.lacks.empty() ? "" : filled.lacks[0]);
    EXPECT_EQ(filled.prize, sj("旅行券"));
    // The same entry was unticked above; with nothing lacking and its deadline still ahead it is
    // ticked.
    EXPECT_TRUE(filled.ticked);
    EXPECT_EQ(stateOf(platform, *form), before);
}

TEST_F(Desk, CautionsReadFromTheNotice) {
    const Cautions c = readCautions(sj("応募券を貼って官製はがきで。お一人様一口限り。"));
    // Only the phrase itself is reported, in the order of the notice: of お一人様一口限り the list keeps
    // お一人様一口. The same notice must also set onePerPerson.
    EXPECT_EQ(c.words, (std::vector<std::string>{sj("応募券"), sj("官製はがき"), sj("お一人様一口")}));
    EXPECT_TRUE(c.onePerPerson);
    EXPECT_TRUE(readCautions(sj("レシートのコピー可")).words == std::vector<std::string>{sj("レシート")});
    EXPECT_TRUE(readCautions(sj("何通でも")).words.empty());
}

TEST_F(Desk, BothSidesAsOneJobEqualToTheButtonsWithTheirRecords) {
    loadSample();
    const auto cards = firstCards(3);
    for (bool reversed : {false, true}) {
        for (int from : {1, 2}) {
            SCOPED_TRACE(std::string(reversed ? "reversed" : "in order") + " from " + std::to_string(from));
            // Cards already in the history write no second record, so a RIREKI left by the round
            // before would make the expected records fail.
            std::filesystem::remove(folder / "RIREKI");
            const WindowState before = stateOf(platform, *form);
            const auto order = batchOrder(cards, reversed, from);
            // from counts from 1 within the chosen order, so starting at 2 leaves two of the three
            // cards.
            ASSERT_EQ(order.size(), from == 1 ? 3u : 2u);
            // Reversed from 1 begins with index 3 - 1 = 2, the last card; reversed from 2 begins
            // with index 1. In order, the same starts give index 0 and index 1.
            EXPECT_EQ(order[0].entryText, cards[reversed ? 3 - from : from - 1].entryText);
            std::string expectedRecords;
            for (CardSide side : {CardSide::Address, CardSide::Message}) {
                platform.printOps.clear();
                platform.printerAnswers = {true};
                // The sample's cards lack things by now: one question, answered Yes.
                dialogs().messageAnswers = {Answer::Yes}; // the sample's deadlines have passed
                EXPECT_EQ(runBatch(platform, cardContext(), form->folder(), side, order, platform.createPrintSurface()),
                          BatchOutcome::Printed);
                ASSERT_EQ(dialogs().messages.size(), 1u);
                EXPECT_EQ(dialogs().messages[0].caption, sj("まとめて印刷"));
                dialogs().messages.clear();
                int documents = 0;
                for (const PrintOp& op : platform.printOps)
                    if (op.kind == PrintOp::StartDocument) {
                        ++documents;
                        EXPECT_EQ(op.text, "PENKO");
                    }
                // The whole batch must be one document, however many pages it holds.
                EXPECT_EQ(documents, 1);
                const auto lines = pageLines();
                ASSERT_EQ(lines.size(), order.size());
                for (size_t i = 0; i < order.size(); ++i) {
                    // Each card is printed once more through the window's own button, and the page
                    // of the batch must match it text for text.
                    const Single single =
                        singlePrint(order[i].entryText, side == CardSide::Address ? "BUTTON8_ON" : "BUTTON9_ON");
                    EXPECT_EQ(lines[i], single.lines) << i;
                    // Records are expected from the message side only. As they are joined in
                    // printing order, the comparison below also checks their order and that the
                    // address job added nothing.
                    if (side == CardSide::Message)
                        expectedRecords += single.record;
                }
            }
            EXPECT_EQ(folder.read("RIREKI"), expectedRecords);
            EXPECT_EQ(stateOf(platform, *form), before);
            EXPECT_TRUE(dialogs().messages.empty());
            EXPECT_EQ(platform.pointer, Pointer::Arrow);
        }
    }
}

TEST_F(Desk, TheBatchWritesTheAddressSideVerticallyWhenChosen) {
    loadSample();
    platform.vertical = true;
    const auto order = batchOrder(firstCards(3), false, 1);
    platform.printerAnswers = {true};
    dialogs().messageAnswers = {Answer::Yes};
    EXPECT_EQ(
        runBatch(platform, cardContext(), form->folder(), CardSide::Address, order, platform.createPrintSurface()),
        BatchOutcome::Printed);
    const auto lines = pageLines();
    ASSERT_EQ(lines.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // Equality alone would also hold if both sides wrote horizontally, so the page must be
        // seen to contain glyphs.
        EXPECT_NE(lines[i].find("glyphs "), std::string::npos) << i;
        EXPECT_EQ(lines[i], singlePrint(order[i].entryText, "BUTTON8_ON").lines) << i;
    }
}

TEST_F(Desk, CardsPrintedAgainWriteNoSecondRecord) {
    loadSample();
    const auto cards = firstCards(3);
    platform.printerAnswers = {true, true};
    dialogs().messageAnswers = {Answer::Yes, Answer::Yes};
    runBatch(platform, cardContext(), form->folder(), CardSide::Message, cards, platform.createPrintSurface());
    const std::string once = folder.read("RIREKI");
    // Starting from 2 prints cards 2 and 3 again, as after a paper jam. Both are in the history
    // already, so the file must stay byte for byte the same.
    runBatch(platform, cardContext(), form->folder(), CardSide::Message, batchOrder(cards, false, 2),
             platform.createPrintSurface());
    EXPECT_EQ(folder.read("RIREKI"), once);
    EXPECT_EQ(readHistory(once).size(), 3u);
}

TEST_F(Desk, ACancelledDialogProgressOrFailedJobWritesNoRecord) {
    loadSample();
    const auto cards = firstCards(3);
    const WindowState before = stateOf(platform, *form);
    // The first run is refused in the printer dialog, after the question has been answered Yes.
    platform.printerAnswers = {false};
    // One Yes for each of the three runs below.
    dialogs().messageAnswers = {Answer::Yes, Answer::Yes, Answer::Yes};
    EXPECT_EQ(
        runBatch(platform, cardContext(), form->folder(), CardSide::Message, cards, platform.createPrintSurface()),
        BatchOutcome::Cancelled);
    platform.printerAnswers = {true};
    int seen = 0;
    EXPECT_EQ(runBatch(platform, cardContext(), form->folder(), CardSide::Message, cards, platform.createPrintSurface(),
                       [&](int done, int total) {
                           // Returning false from the progress callback cancels the batch. At done
                           // = 1 it goes on, at done = 2 it stops, and seen staying at 2 shows
                           // that no call follows for the third card.
                           EXPECT_EQ(total, 3);
                           seen = done;
                           return done < 2;
                       }),
              BatchOutcome::Cancelled);
    EXPECT_EQ(seen, 2);
    bool ended = false;
    // The operations have not been cleared since the refused run, so this covers both cancelled
    // runs.
    for (const PrintOp& op : platform.printOps)
        ended |= op.kind == PrintOp::EndDocument;
    EXPECT_FALSE(ended) << "a cancelled progress prints nothing";
    platform.printerAnswers = {true};
    // The last run fails only when the document is closed, with the pages already sent. runAction
    // must return false and report one error.
    platform.failAt = PrintOp::EndDocument;
    EXPECT_FALSE(form->runAction("BATCH", [&] {
        runBatch(platform, cardContext(), form->folder(), CardSide::Message, cards, platform.createPrintSurface());
    }));
    EXPECT_EQ(dialogs().errors.size(), 1u);
    // Holds for all three runs: records may be written only once the job has ended successfully.
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI"));
    EXPECT_EQ(stateOf(platform, *form), before);
}

// The batch's one question: a line per card with a reason, in the order's
// numbering, at most ten, then how many more.
TEST(BatchQuestion, OneLinePerCardWithAReasonThenTheQuestion) {
    const std::string prize = sj("希望賞品が（希望賞品記入）のままです。");
    const std::string late = sj("締切（2026年3月31日 当日消印有効）を過ぎています。");
    // No cards, or cards without reasons, give an empty optional, which means that nothing is
    // asked.
    EXPECT_FALSE(batchQuestion({}));
    EXPECT_FALSE(batchQuestion({{1, sj("Ａ係"), {}}, {2, sj("Ｂ係"), {}}})) << "nothing to ask";
    // Card 4 has no reason and gets no line, yet card 5 keeps its own number. Several reasons of
    // one card follow one another on its line without a separator.
    EXPECT_EQ(batchQuestion({{3, sj("Ａ係"), {prize}}, {4, sj("Ｂ係"), {}}, {5, sj("Ｃ係"), {prize, late}}}),
              sj("3 枚目（Ａ係）: ") + prize + "\r\n" + sj("5 枚目（Ｃ係）: ") + prize + late + "\r\n" +
                  sj("このまま印刷しますか？"));
    std::vector<CardReasons> many;
    // Card 7 has no reason, so 12 of the 13 cards have one. The ten listed are 1 to 6 and 8 to 11,
    // which leaves 12 and 13 for the closing "ほか 2 枚".
    for (int n = 1; n <= 13; ++n)
        many.push_back({n, sj("係"), n == 7 ? std::vector<std::string>{} : std::vector<std::string>{late}});
    const std::string asked = *batchQuestion(many);
    EXPECT_NE(asked.find(sj("11 枚目（係）: ")), std::string::npos) << "the tenth card with a reason";
    EXPECT_EQ(asked.find(sj("12 枚目")), std::string::npos);
    EXPECT_EQ(asked.substr(asked.size() - sj("ほか 2 枚\r\nこのまま印刷しますか？").size()),
              sj("ほか 2 枚\r\nこのまま印刷しますか？"));
}

// A RIREKI that cannot take the records (here a folder in its place) after
// the cards have gone to the printer: the error says they were printed and
// names them, so that nobody prints them a second time.
TEST_F(Desk, ABatchWhoseRecordsFailSaysWhichCardsWerePrinted) {
    loadSample();
    platform.date = {2026, 5, 8};
    std::vector<BatchCard> cards = batchOrder(firstCards(2), false, 1);
    // Prize and work are filled in, but the deadline of card 1 has still passed on 8 May, so the
    // question comes and needs its Yes.
    for (BatchCard& c : cards)
        c.fill = {sj("旅行券"), "", sj("作品")};
    // A folder of that name cannot be opened as a file for writing, so the failure arises when the
    // records are written.
    std::filesystem::create_directory(folder / "RIREKI");
    dialogs().messageAnswers = {Answer::Yes};
    platform.printerAnswers = {true};
    try {
        runBatch(platform, cardContext(), form->folder(), CardSide::Message, cards, platform.createPrintSurface());
        // ADD_FAILURE lets the test run on, so the check that the cards were printed is made as
        // well.
        ADD_FAILURE() << "the failed records were not reported";
    } catch (const Error& e) {
        // rfind with position 0 can match only at the very start, so the error has to begin with
        // this sentence. Card 1 is checked with its addressee, card 2 by its number.
        EXPECT_EQ(e.text().rfind(sj("はがきは印刷しましたが、印刷記録（RIREKI）に記録できませんでした: 1 枚目（") +
                                     cardReasons(cardContext(), cards[0], CardSide::Message).addressee +
                                     sj("）、2 枚目（"),
                                 0),
                  0u)
            << codec::toUtf8(e.text());
        EXPECT_NE(e.text().find(sj("フォルダー")), std::string::npos) << codec::toUtf8(e.text());
    }
    EXPECT_TRUE(std::any_of(platform.printOps.begin(), platform.printOps.end(), [](const PrintOp& op) {
        return op.kind == PrintOp::EndDocument;
    })) << "the cards were printed";
}

// Before the print dialog, once: No prints nothing and writes no record; each
// side names only its own button's reasons; a batch that lacks nothing prints
// unasked.
TEST_F(Desk, TheBatchAsksOnceBeforeTheDialogAndNoPrintsNothing) {
    loadSample();
    platform.date = {2026, 5, 8};
    const std::vector<BatchCard> cards = batchOrder(firstCards(2), false, 1);
    dialogs().messageAnswers = {Answer::No};
    EXPECT_EQ(
        runBatch(platform, cardContext(), form->folder(), CardSide::Message, cards, platform.createPrintSurface()),
        BatchOutcome::Cancelled);
    ASSERT_EQ(dialogs().messages.size(), 1u);
    const test::MessageRecord& asked = dialogs().messages[0];
    EXPECT_EQ(asked.caption, sj("まとめて印刷"));
    EXPECT_EQ(asked.buttons, Buttons::YesNoDefaultNo);
    // The text is compared whole: both cards in order, their reasons on one line each, the closing
    // question last.
    EXPECT_EQ(asked.text, sj("1 枚目（見本製菓株式会社春のおやつクイズ係）: "
                             "希望賞品が（希望賞品記入）のままです。コメント等が（コメント等記入）のままです。"
                             "締切（2026年3月31日 当日消印有効）を過ぎています。\r\n"
                             "2 枚目（") +
                              cardReasons(cardContext(), cards[1], CardSide::Message).addressee +
                              sj("）: 希望賞品が（希望賞品記入）のままです。作品が記入されていません。\r\n"
                                 "このまま印刷しますか？"));
    // Looks through the operations recorded since the start of the test, so the second use also
    // speaks for the first run.
    const auto dialogShown = [&] {
        return std::any_of(platform.printOps.begin(), platform.printOps.end(),
                           [](const PrintOp& op) { return op.kind == PrintOp::ChoosePrinter; });
    };
    EXPECT_FALSE(dialogShown()) << "no print dialog, no job";
    EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI"));

    // The address side asks only of the deadline that card 1 has passed.
    dialogs().messages.clear();
    dialogs().messageAnswers = {Answer::No};
    // The same cards give a shorter question here: the open prize, comment and work belong to the
    // message side, and card 2 disappears from the text.
    runBatch(platform, cardContext(), form->folder(), CardSide::Address, cards, platform.createPrintSurface());
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().messages[0].text, sj("1 枚目（見本製菓株式会社春のおやつクイズ係）: "
                                             "締切（2026年3月31日 当日消印有効）を過ぎています。\r\n"
                                             "このまま印刷しますか？"));
    EXPECT_FALSE(dialogShown());

    // Card 2 with its prize and its work typed in lacks nothing.
    dialogs().messages.clear();
    // A batch of one. No answer is queued for a question, since none may be asked.
    std::vector<BatchCard> filled = {cards[1]};
    filled[0].fill = {sj("旅行券"), "", sj("麦茶の\r\n氷が鳴って\r\n夏が来る")};
    platform.printerAnswers = {true};
    EXPECT_EQ(
        runBatch(platform, cardContext(), form->folder(), CardSide::Message, filled, platform.createPrintSurface()),
        BatchOutcome::Printed);
    EXPECT_TRUE(dialogs().messages.empty());
    // The single record belongs to this run; the refused batches before it left none.
    EXPECT_EQ(readHistory(folder.read("RIREKI")).size(), 1u);
}

TEST(History, RecordsSpanLinesAndStrayLinesStay) {
    // A line with a date in front opens a record, and other lines continue the record before it:
    // "two,with comma" and the blank line stay with "one". "2x/04/03,no" is no date and so joins
    // the last record. A line ahead of the first record becomes a stray row of its own.
    const std::string bytes = "stray line\r\n26/04/01,A,B,one\r\ntwo,with comma\r\n\r\n26/04/02,C\r\n"
                              "26/04/03,D,E,F,G\r\n2x/04/03,no\r\n\x1a";
    const std::vector<HistoryRow> rows = readHistory(bytes);
    // Missing fields stay empty, as in "26/04/02,C". The last field takes the rest of the line,
    // commas included, so F and G arrive as "F,G". The break before the next record is dropped,
    // but the one made by the blank line is kept.
    const std::vector<HistoryRow> expected = {
        {false, "", "", "", "", "stray line"},
        {true, "26/04/01", "A", "B", "one\r\ntwo,with comma\r\n", ""},
        {true, "26/04/02", "C", "", "", ""},
        {true, "26/04/03", "D", "E", "F,G\r\n2x/04/03,no", ""},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(readHistory("").size(), 0u);
    EXPECT_EQ(readHistory("\x1a\r\n26/01/01,x,y,z").size(), 0u) << "nothing after the end mark";
    // Rows 1 and 3 match both A and B, which gives 2 with the date of the later one. Row 2 has
    // another prize and row 4 another organiser.
    const auto three = readHistory("26/01/01,A,B,x\r\n26/02/01,A,C,x\r\n26/03/01,A,B,y\r\n26/04/01,Z,B,y\r\n");
    const PrintedCount c = countPrinted(three, "A", "B");
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(c.lastDate, "26/03/01");
    EXPECT_EQ(countPrinted(three, "A", std::nullopt).count, 3) << "any prize of the organiser";
}

TEST(History, CsvFieldsQuotedAsRfc4180) {
    // Quotes are added only where a comma, a quote or a line break needs them; inner quotes are
    // doubled.
    EXPECT_EQ(csvField("plain"), "plain");
    EXPECT_EQ(csvField("a,b"), "\"a,b\"");
    EXPECT_EQ(csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csvField("two\r\nlines"), "\"two\r\nlines\"");
    EXPECT_EQ(csvField(""), "");
    const auto rows = readHistory("stray\r\n26/04/01," + sj("見本係") + "," + sj("Ａ賞") + ",one,\r\ntwo \"2\"\r\n");
    // Rows are passed as pointers, and they are written in the order given: the record comes
    // before the stray line although the file has them the other way round.
    const std::string csv = historyCsv({&rows[1], &rows[0]});
    // The Shift_JIS history comes out as UTF-8 with a byte order mark. A stray line goes into the
    // second column and leaves the other three empty.
    EXPECT_EQ(csv,
              "\xEF\xBB\xBF日付,応募先,賞品,答え\r\n26/04/01,見本係,Ａ賞,\"one,\r\ntwo \"\"2\"\"\"\r\n,stray,,\r\n");
}

TEST(EntryFillsFile, RoundTripsKeyedByTheEntrysText) {
    EntryFills fills;
    // Keys and values carry line breaks, a backslash and an equals sign, characters that a
    // line-based file could confuse with its own marks.
    fills[sj("☆一\r\n二\\三")] = {sj("Ａ賞"), sj("よろしく\r\nお願いします"), ""};
    fills["x"] = {"", "", sj("答え=42")};
    fills["empty"] = {};
    const std::string file = writeFills(fills);
    EXPECT_EQ(codec::fromUtf8(file).size() > 0, true);
    EntryFills back = readFills(file);
    // A fill with nothing typed in is not written, so it must be missing after reading back.
    fills.erase("empty");
    EXPECT_EQ(back, fills);
    test::TempFolder here;
    // A missing file counts as no fills and raises no error.
    EXPECT_TRUE(loadFills(here / "none.txt").empty());
    // Both functions take the path of the full-auto file and keep the fills under another name, so
    // f.txt must not appear even after a save.
    saveFills(here / "f.txt", fills);
    EXPECT_EQ(loadFills(here / "f.txt"), fills);
    EXPECT_FALSE(std::filesystem::exists(here / "f.txt")) << "the full-auto file is never written";
}

} // namespace
} // namespace penko
