// The profile writer, checked by reading what it writes back with the reader.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/codec.h"
#include "common/error.h"
#include "common/sjis.h"
#include "profile/profile.h"
#include "profile/profile_writer.h"
#include "support/child_process.h"
#include "support/fake_platform.h"
#include "support/form_fixture.h"
#include "support/penko_error.h"

namespace penko {
namespace {

namespace fs = std::filesystem;

// The sample profile's 24 items (Shift-JIS).
std::vector<std::string> sampleItems() {
    std::vector<std::string> v = {sj("山田　花子"),
                                  "123-4567",
                                  sj("東京都千代田区本町１－２－３"),
                                  sj("ペンコハイツ１０１号"),
                                  "",
                                  "03-1234-5678",
                                  sj("女"),
                                  "34",
                                  sj("会社員"),
                                  sj("日本")};
    for (const char* n : {"14", "10", "11", "1", "2", "4", "2", "2", "2", "2", "24", "2", "2", ""})
        v.push_back(n);
    return v;
}

// A file from its lines and the line end after each.
std::string joined(const std::vector<std::string>& lines, const std::vector<std::string>& ends) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += lines[i] + ends[i];
    return out;
}

PROFILE_REC_T read(const std::string& content) {
    size_t items = 0;
    PROFILE_REC_T rec = readProfileItems(content, items);
    EXPECT_EQ(items, 24u);
    return rec;
}

// Lines of the changed items are replaced; every other byte stays, line ends
// and whatever the reader never looks at included.
TEST(ProfileWriter, PatchChangesOnlyTheLinesOfChangedItems) {
    const std::vector<std::string> crlf(24, "\r\n"), lf(24, "\n");
    std::vector<std::string> mixed = crlf;
    mixed[3] = "\n";
    mixed[11] = "\r"; // the reader takes a lone CR as a line end too
    std::vector<std::string> lastWithoutEnd = crlf;
    lastWithoutEnd[23] = "";
    struct Case {
        const char* name;
        std::vector<std::string> ends;
        std::string after; // bytes after the 24th line
    } cases[] = {
        {"CR LF", crlf, ""},
        {"LF", lf, ""},
        {"mixed line ends", mixed, ""},
        {"0x1A end mark", crlf, "\x1a"},
        {"lines after the 24th, commas and all", lf, sj("メモ: 10,11 は試し") + "\nmore\r\n\x1a"},
        {"last line without a line end", lastWithoutEnd, ""},
    };
    // FONT_TOP, LINES_TOP, ZIP_INDENT, ZIP_GAP7 and a particular with a comma.
    const std::map<size_t, std::string> changes = {
        {10, "9"}, {13, "-1"}, {20, "25"}, {22, "0"}, {3, sj("ペンコハイツ,１０１号")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = sampleItems();
        lines[6] = "  " + lines[6] + "   "; // blanks the writer must not tidy away
        lines[9] = "\"" + lines[9] + "\"";  // a quoted item is still one item
        lines[23] = "R1";                   // so a last line without its end still holds an item
        const std::string before = joined(lines, c.ends) + c.after;
        const std::string after = patchProfileItems(before, changes);

        std::vector<std::string> expectedLines = lines;
        expectedLines[10] = "9";
        expectedLines[13] = "-1";
        expectedLines[20] = "25";
        expectedLines[22] = "0";
        expectedLines[3] = "\"" + sj("ペンコハイツ,１０１号") + "\"";
        EXPECT_EQ(after, joined(expectedLines, c.ends) + c.after);

        PROFILE_REC_T expected = read(before);
        for (const auto& [index, value] : changes)
            expected.*PROFILE_REC_T::fields[index].member = fixedWidth(value, PROFILE_REC_T::fields[index].width);
        EXPECT_EQ(read(after).bytes(), expected.bytes());
    }
}

// A line emptied where an empty line would not read as an item: the last
// line without its end, and an LF line right after a lone CR, which would
// join it into one CR LF. Every item stays, and so does every line end.
TEST(ProfileWriter, EmptiedLineKeepsItsItemAndTheLineEnds) {
    std::vector<std::string> lines = sampleItems();
    lines[23] = "R1";
    lines[5] = "03";
    struct Case {
        const char* name;
        size_t index;
        std::vector<std::string> ends;
    } cases[] = {
        {"last line without its end", 23,
         [] {
             std::vector<std::string> e(24, "\r\n");
             e[23] = "";
             return e;
         }()},
        {"LF line after a lone CR", 5,
         [] {
             std::vector<std::string> e(24, "\r\n");
             e[4] = "\r";
             e[5] = "\n";
             return e;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = joined(lines, c.ends);
        const std::string after = patchProfileItems(before, {{c.index, ""}});
        std::vector<std::string> expectedLines = lines;
        expectedLines[c.index] = "\"\"";
        EXPECT_EQ(after, joined(expectedLines, c.ends));
        PROFILE_REC_T expected = read(before);
        const auto& field = PROFILE_REC_T::fields[c.index];
        expected.*field.member = std::string(field.width, ' ');
        EXPECT_EQ(read(after).bytes(), expected.bytes());
    }
}

TEST(ProfileWriter, ChangeToWhatTheLineAlreadyReadsKeepsItsBytes) {
    std::vector<std::string> lines = sampleItems();
    lines[10] = "  14  "; // reads as "14"
    lines[0] = "\"" + lines[0] + "\"";
    const std::string before = test::crlfJoin(lines);
    EXPECT_EQ(patchProfileItems(before, {{10, "14"}, {0, sj("山田　花子")}}), before);
}

TEST(ProfileWriter, PatchRefusesAFileWhoseLinesAreNotItsItems) {
    struct Case {
        const char* name;
        size_t line; // 0-based line to spoil, or 24 to drop the last line
        std::string text;
        int code;
        std::string mentions;
    } cases[] = {
        {"comma splits a line", 2, sj("東京都千代田区本町1-2, ペンコハイツ"), ErrBadFileMode, " 3 "},
        {"colon splits a line", 5, "03:1234", ErrBadFileMode, " 6 "},
        {"comma at a line's end", 1, "123-4567,", ErrBadFileMode, " 2 "},
        {"comma after a closing quote", 8, "\"a\",b", ErrBadFileMode, " 9 "},
        {"quote left open runs into the next lines", 0, "\"" + sj("山田"), ErrBadFileMode, " 1 "},
        {"only 23 lines", 24, "", ErrInputPastEnd, " 23 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = sampleItems();
        if (c.line == 24)
            lines.pop_back();
        else
            lines[c.line] = c.text;
        EXPECT_PENKO_ERROR(patchProfileItems(test::crlfJoin(lines), {{10, "9"}}), c.code, c.mentions);
    }
}

// Files of random tricky bytes: the patch either refuses the file as not one
// item per line, or its result reads back with exactly the changed fields
// changed. ErrInternal would mean the line check let a shifting file through.
TEST(ProfileWriter, RandomFilesArePatchedExactlyOrRefused) {
    const std::string alphabet = std::string("ab \"\",:\r\n\n\x1a") + "\x81\x40" + "12";
    std::mt19937 random(20261218);
    int patched = 0;
    for (int round = 0; round < 5000; ++round) {
        // About 24 lines, a few of them random bytes (line ends included).
        std::string content;
        const size_t lineCount = 23 + random() % 3;
        for (size_t n = 0; n < lineCount; ++n) {
            if (random() % 8 == 0) {
                for (size_t i = random() % 7; i > 0; --i)
                    content += alphabet[random() % alphabet.size()];
            } else {
                content += "v" + std::to_string(n);
            }
            const char* ends[] = {"\r\n", "\n", "\r", ""};
            content += ends[random() % (n + 1 == lineCount ? 4 : 3)];
        }
        const std::map<size_t, std::string> changes = {{random() % 24, "7"}, {random() % 24, "a,b"}};
        try {
            const std::string out = patchProfileItems(content, changes);
            PROFILE_REC_T expected = read(content);
            for (const auto& [index, value] : changes)
                expected.*PROFILE_REC_T::fields[index].member = fixedWidth(value, PROFILE_REC_T::fields[index].width);
            ASSERT_EQ(read(out).bytes(), expected.bytes()) << testing::PrintToString(content);
            ++patched;
        } catch (const Error& e) {
            ASSERT_TRUE(e.code() == ErrBadFileMode || e.code() == ErrInputPastEnd)
                << e.code() << " for " << testing::PrintToString(content);
        }
    }
    EXPECT_GT(patched, 500);
}

// Every value the editor may hand over reads back as exactly that value.
TEST(ProfileWriter, WholeFileReadsBackEveryValue) {
    const std::string kana = "\xb6\xde\xd3\xde"; // ｶﾞﾓﾞ, half-width
    const std::vector<std::vector<std::string>> valueSets = {
        {"Yamada, Hanako", "123-4567", "10:30", "  indented", "a\"b", sj("全角、コロン：も"), kana, "", "   "},
        {std::string(20, '\x81') /* lead bytes only */, sj("ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔ"), "x", ",", ":",
         " , ", "trailing  ", "\x1a"},
        {sj("１２３４５６７８９０１２３４５６７８９０１"), "12,34", "a\"b\"c"},
    };
    for (const auto& set : valueSets) {
        // Each value once in every field, so widths at and past the limit both occur.
        for (size_t shift = 0; shift < set.size(); ++shift) {
            std::array<std::string, 24> values;
            for (size_t n = 0; n < 24; ++n)
                values[n] = set[(n + shift) % set.size()];
            const std::string content = profileFileContent(values);
            SCOPED_TRACE(content);
            PROFILE_REC_T expected;
            for (size_t n = 0; n < 24; ++n)
                expected.*PROFILE_REC_T::fields[n].member = fixedWidth(values[n], PROFILE_REC_T::fields[n].width);
            EXPECT_EQ(read(content).bytes(), expected.bytes());
            EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 24);
            EXPECT_EQ(content.find("\n\n"), std::string::npos) << "every line end is CR LF";
        }
    }
}

TEST(ProfileWriter, ValuesNoLineCanCarryAreRefused) {
    for (const std::string& v : {std::string("a\r\nb"), std::string("a\nb"), std::string("\"quoted\""),
                                 std::string("  \"x"), std::string("a\"b,c"), std::string(" a\"b")}) {
        SCOPED_TRACE(v);
        EXPECT_THROW(profileItemLine(v), Error);
        std::array<std::string, 24> values;
        values[5] = v;
        EXPECT_THROW(profileFileContent(values), Error);
        EXPECT_THROW(patchProfileItems(test::crlfJoin(sampleItems()), {{5, v}}), Error);
    }
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

TEST(ProfileWriter, ReplaceKeepsTheOldFileAsBackupAndItsMode) {
    test::TempFolder folder;
    const std::string oldBytes = test::crlfJoin(sampleItems()) + "\x1a";
    folder.write("p.CFG", oldBytes);
    fs::permissions(folder / "p.CFG", fs::perms(0640));
    const std::string newBytes = patchProfileItems(oldBytes, {{10, "9"}});
    replaceProfileFile(folder / "p.CFG", newBytes);
    EXPECT_EQ(folder.read("p.CFG"), newBytes);
    EXPECT_EQ(folder.read("p.CFG.bak"), oldBytes);
    EXPECT_EQ(fs::status(folder / "p.CFG").permissions(), fs::perms(0640));
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"p.CFG", "p.CFG.bak"}));

    // A second write backs up the first one's result, not the original.
    replaceProfileFile(folder / "p.CFG", oldBytes);
    EXPECT_EQ(folder.read("p.CFG.bak"), newBytes);
    EXPECT_EQ(folder.read("p.CFG"), oldBytes);
}

TEST(ProfileWriter, ReplaceWritesThroughALinkedProfile) {
    test::TempFolder folder;
    fs::create_directory(folder / "dotfiles");
    const std::string oldBytes = test::crlfJoin(sampleItems());
    folder.write("dotfiles/p.CFG", oldBytes);
    fs::create_symlink(folder / "dotfiles" / "p.CFG", folder / "p.CFG");
    replaceProfileFile(folder / "p.CFG", "new");
    EXPECT_TRUE(fs::is_symlink(folder / "p.CFG"));
    EXPECT_EQ(folder.read("dotfiles/p.CFG"), "new");
    EXPECT_EQ(folder.read("p.CFG.bak"), oldBytes);
}

TEST(ProfileWriter, ReplaceCreatesAMissingProfileWithoutBackup) {
    test::TempFolder folder;
    const std::string bytes = test::crlfJoin(sampleItems());
    replaceProfileFile(folder / "p.CFG", bytes);
    EXPECT_EQ(folder.read("p.CFG"), bytes);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"p.CFG"});
}

