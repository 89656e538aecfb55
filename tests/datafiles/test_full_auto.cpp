// "自動読込", "次ﾃﾞｰﾀ" and "先頭" on the fake platform, and the form reset
// that each entry change makes before the analysis.
#include "common/sjis.h"
#include "datafiles_fixture.h"

namespace penko::test {
namespace {

const std::string kStar = "\x81\x99"; // ☆

// The caption, text and icon of one expected message box. The OK button is common to all of them
// and is checked in pressExpecting.
struct Msg {
    std::string caption, text;
    Icon icon;
};
const Msg kEnd{sj("データの終りです"), sj("「自動読込ボタン」= 新規ファイル　　「先頭ボタン」= ファイルの先頭へ"),
               Icon::Information};
const Msg kManual{sj("現在は、自動処理中では有りません"), sj("手動処理で印刷画面を作成してください"),
                  Icon::Information};
const Msg kNotFullAuto{sj("「全自動・PENKO」用ファイルでは無いようです"), sj("正しいファイルを選んでください"),
                       Icon::Stop};
const Msg kTooLarge{sj("失敗！"), sj("32Kﾊﾞｲﾄ以上のファイルは読み込めません。分割してください"), Icon::Stop};

class FullAuto : public DataFilesTest {
protected:
    // Presses a button and checks the one message it shows, or that it shows none.
    void pressExpecting(std::string_view procedure, const Msg* message) {
        // Messages of earlier presses are dropped first, so the count below belongs to this press
        // alone.
        dialogs().messages.clear();
        press(procedure);
        if (message == nullptr) {
            EXPECT_TRUE(dialogs().messages.empty()) << procedure;
            return;
        }
        // The count must be exactly one before messages[0] is read; with no message the ASSERT
        // leaves the method instead of reading an empty list.
        ASSERT_EQ(dialogs().messages.size(), 1u) << procedure;
        EXPECT_EQ(dialogs().messages[0].caption, message->caption);
        EXPECT_EQ(dialogs().messages[0].text, message->text);
        EXPECT_EQ(dialogs().messages[0].buttons, Buttons::Ok);
        EXPECT_EQ(dialogs().messages[0].icon, message->icon);
    }
    void expectState(const std::string& medit, int16_t entryLine, int16_t dataEnd) {
        EXPECT_EQ(text("MEDIT"), medit);
        EXPECT_EQ(form->ENTRY_LINE, entryLine);
        EXPECT_EQ(form->DATA_END, dataEnd);
    }
    void load(const std::string& bytes) {
        // Guards the test's own data: a shorter text would be refused by the button and fail in a
        // confusing way. The ASSERT leaves only this helper, not the test that called it.
        ASSERT_GE(bytes.size(), 50u) << "a full-auto file needs 50 bytes";
        offer("auto.txt", bytes);
        pressExpecting("BUTTON10_ON", nullptr);
    }
};

TEST_F(FullAuto, SixLineWorkedExampleThroughTheButtons) {
    const std::vector<std::string> lines = {kStar + sj("見本懸賞その一　抽選で五名様"), sj("応募は葉書で"), "",
                                            sj("===見本懸賞その二"), sj("締切は月末")};
    const std::string file = crlfJoin(lines);
    ASSERT_GE(file.size(), 50u);
    load(file);
    ASSERT_EQ(dialogs().files.size(), 1u);
    EXPECT_EQ(dialogs().files[0].title, sj("全自動懸賞データファイルを選んでください"));
    EXPECT_EQ(text("EDIT11"), file);
    EXPECT_EQ(form->AUTO_MODE, "1");
    expectState(entryOf({lines[0], lines[1]}), 4, 0);

    pressExpecting("BUTTON15_ON", nullptr);
    expectState(entryOf({lines[3], lines[4]}), 6, 1);

    pressExpecting("BUTTON15_ON", &kEnd);
    expectState(entryOf({lines[3], lines[4]}), 6, 0);

    pressExpecting("BUTTON11_ON", nullptr);
    expectState(entryOf({lines[0], lines[1], ""}), 4, 0);
    EXPECT_EQ(form->AUTO_MODE, "1");
}

TEST_F(FullAuto, EndOfTheTextAndTheTopButton) {
    const std::vector<std::string> lines = {kStar + sj("一件目の懸賞のお知らせ"), "a",
                                            kStar + sj("二件目の懸賞のお知らせ"), "b"};
    // No final break: the last line belongs to no entry.
    load(crlfJoin(lines, false));
    expectState(entryOf({lines[0], lines[1]}), 3, 0);
    pressExpecting("BUTTON15_ON", nullptr);
    expectState(entryOf({lines[2]}), 4, 1);
    // "先頭" right after the last entry: the end message, the entry stays.
    pressExpecting("BUTTON11_ON", &kEnd);
    // Unlike "次ﾃﾞｰﾀ", which leaves the line alone at the end, "先頭" has already set it to 1. The
    // old entry stays on show until the second press cuts from there.
    expectState(entryOf({lines[2]}), 1, 0);
    pressExpecting("BUTTON11_ON", nullptr);
    expectState(entryOf({lines[0], lines[1]}), 3, 0);
    // Through the end message, then past it: the line where the walk ended, alone.
    pressExpecting("BUTTON15_ON", nullptr);
    pressExpecting("BUTTON15_ON", &kEnd);
    pressExpecting("BUTTON15_ON", nullptr);
    expectState(entryOf({"b"}), 5, 1);
    pressExpecting("BUTTON15_ON", &kEnd);
    pressExpecting("BUTTON15_ON", nullptr);
    expectState(entryOf({""}), 6, 1);
}

TEST_F(FullAuto, FileWithoutHeadLinesIsOneEntryAtTheEnd) {
    const std::vector<std::string> lines = {sj("見出しの無い懸賞のお知らせです。"), "", sj("応募方法は葉書のみ。")};
    load(crlfJoin(lines));
    expectState(entryOf({lines[0], lines[2]}), 4, 1);
    pressExpecting("BUTTON15_ON", &kEnd);
    // One line without a break is the entry.
    const std::string single(60, 'x');
    load(single);
    expectState(entryOf({single}), 2, 1);
}

TEST_F(FullAuto, LeadingEmptyLinesBeforeAHeadLineGiveAnEmptyEntry) {
    ctl("EDIT8").setText("typed by hand");
    load(crlfJoin({"", "", kStar + sj("三行目から始まる懸賞のお知らせ"), sj("本文はここに書きます")}));
    expectState("", 3, 0);
    EXPECT_EQ(text("EDIT10"), "");
    EXPECT_EQ(text("EDIT8"), "");
}

TEST_F(FullAuto, SteppingRefusedInManualProcessing) {
    for (const char* button : {"BUTTON15_ON", "BUTTON11_ON"}) {
        SCOPED_TRACE(button);
        pressExpecting(button, &kManual);
        EXPECT_EQ(text("MEDIT"), "");
        EXPECT_EQ(form->DATA_END, 0);
    }
    // A single data file loaded while stepping ends automatic processing.
    load(crlfJoin({kStar + sj("自動処理中の懸賞のお知らせです"), sj("応募は葉書で"), kStar + "b", "c"}));
    offer("single.txt", "single");
    press("BUTTON1_ON");
    EXPECT_EQ(form->AUTO_MODE, "0");
    pressExpecting("BUTTON15_ON", &kManual);
    EXPECT_EQ(text("MEDIT"), "single");
    // Loading a single file leaves the line of the earlier walk as it was; AUTO_MODE "0" alone is
    // what makes the buttons refuse.
    EXPECT_EQ(form->ENTRY_LINE, 3);
}

TEST_F(FullAuto, LengthTestsUseTheFilesOwnSize) {
    load(crlfJoin({kStar + sj("最初に読み込んだ懸賞のお知らせです"), sj("応募は葉書で"), kStar + "b", "c"}));
    const std::string edit11 = text("EDIT11");
    const std::string medit = text("MEDIT");
    struct Case {
        size_t size;
        const Msg* refusal;
    };
    // The sizes just outside the accepted range of 50 to 32000 bytes.
    for (const Case c : {Case{49, &kNotFullAuto}, Case{32001, &kTooLarge}}) {
        SCOPED_TRACE(c.size);
        const auto path = offer("short_or_long.txt", std::string(c.size, 'y'));
        pressExpecting("BUTTON10_ON", c.refusal);
        // A refused file must leave the loaded one usable: the text, the entry, the mode and the
        // line all stay, so stepping can go on.
        EXPECT_EQ(text("EDIT11"), edit11);
        EXPECT_EQ(text("MEDIT"), medit);
        EXPECT_EQ(form->AUTO_MODE, "1");
        expectState(medit, 3, 0);
        // The file name, however, is already that of the refused file.
        EXPECT_EQ(form->FILE_NAME, path.string());
        EXPECT_EQ(platform.pointer, Pointer::Arrow);
    }
    // The cancelled dialog changes nothing at all.
    cancelDialog();
    pressExpecting("BUTTON10_ON", nullptr);
    expectState(medit, 3, 0);

    // 50 and 32000 bytes load; a NUL early in a 60-byte file still passes
    // the length test, and the text ends there.
    for (size_t size : {size_t(50), size_t(32000)}) {
        load(std::string(size, 'z'));
        EXPECT_EQ(text("EDIT11").size(), size);
    }
    std::string withNul(60, 'n');
    withNul[5] = '\0';
    load(withNul);
    // The NUL at index 5 ends the text after five bytes, although the length test counted all 60.
    EXPECT_EQ(text("EDIT11"), "nnnnn");
    expectState(entryOf({"nnnnn"}), 2, 1);
}

TEST_F(FullAuto, LargestLineCountsAndLongLines) {
    // 16000 empty lines: 32000 bytes, 16001 counted lines.
    std::string breaks;
    for (int i = 0; i < 16000; ++i)
        breaks += "\r\n";
    load(breaks);
    expectState("", 16001, 1);
    pressExpecting("BUTTON11_ON", &kEnd);
    pressExpecting("BUTTON11_ON", nullptr);
    // The load showed an empty entry because it drops empty lines; the step from the top keeps
    // them and gives back all 16000 breaks.
    expectState(breaks, 16001, 1);

    // The same size written with LF alone: every LF a break, 32001 lines.
    load(std::string(32000, '\n'));
    // The limit applies to the file's 32000 bytes, not to the text made from them, which doubles
    // as each LF becomes CR LF. The 32001 lines still fit a 16-bit line number.
    EXPECT_EQ(text("EDIT11").size(), 64000u);
    pressExpecting("BUTTON11_ON", &kEnd);
    pressExpecting("BUTTON11_ON", nullptr);
    expectState(breaks + breaks, 32001, 1);

    // A line of 30000 bytes stays one line.
    std::string longLine = kStar + std::string(30000, 'L');
    load(crlfJoin({longLine, "===", "tail"}));
    expectState(entryOf({longLine}), 2, 0);
    pressExpecting("BUTTON15_ON", nullptr);
    expectState(entryOf({"===", "tail"}), 4, 1);
}

TEST_F(FullAuto, LineFeedOnlyFilesAreCutAtTheirLines) {
    load("+++" + sj("改行だけのファイルの懸賞その一") + "\n" + sj("本文") + "\n\n+++two\nbody\n");
    EXPECT_EQ(text("EDIT11"),
              "+++" + sj("改行だけのファイルの懸賞その一") + "\r\n" + sj("本文") + "\r\n\r\n+++two\r\nbody\r\n");
    expectState(entryOf({"+++" + sj("改行だけのファイルの懸賞その一"), sj("本文")}), 4, 0);
    pressExpecting("BUTTON15_ON", nullptr);
    expectState(entryOf({"+++two", "body"}), 6, 1);
}

TEST_F(FullAuto, EveryEntryChangeResetsTheCompetitionSideOfTheForm) {
    const char* fields[] = {"YUBINEDIT", "JUSYOEDIT", "J1EDIT", "J2EDIT", "J3EDIT", "EDIT7", "EDIT8", "EDIT9"};
    // The fields are hidden as well as filled, since the reset has to show them again and not just
    // empty them.
    auto dirtyTheForm = [&] {
        for (const char* f : fields) {
            ctl(f).setText("typed");
            ctl(f).hide();
        }
        form->ITEM_SET = "3";
        ctl("TEXT5").setText("other");
        form->ANSWER_KIND = "2";
        ctl("TEXT4").setText(sj("作品"));
        ctl("EDIT10").setText("old entry");
    };
    auto expectReset = [&](const std::string& entry) {
        EXPECT_EQ(text("EDIT10"), entry);
        for (const char* f : fields) {
            EXPECT_EQ(text(f), "") << f;
            EXPECT_TRUE(ctl(f).isVisible()) << f;
        }
        EXPECT_EQ(form->ITEM_SET, "1");
        EXPECT_EQ(text("TEXT5"), sj("住所.氏名.年令.職業.電話"));
        EXPECT_EQ(form->ANSWER_KIND, "1");
        EXPECT_EQ(text("TEXT4"), sj("答"));
    };
    // Three entries are needed: after the load and one step the end is not yet reached, so "先頭"
    // cuts at once instead of showing the end message first.
    const std::vector<std::string> lines = {
        kStar + sj("手入力が消える懸賞のお知らせ"), sj("応募は葉書で"), kStar + "b", "c", kStar + "d", "e"};
    dirtyTheForm();
    load(crlfJoin(lines));
    expectReset(entryOf({lines[0], lines[1]}));
    for (const char* button : {"BUTTON15_ON", "BUTTON11_ON"}) {
        SCOPED_TRACE(button);
        dirtyTheForm();
        pressExpecting(button, nullptr);
        expectReset(text("MEDIT"));
    }
    // Called with an empty entry or one of empty lines only.
    for (const std::string& entry : {std::string(), std::string("\r\n")}) {
        dirtyTheForm();
        ctl("MEDIT").setText(entry);
        // Called directly, without a button, to show that the reset does not depend on the entry
        // having any content.
        form->JIDOUSAKUSEI();
        expectReset(entry);
    }
}

} // namespace
} // namespace penko::test
