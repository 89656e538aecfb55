/*
 * Checks how a notice is turned into a full-auto entry and appended to a file, with the file on
 * disk as the witness. fullAutoEntry builds the bytes, appendToFullAuto adds them within the size
 * limit and reports whether it wrote and the size, and the cutter reads the result back. Further
 * tests cover two processes appending at once, file modes and symbolic links, and a file far over
 * the limit.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "common/codec.h"
#include "common/error.h"
#include "datafiles/entry_cutter.h"
#include "datafiles/full_auto_append.h"
#include "support/child_process.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

std::string s(const char* utf8) { return codec::fromUtf8(utf8); }

// Empty lines at both ends are dropped and the entry ends in one break. A star is put before the
// first line unless it is a head line already. Later head lines get a full-width space in front,
// so the cutter does not start a new entry there; "=x" is no head line and stays as it is.
TEST(FullAutoEntry, TheFirstLineHeadsItAndNoLaterLineStartsAnotherEntry) {
    struct Case {
        const char* name;
        const char* text;
        const char* entry;
    } cases[] = {
        {"a notice", "\r\n\r\n見本\r\n【全】\r\n1212\r\n\r\n", "☆見本\r\n【全】\r\n1212\r\n"},
        {"already headed", "===見本\r\n本文", "===見本\r\n本文\r\n"},
        {"head-like lines inside", "見本\r\n☆注意\r\n+++\r\n=x", "☆見本\r\n　☆注意\r\n　+++\r\n=x\r\n"},
        {"nothing but empty lines", "\r\n\r\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codec::toUtf8(fullAutoEntry(s(c.text))), c.entry) << c.name;
}

TEST(FullAutoAppend, EntriesFollowTheFileAndTheLimitWritesNothing) {
    test::TempFolder folder;
    const auto file = folder / "week.txt";
    const std::string entry = fullAutoEntry(s("見本\r\n本文"));
    EXPECT_TRUE(appendToFullAuto(file, entry).written);
    EXPECT_FALSE(std::filesystem::exists(folder / "week.txt.bak")) << "a new file has no backup";
    // A last line without its break, and an old end-of-file mark.
    folder.write("week.txt", folder.read("week.txt") + "tail\x1a");
    const AppendOutcome second = appendToFullAuto(file, entry);
    EXPECT_TRUE(second.written);
    // The old end mark is removed and the missing break added. Otherwise the new head line would
    // stand in the middle of the "tail" line and start no entry.
    EXPECT_EQ(folder.read("week.txt"), entry + "tail\r\n" + entry);
    EXPECT_EQ(second.size, folder.read("week.txt").size());
    // The backup is the file as it was just before this append, end mark included.
    EXPECT_EQ(folder.read("week.txt.bak"), entry + "tail\x1a");
    // Exactly at the limit is taken; one byte more is refused, untouched.
    const std::string before = folder.read("week.txt");
    // Fills the file to the limit exactly. The 2 is for the CR LF at the end, and no break is
    // added in front because the file already ends with one.
    const std::string fits = std::string(kMaxFullAutoBytes - before.size() - 2, 'x') + "\r\n";
    EXPECT_TRUE(appendToFullAuto(file, fits).written);
    const std::string full = folder.read("week.txt");
    const AppendOutcome refused = appendToFullAuto(file, "y\r\n");
    EXPECT_FALSE(refused.written);
    // A refusal reports the size the file would have had: the full file plus the three bytes of
    // "y\r\n".
    EXPECT_EQ(refused.size, kMaxFullAutoBytes + 3);
    EXPECT_EQ(folder.read("week.txt"), full);
    EXPECT_EQ(codec::toUtf8(fullAutoTooLargeText(32003)),
              "全自動ファイルは 32000 バイトまでです。この応募を加えると 32003 バイトになるため、追加しませんでした。");
    // The file reads back as entries: the old last line stays with the first.
    const EntryCut first = cutFirstEntry(full);
    EXPECT_EQ(first.text, "\r\n" + entry + "tail");
    // rfind with position 0 tests for a prefix. The second entry goes on after it with the long
    // line of x.
    EXPECT_EQ(stepEntry(full, first.line, first.offset).text.rfind("\r\n" + entry, 0), 0u);
}

mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type, so the
    // result can be compared with 0600.
    return st.st_mode & 07777;
}

// An append depends on what the file already holds, so two at once could each build on the same
// old content and lose an entry. All 80 must be there. The search includes the line break, or
// "1-1" would also be found in "1-10".
TEST(FullAutoAppend, TwoProcessesAddingAtOnceKeepEveryEntry) {
    test::TempFolder folder;
    const auto file = folder / "week.txt";
    constexpr int kEach = 40;
    EXPECT_EQ(
        test::inProcesses(
            2,
            [&](int who) {
                for (int i = 0; i < kEach; ++i)
                    if (!appendToFullAuto(file, fullAutoEntry(std::to_string(who) + "-" + std::to_string(i))).written)
                        return std::string("refused");
                return std::string();
            }),
        "");
    const std::string text = folder.read("week.txt");
    for (int who = 0; who < 2; ++who)
        for (int i = 0; i < kEach; ++i)
            EXPECT_NE(text.find(s("☆") + std::to_string(who) + "-" + std::to_string(i) + "\r\n"), std::string::npos)
                << who << "-" << i << " was lost";
}

TEST(FullAutoAppend, TheBackupKeepsTheModeAndALinkIsWrittenThrough) {
    test::TempFolder folder;
    const std::string entry = fullAutoEntry(s("見本"));
    folder.write("real.txt", entry);
    ASSERT_EQ(::chmod((folder / "real.txt").c_str(), 0600), 0);
    // The link lives in a folder of its own, so the test can tell a backup beside the link from
    // one beside its target.
    std::filesystem::create_directory(folder / "links");
    std::filesystem::create_symlink(folder / "real.txt", folder / "links/week.txt");
    ASSERT_TRUE(appendToFullAuto(folder / "links/week.txt", entry).written);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "links/week.txt")) << "the link stays a link";
    EXPECT_EQ(folder.read("real.txt"), entry + entry) << "its target has the entry";
    EXPECT_EQ(modeOf(folder / "real.txt"), 0600u);
    EXPECT_EQ(folder.read("links/week.txt.bak"), entry);
    EXPECT_EQ(modeOf(folder / "links/week.txt.bak"), 0600u) << "nobody reads the backup who may not read the file";
}

TEST(FullAutoAppend, AFileOverItsLimitIsRefusedByItsSizeUnread) {
    test::TempFolder folder;
    const auto file = folder / "huge.txt";
    // resize_file needs an existing file, so an empty one is made first.
    std::ofstream(file).close();
    // Sparse: reading it would take its size in memory and time.
    std::filesystem::resize_file(file, std::uintmax_t(3) << 30);
    const AppendOutcome refused = appendToFullAuto(file, "x\r\n");
    EXPECT_FALSE(refused.written);
    EXPECT_GT(refused.size, kMaxFullAutoBytes);
    // The size is the same 3 GiB as before, so the refusal neither cut nor extended the file.
    EXPECT_EQ(std::filesystem::file_size(file), std::uintmax_t(3) << 30);
    EXPECT_FALSE(std::filesystem::exists(folder / "huge.txt.bak"));
}

} // namespace
} // namespace penko