// As nobody, since root writes anywhere: a read-only folder or file refuses
// the write, and nothing in the folder changes.
TEST(ProfileWriter, ReadOnlyFolderOrFileRefusesAndKeepsEverything) {
    for (const bool readOnlyFile : {false, true}) {
        SCOPED_TRACE(readOnlyFile ? "read-only p.CFG" : "read-only folder");
        test::TempFolder folder;
        const std::string oldBytes = test::crlfJoin(sampleItems());
        folder.write("p.CFG", oldBytes);
        // The backup of an earlier save, which a refused save must keep.
        const std::string olderBackup = test::crlfJoin(std::vector<std::string>(24, "older"));
        folder.write("p.CFG.bak", olderBackup);
        fs::permissions(folder / "p.CFG.bak", fs::perms(0666));
        fs::permissions(folder / "p.CFG", fs::perms(readOnlyFile ? 0444 : 0666));
        fs::permissions(folder.path(), fs::perms(readOnlyFile ? 0777 : 0555));
        const std::string complaint = test::inChild([&]() -> std::string {
            if (std::string why = test::dropRoot(); !why.empty())
                return why;
            try {
                replaceProfileFile(folder / "p.CFG", patchProfileItems(oldBytes, {{10, "9"}}));
            } catch (const Error& e) {
                CHILD_CHECK(e.code() == ErrPermission, "ErrPermission, got " + std::to_string(e.code()));
                CHILD_CHECK(e.where().find("p.CFG") != std::string::npos, e.where());
                return {};
            }
            return "the refused write was not reported";
        });
        EXPECT_EQ(complaint, "");
        fs::permissions(folder.path(), fs::perms(0777));
        EXPECT_EQ(folder.read("p.CFG"), oldBytes);
        EXPECT_EQ(folder.read("p.CFG.bak"), olderBackup);
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"p.CFG", "p.CFG.bak"}));
    }
}

