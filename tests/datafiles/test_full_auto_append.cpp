#include <gtest/gtest.h>

#include "common/codec.h"
#include "datafiles/entry_cutter.h"
#include "datafiles/full_auto_append.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

std::string s(const char* utf8) { return codec::fromUtf8(utf8); }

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
    EXPECT_EQ(folder.read("week.txt"), entry + "tail\r\n" + entry);
    EXPECT_EQ(second.size, folder.read("week.txt").size());
    EXPECT_EQ(folder.read("week.txt.bak"), entry + "tail\x1a");
    // Exactly at the limit is taken; one byte more is refused, untouched.
    const std::string before = folder.read("week.txt");
    const std::string fits = std::string(kMaxFullAutoBytes - before.size() - 2, 'x') + "\r\n";
    EXPECT_TRUE(appendToFullAuto(file, fits).written);
    const std::string full = folder.read("week.txt");
    const AppendOutcome refused = appendToFullAuto(file, "y\r\n");
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.size, kMaxFullAutoBytes + 3);
    EXPECT_EQ(folder.read("week.txt"), full);
    EXPECT_EQ(codec::toUtf8(fullAutoTooLargeText(32003)),
              "全自動ファイルは 32000 バイトまでです。この応募を加えると 32003 バイトになるため、追加しませんでした。");
    // The file reads back as entries: the old last line stays with the first.
    const EntryCut first = cutFirstEntry(full);
    EXPECT_EQ(first.text, "\r\n" + entry + "tail");
    EXPECT_EQ(stepEntry(full, first.line, first.offset).text.rfind("\r\n" + entry, 0), 0u);
}

} // namespace
} // namespace penko
