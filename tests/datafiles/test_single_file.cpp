// "ﾌｧｲﾙ": the profile re-read, the dialog, the raw read and its refusals.
#include <fcntl.h>
#include <unistd.h>

#include "common/error.h"
#include "common/sjis.h"
#include "datafiles_fixture.h"
#include "support/named_rows.h"
#include "support/printers.h"

namespace penko::test {
namespace {

// Exercises the single-file load behind BUTTON1_ON. A press re-reads p.CFG, asks the file dialog,
// tests the size of the chosen file and puts its text into MEDIT. The tests queue the dialog's
// answer first, then press, then look at the form, the control texts and the fake platform's
// records of dialogs, messages, errors and pointer shapes. A successful load must set AUTO_MODE to
// "0", while a cancel, a refusal or an error must leave both MEDIT and AUTO_MODE alone.
// Parameterised suites cover the size limit and the line-break conversion; the last tests cover a
// chosen file or a profile that cannot be read.
const std::string kTooLargeCaption = sj("失敗！");
const std::string kTooLargeText = sj("32Kﾊﾞｲﾄ以上のファイルは読み込めません。分割してください");

using SingleFile = DataFilesTest;

TEST_F(SingleFile, LoadsTheWholeFileIntoMeditAndSwitchesToManual) {
    form->AUTO_MODE = "1";
    form->ENTRY_LINE = 7;
    form->DATA_END = 1;
    ctl("EDIT11").setText("kept");
    ctl("EDIT8").setText("answer");
    const std::string notice = crlfJoin({sj("【懸賞】見本キャンペーン"), sj("抽選で１０名様に当たります。")});
    auto path = offer("notice.txt", notice);
    press("BUTTON1_ON");

    ASSERT_EQ(dialogs().files.size(), 1u);
    EXPECT_EQ(dialogs().files[0].title, sj("懸賞データファイルを選んでください"));
    EXPECT_EQ(dialogs().files[0].filter, sj("すべてのファイル(*.*)"));
    EXPECT_EQ(text("MEDIT"), notice);
    EXPECT_EQ(form->AUTO_MODE, "0");
    EXPECT_EQ(form->FILE_NAME, path.string());
    // The history keeps the changes in order, so this demands one hourglass followed by the arrow.
    // A look at the final pointer alone would not notice a load that never showed the hourglass.
    EXPECT_EQ(platform.pointerHistory, (std::vector<Pointer>{Pointer::Hourglass, Pointer::Arrow}));
    EXPECT_TRUE(dialogs().messages.empty());
    EXPECT_TRUE(dialogs().errors.empty());
    // The rest of the form and the full-auto state stay as they were.
    EXPECT_EQ(text("EDIT8"), "answer");
    EXPECT_EQ(text("EDIT11"), "kept");
    EXPECT_EQ(form->ENTRY_LINE, 7);
    EXPECT_EQ(form->DATA_END, 1);
}

struct SizeRow {
    const char* name;
    size_t size;
    bool loads;
};
class SizeLimit : public DataFilesTest, public ::testing::WithParamInterface<SizeRow> {};

// MEDIT and AUTO_MODE start with values that a load must replace and a refusal must keep, so each
// branch can tell the two outcomes apart.
TEST_P(SizeLimit, Is32000Bytes) {
    const SizeRow& c = GetParam();
    ctl("MEDIT").setText("before");
    form->AUTO_MODE = "1";
    // The bytes hold no NUL and no line feed, so nothing is cut or converted and MEDIT must equal
    // them exactly.
    std::string bytes(c.size, 'x');
    auto path = offer("f" + std::to_string(c.size), bytes);
    press("BUTTON1_ON");
    EXPECT_EQ(form->FILE_NAME, path.string()); // also when refused
    EXPECT_EQ(platform.pointer, Pointer::Arrow);
    if (c.loads) {
        EXPECT_EQ(text("MEDIT"), bytes);
        EXPECT_EQ(form->AUTO_MODE, "0");
        EXPECT_TRUE(dialogs().messages.empty());
    } else {
        EXPECT_EQ(text("MEDIT"), "before");
        EXPECT_EQ(form->AUTO_MODE, "1");
        ASSERT_EQ(dialogs().messages.size(), 1u);
        EXPECT_EQ(dialogs().messages[0].caption, kTooLargeCaption);
        EXPECT_EQ(dialogs().messages[0].text, kTooLargeText);
        EXPECT_EQ(dialogs().messages[0].buttons, Buttons::Ok);
        EXPECT_EQ(dialogs().messages[0].icon, Icon::Stop);
    }
    // The next dialog proposes the file, refused or not.
    cancelDialog();
    // This press is made only for the proposal: a cancelled dialog is still recorded with the path
    // it was given.
    press("BUTTON1_ON");
    EXPECT_EQ(dialogs().files.back().proposed, path.string());
}

// The limit is inclusive: 32000 bytes load, 32001 are refused. An empty file is a load like the
// others and replaces "before" with an empty text.
INSTANTIATE_TEST_SUITE_P(Files, SizeLimit,
                         ::testing::Values(SizeRow{"empty", 0, true}, SizeRow{"49 bytes", 49, true},
                                           SizeRow{"50 bytes", 50, true}, SizeRow{"32000 bytes", 32000, true},
                                           SizeRow{"32001 bytes", 32001, false}),
                         test::RowName());

TEST_F(SingleFile, HugeSparseFileIsRefusedByItsSizeWithoutReading) {
    // Reading 1 TiB would fail to allocate long before the size test, so
    // the refusal itself shows that nothing was read.
    for (off_t size : {off_t(2) << 30, off_t(1) << 40}) {
        // The sizes are 2 GiB, one more than a signed 32-bit length can hold (2147483647), and 1
        // TiB.
        SCOPED_TRACE(size);
        // Without this the message of the first size would still be there in the second round, and
        // the count of one below would fail.
        dialogs().messages.clear();
        const auto path = dir / "huge";
        // O_TRUNC empties the file left by the round before, so ftruncate alone decides the
        // length. The extension is a hole that needs next to no disk space.
        int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        // The result is kept in a variable so that the descriptor is closed on both paths,
        // including the one that skips the case.
        const bool made = ::ftruncate(fd, size) == 0;
        ::close(fd);
        if (!made) {
            std::cout << "file system refuses a sparse file of " << size << " bytes; case skipped\n";
            continue;
        }
        ctl("MEDIT").setText("before");
        // Queued only after the file exists: a skipped case leaves no unused answer behind for the
        // next round.
        dialogs().fileAnswers.push_back(path.string());
        press("BUTTON1_ON");
        EXPECT_EQ(text("MEDIT"), "before");
        ASSERT_EQ(dialogs().messages.size(), 1u);
        EXPECT_EQ(dialogs().messages[0].text, kTooLargeText);
        EXPECT_TRUE(dialogs().errors.empty());
    }
}

// file is what lies on disk, medit the text the control must hold after the load.
struct ContentRow {
    const char* name;
    std::string file;
    std::string medit;
};

// Rows with a NUL give std::string an explicit length, because construction from a plain literal
// would stop at the NUL. "ab\0cd\r\nef" counts 9 bytes that way and "\0abc" counts 4.
std::vector<ContentRow> contentRows() {
    std::string binary;
    // Starts at 1 because a NUL would end the text, and leaves out LF because a lone one gains a
    // CR. The other 254 values must come back as they are.
    for (int b = 1; b < 256; ++b)
        if (b != '\n')
            binary.push_back(static_cast<char>(b));
    std::string line30000(30000, 'a');
    // The double-byte character takes the place of two a's, so the line keeps its 30000 bytes.
    // With CR LF the file has 30002, still within the limit of 32000.
    line30000.replace(100, 2, sj("答"));
    return {
        {"every byte but NUL and LF passes unchanged", binary, binary},
        {"the text ends at the first NUL", std::string("ab\0cd\r\nef", 9), "ab"},
        {"a NUL first gives an empty text", std::string("\0abc", 4), ""},
        {"LF-only lines", "a\nb\n\nc", "a\r\nb\r\n\r\nc"},
        {"CR LF stays, a lone CR stays", "a\r\nb\rc\n", "a\r\nb\rc\r\n"},
        {"a line of 30000 bytes", line30000 + "\r\n", line30000 + "\r\n"},
    };
}

class FileContent : public DataFilesTest, public ::testing::WithParamInterface<ContentRow> {};

// Only an LF without a CR before it is widened: "a\r\nb\rc\n" keeps its first break and its lone
// CR, and just the final LF becomes CR LF.
TEST_P(FileContent, IsKeptUpToTheFirstNulAndLoneLineFeedsBreakLines) {
    offer("data.bin", GetParam().file);
    press("BUTTON1_ON");
    EXPECT_EQ(shown(text("MEDIT")), shown(GetParam().medit));
    EXPECT_TRUE(dialogs().errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, FileContent, ::testing::ValuesIn(contentRows()), RowName());

TEST_F(SingleFile, CancelChangesNothingButTheProfile) {
    ctl("MEDIT").setText("before");
    form->AUTO_MODE = "1";
    form->FILE_NAME = "/somewhere/else.txt";
    // Changing p.CFG before the press makes the re-read visible: the record must take the new name
    // even though the dialog is cancelled.
    dir.write("p.CFG", crlfJoin(profileLines(sj("編集後花子"))));
    cancelDialog();
    press("BUTTON1_ON");
    EXPECT_EQ(form->PROFILE_REC.SENDER_NAME, fixedWidth(sj("編集後花子"), 40));
    EXPECT_EQ(text("MEDIT"), "before");
    EXPECT_EQ(form->AUTO_MODE, "1");
    EXPECT_EQ(form->FILE_NAME, "/somewhere/else.txt");
    EXPECT_TRUE(platform.pointerHistory.empty()); // no hourglass for a cancelled dialog
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(SingleFile, DialogProposesFileNameInTheProgramsFolder) {
    const auto folder = std::filesystem::absolute(dir.path());
    struct Case {
        std::string fileName;
        std::string proposed;
    };
    // An empty name gives the folder itself, a relative name is joined to it, and an absolute one
    // passes unchanged.
    const Case cases[] = {
        {"", folder.string()},                    // nothing chosen yet: the program's folder
        {"RIREKI", (folder / "RIREKI").string()}, // left by the history writer
        {"/data/notices/a.txt", "/data/notices/a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        form->FILE_NAME = c.fileName;
        // Each round is cancelled so that no load replaces FILE_NAME.
        cancelDialog();
        press("BUTTON1_ON");
        EXPECT_EQ(dialogs().files.back().proposed, c.proposed);
    }
    // After a load the next dialog proposes the loaded file.
    auto path = offer("loaded.txt", "abc");
    press("BUTTON1_ON");
    cancelDialog();
    press("BUTTON1_ON");
    EXPECT_EQ(dialogs().files.back().proposed, path.string());
}

// Dialogs that delete the chosen file as soon as the dialog has returned it.
class DeletingDialogs : public FakeDialogs {
public:
    std::string openFile(const std::string& title, const std::string& filter, const std::string& proposed) override {
        // The base class hands out the queued answer; removing the file before returning puts the
        // loss exactly between the dialog and the opening of the file.
        std::string chosen = FakeDialogs::openFile(title, filter, proposed);
        std::filesystem::remove(chosen);
        return chosen;
    }
};
// dialogs() hands the form the deleting dialogs, so answers must be queued, and errors read, on
// the member deleting.
class DeletingPlatform : public FakePlatform {
public:
    Dialogs& dialogs() override { return deleting; }
    DeletingDialogs deleting;
};

// Built without the fixture, since the form must receive the deleting platform in its constructor.
TEST(SingleFileErrors, FileDeletedAfterTheDialogIsReportedAndTheFormKept) {
    TempFolder dir;
    dir.write("p.CFG", crlfJoin(profileLines("x")));
    dir.write("gone.txt", "soon gone");
    DeletingPlatform platform;
    MainForm form(platform, dir.path());
    platform.get("MEDIT").setText("before");
    form.AUTO_MODE = "1";
    platform.deleting.fileAnswers.push_back((dir / "gone.txt").string());
    ASSERT_TRUE(form.runEvent("BUTTON1_ON"));
    ASSERT_EQ(platform.deleting.errors.size(), 1u);
    EXPECT_EQ(platform.deleting.errors[0].code, ErrFileNotFound);
    EXPECT_EQ(platform.get("MEDIT").text(), "before");
    EXPECT_EQ(form.AUTO_MODE, "1");
    // A file refused for its size does enter FILE_NAME; one that cannot be opened must not.
    EXPECT_EQ(form.FILE_NAME, "");
    EXPECT_EQ(platform.pointer, Pointer::Arrow);
    EXPECT_TRUE(platform.quitCodes.empty());
}

TEST_F(SingleFile, UnreadableChoicesAreReportedAndTheFormKept) {
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        const char* what;
        std::string path;
        int code;
    };
    std::vector<Case> cases = {
        {"a folder", (dir / "folder").string(), ErrPathAccess},
        {"a missing file", (dir / "missing.txt").string(), ErrFileNotFound},
    };
    // The superuser may read a file whatever its permission bits say, so the case would load
    // instead of failing.
    if (::geteuid() != 0) {
        dir.write("locked.txt", "secret");
        std::filesystem::permissions(dir / "locked.txt", std::filesystem::perms::none);
        cases.push_back({"a file without read permission", (dir / "locked.txt").string(), ErrPermission});
    } else {
        std::cout << "running as root: the read-permission case cannot fail and is left out\n";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs().errors.clear();
        ctl("MEDIT").setText("before");
        form->AUTO_MODE = "1";
        form->FILE_NAME = "previous";
        dialogs().fileAnswers.push_back(c.path);
        press("BUTTON1_ON");
        ASSERT_EQ(dialogs().errors.size(), 1u);
        EXPECT_EQ(dialogs().errors[0].code, c.code);
        // The report must name the event in which the error arose, besides carrying the code.
        EXPECT_NE(dialogs().errors[0].where.find("BUTTON1_ON"), std::string::npos);
        EXPECT_EQ(text("MEDIT"), "before");
        EXPECT_EQ(form->AUTO_MODE, "1");
        EXPECT_EQ(form->FILE_NAME, "previous");
        EXPECT_EQ(platform.pointer, Pointer::Arrow);
    }
    EXPECT_TRUE(platform.quitCodes.empty());
}

TEST_F(SingleFile, FailedProfileReadIsReportedKeepsTheRecordAndSkipsTheDialog) {
    cancelDialog();
    press("BUTTON1_ON"); // the record now holds the file's values
    // The whole record is kept as bytes, so that a later read which overwrites even one field
    // before failing is noticed.
    const std::string before = form->PROFILE_REC.bytes();
    ASSERT_EQ(form->PROFILE_REC.SENDER_NAME, fixedWidth(sj("見本太郎"), 40));

    // The address side's three font sizes, as the old profile gives them.
    const std::vector<int> oldSizes{10, 14, 12};
    struct Case {
        const char* what;
        int keepLines;
        int code;
    }; // keepLines -1: deleted
    for (const Case c : {Case{"p.CFG deleted", -1, ErrFileNotFound}, Case{"p.CFG cut short", 12, ErrInputPastEnd},
                         Case{"p.CFG emptied", 0, ErrInputPastEnd}}) {
        SCOPED_TRACE(c.what);
        dialogs().errors.clear();
        if (c.keepLines < 0) {
            std::filesystem::remove(dir / "p.CFG");
        } else {
            // New font sizes in the part that survives: a reader that took
            // the items it found would print with them.
            auto lines = profileLines(sj("途中まで"));
            // Indexes 10 and 11 are the last two of the 12 lines kept by "cut short", so both new
            // sizes are really in the file when the reader runs out of input.
            lines[10] = "20";
            lines[11] = "30";
            lines.resize(static_cast<size_t>(c.keepLines));
            // The emptied file is written as no bytes at all, whatever crlfJoin would make of an
            // empty list.
            dir.write("p.CFG", c.keepLines == 0 ? "" : crlfJoin(lines));
        }
        // The presses before this one have asked already, so the test compares counts: a failed
        // profile read must add no dialog.
        const size_t dialogsAsked = dialogs().files.size();
        press("BUTTON1_ON");
        ASSERT_EQ(dialogs().errors.size(), 1u);
        EXPECT_EQ(dialogs().errors[0].code, c.code);
        EXPECT_EQ(form->PROFILE_REC.bytes(), before);
        EXPECT_EQ(dialogs().files.size(), dialogsAsked);
        EXPECT_TRUE(platform.quitCodes.empty());

        // The next "表印字" prints with the profile read before.
        platform.printOps.clear();
        platform.printerAnswers = {true};
        press("BUTTON8_ON");
        // The one error is still that of the failed read above; printing must add none.
        EXPECT_EQ(dialogs().errors.size(), 1u) << "the print itself succeeds";
        std::vector<int> sizes;
        for (const auto& op : platform.printOps)
            if (op.kind == PrintOp::SetFontSize)
                sizes.push_back(op.size);
        EXPECT_EQ(sizes, oldSizes);
    }
    // The program goes on: with p.CFG back, the next press loads.
    dir.write("p.CFG", crlfJoin(profileLines(sj("復活"))));
    offer("after.txt", "after");
    press("BUTTON1_ON");
    EXPECT_EQ(text("MEDIT"), "after");
    EXPECT_EQ(form->PROFILE_REC.SENDER_NAME, fixedWidth(sj("復活"), 40));
}

} // namespace
} // namespace penko::test