// A write the file size limit cuts off. The child ignores SIGXFSZ, as the
// program does, so the write fails with EFBIG instead of killing the process.
TEST(ProfileWriter, WriteCutOffBySizeLimitLeavesTheOldBytes) {
    const std::string oldBytes = test::crlfJoin(sampleItems());
    std::vector<std::string> longer = sampleItems();
    longer[4] = sj("ペンコ荘二階の奥の部屋");
    const std::string newBytes = test::crlfJoin(longer);
    ASSERT_GT(newBytes.size(), oldBytes.size());
    struct Case {
        const char* name;
        rlim_t limit;
        bool backupWritten;
    } cases[] = {
        {"limit below the old size: the backup fails", oldBytes.size() - 10, false},
        {"limit between the sizes: the new file fails", oldBytes.size() + 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        folder.write("p.CFG", oldBytes);
        const std::string complaint = test::inChild([&]() -> std::string {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{c.limit, c.limit};
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
                return "setrlimit failed";
            try {
                replaceProfileFile(folder / "p.CFG", newBytes);
            } catch (const Error& e) {
                CHILD_CHECK(e.text() == sj("ファイルが大きくなりすぎます。ファイルの大きさの上限を超えます。"),
                            e.text());
                return {};
            }
            return "the cut-off write was not reported";
        });
        EXPECT_EQ(complaint, "");
        EXPECT_EQ(folder.read("p.CFG"), oldBytes);
        std::set<std::string> expectedNames{"p.CFG"};
        if (c.backupWritten) {
            expectedNames.insert("p.CFG.bak");
            EXPECT_EQ(folder.read("p.CFG.bak"), oldBytes);
        }
        EXPECT_EQ(namesIn(folder.path()), expectedNames) << "no temporary file is left";
    }
}

// Without the ignore the signal ends the process mid-write; p.CFG is still
// whole, since only the temporary file was being written.
TEST(ProfileWriter, KilledMidWriteLeavesTheOldFileWhole) {
    const std::string oldBytes = test::crlfJoin(sampleItems());
    test::TempFolder folder;
    folder.write("p.CFG", oldBytes);
    const std::string complaint = test::inChild([&]() -> std::string {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit lim{oldBytes.size() + 5, oldBytes.size() + 5};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            return "setrlimit failed";
        replaceProfileFile(folder / "p.CFG", oldBytes + oldBytes);
        return "the write went through";
    });
    EXPECT_EQ(complaint, "child ended by signal " + std::to_string(SIGXFSZ));
    EXPECT_EQ(folder.read("p.CFG"), oldBytes);

    // What the killed save left is readable by nobody else, and the next
    // save takes it away.
    std::vector<fs::path> litter;
    for (const auto& e : fs::directory_iterator(folder.path()))
        if (e.path().filename().string().starts_with(".p.CFG."))
            litter.push_back(e.path());
    ASSERT_EQ(litter.size(), 1u);
    EXPECT_EQ(fs::status(litter[0]).permissions(), fs::perms(0600));
    replaceProfileFile(folder / "p.CFG", oldBytes);
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"p.CFG", "p.CFG.bak"}));
}

