// The profile editor's procedures on the fake platform: what it is shown,
// what a save writes and reads back, what is refused, and the start that
// finds no p.CFG.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/codec.h"
#include "profile/profile_items.h"
#include "profile/profile_writer.h"
#include "support/child_process.h"
#include "support/form_fixture.h"

namespace penko {
namespace {

using test::crlfJoin;
using test::hanakoProfileLines;

// std::copy does not make room in the target, so the fixture's lines may not outnumber the values.
ProfileValues sampleValues() {
    ProfileValues v;
    const auto lines = hanakoProfileLines();
    std::copy(lines.begin(), lines.end(), v.begin());
    return v;
}

// Goes through the real reader, so callers compare meaning and not bytes: an item that was quoted
// in the file equals the plain value that was typed. The count check catches content that lost an
// item, which would otherwise show up only as an empty value.
ProfileValues readBack(const std::string& content) {
    size_t items = 0;
    const PROFILE_REC_T rec = readProfileItems(content, items);
    EXPECT_EQ(items, 24u);
    return profileValues(rec);
}

class ProfileEditing : public test::FormTest {
protected:
    // Runs the start before each test body, so the form already holds the record read from p.CFG.
    ProfileEditing() { start(); }
};

TEST_F(ProfileEditing, SavedValuesReadBackExactlyAndTheOldFileIsKept) {
    const std::string full20 = sj("山田山田山田山田山田山田山田山田山田山田"); // 40 bytes, the name's width
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, std::string>> set;
    };
    // Each pair is a 0-based item and its new value, laid over the sample values. The cases pick
    // values that a plain line could spoil: separators, quotes, leading blanks, and text that
    // fills its field to the last byte.
    const Case cases[] = {
        {"comma and colon", {{2, sj("東京都架空区１－２, ペンコ荘")}, {3, "10:30"}, {8, sj("会社員:技師")}}},
        {"quotes inside", {{0, sj("ペンコ\"本舗\"")}, {9, "JP \"x\""}}},
        {"leading blanks", {{3, sj("  ２階")}}},
        {"full width at the limit", {{0, full20}, {2, sj("東京都架空区見本町一丁目二番三号")}, {6, sj("女")}}},
        {"half-width kana", {{0, sj("ﾔﾏﾀﾞ ﾊﾅｺ")}, {8, sj("ｶｲｼｬｲﾝ")}}},
        {"adjustments at their limits", {{10, "420"}, {13, "420"}, {15, "0"}, {22, "30"}}},
        {"emptied particulars", {{1, ""}, {3, ""}, {4, ""}, {5, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Form and folder live through the whole loop, so the file is put back and the last case's
        // backup removed; otherwise a stale p.CFG.bak could stand in for one that was never
        // written.
        writeProfile(hanakoProfileLines());
        std::filesystem::remove(folder / "p.CFG.bak");
        const std::string before = folder.read("p.CFG");
        ProfileValues typed = sampleValues();
        for (const auto& [item, value] : c.set)
            typed[item] = value;
        dialogs().profileAnswers = {typed};
        ASSERT_TRUE(form->runEvent("editProfile"));
        // The streamed text is evaluated only when the assertion fails, so back() is not called on
        // an empty list.
        ASSERT_TRUE(dialogs().errors.empty()) << codec::toUtf8(dialogs().errors.back().text);
        // From the second case on, the form's record still holds what the case before saved, while
        // the file is the sample again. Seeing the sample here shows that the editor was filled
        // from the file.
        EXPECT_EQ(dialogs().profileEdits.back(), sampleValues()) << "shown as the file holds it";
        EXPECT_EQ(readBack(folder.read("p.CFG")), typed);
        EXPECT_EQ(profileValues(form->PROFILE_REC), typed) << "read again after saving";
        EXPECT_EQ(folder.read("p.CFG.bak"), before);
    }
}

TEST_F(ProfileEditing, AFileOfOneItemPerLineKeepsItsLineEndsAndTail) {
    // LF line ends, a padded number and a note after the 24th line.
    std::string content;
    auto lines = hanakoProfileLines();
    // Reads as "10", the same as the typed value, so the item counts as unchanged and its two
    // blanks must survive the save.
    lines[10] = "10  ";
    for (const auto& l : lines)
        content += l + "\n";
    content += "memo\n";
    folder.write("p.CFG", content);
    // Taken from this content and not from sampleValues(), so that item 0 is the only difference
    // the save finds.
    ProfileValues typed = readBack(content);
    typed[0] = sj("新しい名前");
    dialogs().profileAnswers = {typed};
    dialogs().messages.clear();
    form->runEvent("editProfile");
    EXPECT_TRUE(dialogs().messages.empty()) << "nothing to warn of";
    std::string expected = content;
    // The first line starts at byte 0 and the new name needs no quotes, so swapping these bytes
    // gives the whole expected file: LF ends, padded number and memo stay.
    expected.replace(0, lines[0].size(), typed[0]);
    EXPECT_EQ(folder.read("p.CFG"), expected);

    // Two items on one line: the whole file is written anew, one per line.
    auto split = hanakoProfileLines();
    split[2] += "," + split[3];
    split.erase(split.begin() + 3);
    folder.write("p.CFG", crlfJoin(split));
    typed = readBack(crlfJoin(split));
    typed[5] = "06-0000-0000";
    dialogs().profileAnswers = {typed};
    dialogs().messages.clear();
    form->runEvent("editProfile");
    // The user is told first which line moves the items.
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().messages[0].caption, sj("プロファイルの編集"));
    EXPECT_NE(dialogs().messages[0].text.find(sj("p.CFG の 3 行目")), std::string::npos)
        << codec::toUtf8(dialogs().messages[0].text);
    // Patching single lines is not possible here, so the result must match the full rewrite byte
    // for byte.
    EXPECT_EQ(folder.read("p.CFG"), profileFileContent(typed));
    EXPECT_EQ(readBack(folder.read("p.CFG")), typed);
}

TEST_F(ProfileEditing, CancelOrARefusedValueWritesNothing) {
    const std::string before = folder.read("p.CFG");
    const PROFILE_REC_T record = form->PROFILE_REC;
    ProfileValues tooLong = sampleValues();
    tooLong[0] = std::string(41, 'x');
    // The first event takes the first answer, a cancel. The second takes the other two: a name one
    // byte over its 40, which is refused, and then the cancel that closes the same editor. Three
    // answers thus make two edits.
    dialogs().profileAnswers = {std::nullopt, tooLong, std::nullopt};
    form->runEvent("editProfile");
    EXPECT_TRUE(dialogs().errors.empty());
    form->runEvent("editProfile");
    ASSERT_EQ(dialogs().errors.size(), 1u);
    EXPECT_NE(dialogs().errors[0].text.find(sj("氏名")), std::string::npos);
    EXPECT_EQ(dialogs().profileEdits.size(), 2u) << "the refusal kept the editor open";
    EXPECT_EQ(folder.read("p.CFG"), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "p.CFG.bak"));
    EXPECT_EQ(form->PROFILE_REC.bytes(), record.bytes());
    EXPECT_TRUE(platform.quitCodes.empty());
}

TEST_F(ProfileEditing, ShowsTheRecordWhenTheFileNoLongerReadsWhole) {
    // One item instead of 24, so the file cannot fill the editor and the record loaded at the
    // start is shown instead.
    folder.write("p.CFG", "short\r\n");
    dialogs().profileAnswers = {std::nullopt};
    form->runEvent("editProfile");
    ASSERT_EQ(dialogs().profileEdits.size(), 1u);
    EXPECT_EQ(dialogs().profileEdits[0], sampleValues());
}

TEST(ProfileValuesCheck, RefusesWhatCannotBeSavedAndNamesTheItem) {
    struct Case {
        size_t item;
        std::string value;
        const char* named;
    };
    // Three kinds of refusal: text too long for its field, text no single line can carry, and
    // numbers out of range or not whole. In a,"b" the comma calls for quotes around the item, but
    // the item's own quote would end them early.
    const Case cases[] = {
        {0, std::string(41, 'x'), "氏名"},
        {6, sj("男性"), "性別"}, // 4 bytes in a 2-byte field
        {2, "a\r\nb", "住所１"},
        {3, "\"quoted", "住所２"},
        {4, "a,\"b\"", "住所３"},
        {10, "0", "FONT_TOP"},
        {12, "421", "FONT_ADDR"},
        {13, "421", "LINES_TOP"},
        {16, "31", "ZIP_GAP2"},
        {20, "-1", "ZIP_INDENT"},
        {22, "", "ZIP_GAP7"},
        {11, "1.5", "FONT_ZIP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ProfileValues v = sampleValues();
        v[c.item] = c.value;
        const auto problem = checkProfileValues(v);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->item, c.item);
        // rfind with position 0 matches only at the very beginning, so the message has to open
        // with the item's name.
        EXPECT_EQ(problem->text.rfind(sj(c.named), 0), 0u) << codec::toUtf8(problem->text);
    }
    EXPECT_FALSE(checkProfileValues(sampleValues()));
    // A new profile has its first ten items empty, so those must pass the check, although an empty
    // number is refused above.
    EXPECT_FALSE(checkProfileValues(newProfileValues()));
}

// Showing is more lenient than saving: "" and "1.5" are refused by checkProfileValues in a number,
// yet here each stored text gives a number within range. An old or hand-edited file can therefore
// still be opened in the editor.
TEST(ProfileValuesCheck, NumbersShownAsThePrintReadsThem) {
    const auto& info = PROFILE_REC_T::fields;
    struct Case {
        size_t item;
        const char* stored;
        int shown;
    };
    const Case cases[] = {
        {10, "10.5", 10}, {10, "11.5", 12}, {10, "", 1},   {10, "9999", 420}, // sizes: halves to even, within 1..420
        {13, "1.5", 1},   {13, "-3", 0},    {14, "x", 0},                     // line counts: the whole part, from 0
        {15, "2.5", 3},   {16, "99", 30},   {17, "-2", 0},                    // spacings: halves away, within 0..30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(info[c.item].label) + " " + c.stored);
        EXPECT_EQ(editorNumber(info[c.item], c.stored), c.shown);
    }
    // The table's kinds and limits should agree with the clamping above: 420 for line counts, 30
    // for spacings.
    EXPECT_EQ(info[10].kind, ProfileItemKind::FontSize);
    EXPECT_EQ(info[13].max, 420);
    EXPECT_EQ(info[20].max, 30);
    EXPECT_EQ(info[23].kind, ProfileItemKind::Reserved);
}

TEST(NewProfile, HoldsTheAdjustmentsOfTheShippedSample) {
    std::ifstream in(std::string(PENKO_SOURCE_DIR) + "/examples/p.CFG", std::ios::binary);
    // If the sample cannot be opened the content is empty, and the count check in readBack reports
    // it.
    const ProfileValues sample = readBack(std::string(std::istreambuf_iterator<char>(in), {}));
    const ProfileValues fresh = newProfileValues();
    // Items 0 to 9 are personal particulars and start empty; 10 to 23 must equal the sample, so a
    // change to either side has to be made in both.
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(fresh[i], i < 10 ? "" : sample[i]) << "item " << i + 1;
}

// The start in a folder without p.CFG.
class StartWithoutProfile : public test::FormTest {
protected:
    // Only prepares the folder and the clipboard. Each test calls start() itself, after queuing
    // the answers the start will ask for.
    StartWithoutProfile() {
        std::filesystem::remove(folder / "p.CFG");
        platform.fakeClipboard().setText(sj("【懸賞】見本"));
    }
};

TEST_F(StartWithoutProfile, YesAndSaveCreateItAndTheStartGoesOn) {
    ProfileValues typed = newProfileValues();
    typed[0] = sj("山田　花子");
    dialogs().messageAnswers = {Answer::Yes};
    dialogs().profileAnswers = {typed};
    start();
    // The missing file is first reported as an error; the question whether to create it comes as a
    // separate message.
    ASSERT_EQ(dialogs().errors.size(), 1u);
    EXPECT_EQ(dialogs().errors[0].code, ErrFileNotFound);
    EXPECT_EQ(dialogs().errors[0].where.rfind("MAINFORM_START: ", 0), 0u);
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().messages[0].caption, sj("プロファイル"));
    EXPECT_EQ(dialogs().messages[0].text, sj("p.CFG がありません。いま作成しますか？"));
    EXPECT_EQ(dialogs().messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(dialogs().profileEdits.at(0), newProfileValues());
    EXPECT_EQ(readBack(folder.read("p.CFG")), typed);
    EXPECT_FALSE(std::filesystem::exists(folder / "p.CFG.bak")) << "there was nothing to keep";
    EXPECT_EQ(profileValues(form->PROFILE_REC), typed);
    // Taking over the clipboard belongs to the rest of the start, so the filled MEDIT and the
    // emptied clipboard show that it went on after the save.
    EXPECT_EQ(ctl("MEDIT").text(), sj("【懸賞】見本"));
    EXPECT_FALSE(platform.fakeClipboard().hasText());
    EXPECT_EQ(platform.pointer, Pointer::Arrow);
    EXPECT_TRUE(platform.quitCodes.empty());
}

// Builds its own folder, platform and form in each round, since both rounds need a first start and
// a fresh list of quit codes.
TEST(StartWithoutProfileDeclined, NoOrCancelEndsWithCodeOneAndKeepsTheClipboard) {
    for (bool cancelInEditor : {false, true}) {
        SCOPED_TRACE(cancelInEditor ? "cancel in the editor" : "No");
        test::TempFolder here;
        test::FakePlatform platform;
        platform.fakeClipboard().setText(sj("【懸賞】見本"));
        MainForm form(platform, here.path());
        auto& dialogs = platform.fakeDialogs();
        dialogs.messageAnswers = {cancelInEditor ? Answer::Yes : Answer::No};
        // The editor opens only after Yes, so the answer No needs none queued and must leave
        // profileEdits empty.
        if (cancelInEditor)
            dialogs.profileAnswers = {std::nullopt};
        form.runEvent("MAINFORM_START");
        EXPECT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(platform.quitCodes, std::vector<int>{1});
        EXPECT_EQ(dialogs.profileEdits.size(), cancelInEditor ? 1u : 0u);
        EXPECT_FALSE(std::filesystem::exists(here / "p.CFG"));
        EXPECT_EQ(platform.fakeClipboard().text(), sj("【懸賞】見本"));
    }
}

TEST_F(StartWithoutProfile, AShortProfileEndsTheStartARefusedSaveKeepsTheEditor) {
    folder.write("p.CFG", "short\r\n");
    start();
    EXPECT_TRUE(dialogs().messages.empty()) << "no question when the file is there";
    EXPECT_EQ(platform.quitCodes, std::vector<int>{1});

    // The second half starts the same form again, so what the first start recorded is cleared to
    // keep the counts below about this one.
    std::filesystem::remove(folder / "p.CFG");
    platform.quitCodes.clear();
    dialogs().errors.clear();
    dialogs().messageAnswers = {Answer::Yes};
    ProfileValues bad = newProfileValues();
    bad[12] = "0";
    dialogs().profileAnswers = {bad, std::nullopt};
    start();
    // One error for the missing file and one for the refused value, in that order; the second
    // names the item whose size 0 lies below the minimum of 1.
    ASSERT_EQ(dialogs().errors.size(), 2u);
    EXPECT_NE(dialogs().errors[1].text.find("FONT_ADDR"), std::string::npos);
    // Each press of save adds one entry, false when refused; the cancel adds none.
    EXPECT_EQ(dialogs().profileSaves, std::vector<bool>{false});
    EXPECT_EQ(dialogs().profileEdits.size(), 1u) << "one editor, cancelled after the refusal";
    EXPECT_EQ(platform.quitCodes, std::vector<int>{1});
    EXPECT_FALSE(std::filesystem::exists(folder / "p.CFG"));
    EXPECT_TRUE(platform.fakeClipboard().hasText());
}

// As nobody, for whom a mode is a mode: a save that the folder or p.CFG
// refuses is reported, and the same editor, with what was typed, takes the
// next press: 保存 again once the cause is gone, or Cancel.
TEST(ProfileSaveRefusedByTheFiles, KeepsTheEditorOpenForAnotherTry) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        bool atStart;      // the first start without p.CFG, else from the menu
        bool readOnlyFile; // else the folder is read-only
        bool fixAndSave;   // else cancel after the report
    };
    const Case cases[] = {
        {"menu, read-only p.CFG, fixed", false, true, true},
        {"menu, read-only folder, cancelled", false, false, false},
        {"start, read-only folder, fixed", true, false, true},
        {"start, read-only folder, cancelled", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const std::string before = crlfJoin(hanakoProfileLines());
        if (!c.atStart)
            folder.write("p.CFG", before);
        const fs::path blocked = c.readOnlyFile ? folder / "p.CFG" : folder.path();
        // Owned by nobody, so that the child can lift the block itself.
        for (const fs::path& p : {folder.path(), folder / "p.CFG"})
            (void)!::chown(p.c_str(), 65534, 65534);
        // Set last, after the file is written and the owner changed, so that the block does not
        // hinder the preparation.
        fs::permissions(blocked, fs::perms(c.readOnlyFile ? 0444 : 0555));
        // Giving up root cannot be undone in the test process, so the body runs in a child. It
        // reports through the returned text, and an empty text means that all checks held.
        const std::string complaint = test::inChild([&]() -> std::string {
            // Comes before anything touches the profile: root passes over the permission bits, and
            // the blocked save would go through.
            if (std::string why = test::dropRoot(); !why.empty())
                return why;
            test::FakePlatform platform;
            platform.fakeClipboard().setText(sj("【懸賞】見本"));
            MainForm form(platform, folder.path());
            auto& dialogs = platform.fakeDialogs();
            ProfileValues typed = c.atStart ? newProfileValues() : sampleValues();
            typed[0] = sj("山田　花子");
            // The comma forces quotes in the file, so a successful retry also shows that the value
            // comes back whole.
            typed[4] = sj("ペンコ荘, 二階");
            if (c.atStart) {
                dialogs.messageAnswers = {Answer::Yes};
            } else {
                form.runEvent("MAINFORM_START");
                CHILD_CHECK(dialogs.errors.empty(), "started with the profile");
            }
            const size_t errorsBefore = dialogs.errors.size() + (c.atStart ? 1 : 0); // the missing p.CFG's report
            // The first press meets the block. The second sends the same values again or cancels.
            dialogs.profileAnswers = {typed, c.fixAndSave ? std::optional(typed) : std::nullopt};
            int press = 0;
            dialogs.beforeProfileAnswer = [&] {
                // Called before each answer is given. press is 0 at the first and 1 at the second,
                // so the block is lifted only after the first save has failed.
                if (press++ == 1 && c.fixAndSave)
                    fs::permissions(blocked, fs::perms(c.readOnlyFile ? 0644 : 0755));
            };
            form.runEvent(c.atStart ? "MAINFORM_START" : "editProfile");

            CHILD_CHECK(dialogs.profileEdits.size() == 1, "one editor throughout");
            CHILD_CHECK(dialogs.errors.size() == errorsBefore + 1, "the failed save reported once");
            const auto& report = dialogs.errors.back();
            CHILD_CHECK(report.code == ErrPermission, "ErrPermission, got " + std::to_string(report.code));
            CHILD_CHECK(report.where.rfind(c.atStart ? "MAINFORM_START" : "editProfile", 0) == 0, report.where);
            CHILD_CHECK(report.where.find("p.CFG") != std::string::npos, report.where);
            const std::vector<bool> saves = c.fixAndSave ? std::vector<bool>{false, true} : std::vector<bool>{false};
            CHILD_CHECK(dialogs.profileSaves == saves, "the second press saved");
            if (c.fixAndSave) {
                CHILD_CHECK(readBack(folder.read("p.CFG")) == typed, "saved as typed");
                CHILD_CHECK(profileValues(form.PROFILE_REC) == typed, "read again");
                CHILD_CHECK(platform.quitCodes.empty(), "the program goes on");
            } else {
                CHILD_CHECK(c.atStart ? !fs::exists(folder / "p.CFG") : folder.read("p.CFG") == before, "unchanged");
                CHILD_CHECK(platform.quitCodes == (c.atStart ? std::vector<int>{1} : std::vector<int>{}), "quit codes");
            }
            if (c.atStart) {
                // The start goes on only once saved; the clipboard stays until then.
                CHILD_CHECK(form.MEDIT.text() == sj("【懸賞】見本"), "clipboard in MEDIT");
                CHILD_CHECK(platform.fakeClipboard().hasText() != c.fixAndSave, "clipboard emptied only after a save");
            }
            return {};
        });
        EXPECT_EQ(complaint, "");
        // Entries of a 0555 folder cannot be removed by an ordinary user, so the folder is made
        // writable again before it is cleared away.
        fs::permissions(folder.path(), fs::perms(0755));
    }
}

} // namespace
} // namespace penko