// Temporary names of a process still running are not touched; those of
// processes that ended are removed whatever their number.
TEST(ProfileWriter, OnlyTheTemporariesOfEndedSavesAreRemoved) {
    test::TempFolder folder;
    folder.write("p.CFG", test::crlfJoin(sampleItems()));
    const std::string ended = test::inChild([] { return std::to_string(::getpid()); });
    const std::string running = std::to_string(::getppid());
    for (const std::string& name :
         std::vector<std::string>{".p.CFG." + ended + ".0", ".p.CFG." + ended + ".17", ".p.CFG." + running + ".0",
                                  ".p.CFG.notes", ".p.CFG." + ended + ".x"})
        folder.write(name, "left");
    replaceProfileFile(folder / "p.CFG", "new");
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"p.CFG", "p.CFG.bak", ".p.CFG." + running + ".0",
                                                             ".p.CFG.notes", ".p.CFG." + ended + ".x"}));
}

// When every temporary name is taken by something no save removes, the save
// says so, and changes nothing.
TEST(ProfileWriter, EveryTemporaryNameTakenIsSaid) {
    test::TempFolder folder;
    const std::string oldBytes = test::crlfJoin(sampleItems());
    folder.write("p.CFG", oldBytes);
    const std::string complaint = test::inChild([&]() -> std::string {
        for (int n = 0; n < 100; ++n)
            fs::create_directory(folder / (".p.CFG.bak." + std::to_string(::getpid()) + "." + std::to_string(n)));
        try {
            replaceProfileFile(folder / "p.CFG", "new");
        } catch (const Error& e) {
            CHILD_CHECK(e.text() == sj("書き込みできません。一時ファイルの名前 (ファイル名の前に「.」、後ろに番号) "
                                       "がすべて使われています。"),
                        codec::toUtf8(e.text()));
            CHILD_CHECK(e.where().find("p.CFG.bak") != std::string::npos, e.where());
            return {};
        }
        return "the save went through";
    });
    EXPECT_EQ(complaint, "");
    EXPECT_EQ(folder.read("p.CFG"), oldBytes);
    EXPECT_FALSE(fs::exists(folder / "p.CFG.bak"));
}

// The new p.CFG keeps the old one's mode, owner and group; the backup gets
// the same, never the wider mode a new file would get. As root, which may
// give a file away; a file read-only by its mode is refused to root too.
TEST(ProfileWriter, ModeAndOwnerAreKeptAndReadOnlyHoldsForRoot) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give p.CFG to another owner";
    const std::string oldBytes = test::crlfJoin(sampleItems());
    for (const unsigned mode : {0600u, 0640u, 0604u}) {
        SCOPED_TRACE(mode);
        test::TempFolder folder;
        folder.write("p.CFG", oldBytes);
        folder.write("p.CFG.bak", "wide");
        fs::permissions(folder / "p.CFG.bak", fs::perms(0666));
        ASSERT_EQ(::chown((folder / "p.CFG").c_str(), 65534, 65534), 0);
        fs::permissions(folder / "p.CFG", fs::perms(mode));
        replaceProfileFile(folder / "p.CFG", "new");
        for (const char* name : {"p.CFG", "p.CFG.bak"}) {
            SCOPED_TRACE(name);
            struct stat st {};
            ASSERT_EQ(::stat((folder / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode);
            EXPECT_EQ(st.st_uid, 65534u);
            EXPECT_EQ(st.st_gid, 65534u);
        }
        EXPECT_EQ(folder.read("p.CFG.bak"), oldBytes);
    }
    test::TempFolder folder;
    folder.write("p.CFG", oldBytes);
    fs::permissions(folder / "p.CFG", fs::perms(0444));
    try {
        replaceProfileFile(folder / "p.CFG", "new");
        ADD_FAILURE() << "a read-only p.CFG was replaced";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrPermission);
        EXPECT_EQ(e.text(), sj("書き込みできません。読み取り専用のファイルです。"));
    }
    EXPECT_EQ(folder.read("p.CFG"), oldBytes);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"p.CFG"});
}

// A p.CFG past what the reader reads is refused before anything is written
// (a sparse file, so the test costs no disk).
TEST(ProfileWriter, AProfileLargerThanTheReaderReadsIsRefused) {
    test::TempFolder folder;
    const std::string oldBytes = test::crlfJoin(sampleItems());
    folder.write("p.CFG", oldBytes);
    fs::resize_file(folder / "p.CFG", 512u << 20);
    for (const bool patch : {false, true}) {
        SCOPED_TRACE(patch ? "patched" : "written whole");
        try {
            if (patch)
                replaceProfileFile(folder / "p.CFG", patchProfileItems(readProfileForWriting(folder / "p.CFG"), {}));
            else
                replaceProfileFile(folder / "p.CFG", oldBytes);
            ADD_FAILURE() << "a 512 MB p.CFG was taken";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ErrBadFileMode);
            EXPECT_EQ(e.text(),
                      sj("p.CFG が大きすぎるため、書き換えられません（536870912 バイト、上限 1048576 バイト）。"));
        }
    }
    EXPECT_EQ(fs::file_size(folder / "p.CFG"), 512u << 20);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"p.CFG"});
}

// From the program: the record takes the written values at once; a file the
// writer refuses is reported like an event's error and leaves file and
// record as they were.
class ProfileUpdateTest : public test::FormTest {};

TEST_F(ProfileUpdateTest, WrittenValuesAreReadAgainAndARefusalChangesNothing) {
    start();
    const std::string before = folder.read("p.CFG");
    EXPECT_TRUE(form->runAction("FIT", [&] { form->writeProfileChanges({{10, "9"}, {20, "25"}}); }));
    EXPECT_EQ(form->PROFILE_REC.FONT_TOP, "9   ");
    EXPECT_EQ(form->PROFILE_REC.ZIP_INDENT, "25  ");
    EXPECT_EQ(folder.read("p.CFG.bak"), before);
    EXPECT_TRUE(dialogs().errors.empty());

    std::vector<std::string> lines = test::hanakoProfileLines();
    lines[2] += ",  " + sj("ペンコビル");
    writeProfile(lines);
    const std::string spoiled = folder.read("p.CFG");
    const std::string record = form->PROFILE_REC.bytes();
    EXPECT_FALSE(form->runAction("FIT", [&] { form->writeProfileChanges({{10, "12"}}); }));
    ASSERT_EQ(dialogs().errors.size(), 1u);
    EXPECT_EQ(dialogs().errors[0].code, ErrBadFileMode);
    EXPECT_EQ(dialogs().errors[0].where, "FIT: p.CFG");
    EXPECT_EQ(folder.read("p.CFG"), spoiled);
    EXPECT_EQ(form->PROFILE_REC.bytes(), record);
    EXPECT_TRUE(platform.quitCodes.empty());
}

} // namespace
} // namespace penko
