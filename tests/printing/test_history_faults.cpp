// RIREKI where it cannot be written, a write that fails half-way, and two
// programs appending at once. Each case runs in a forked child: the child
// drops root (for which file modes do not stop writes) or lowers its file
// size limit, neither of which a test process can undo.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "print_fixture.h"
#include "shell/main_form.h"
#include "support/child_process.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

namespace fs = std::filesystem;

using test::dropRoot;
using test::inChild;

// Presses "裏印字" with the dialog cancelled as an unprivileged user and
// checks that the refused history write was reported with ErrPermission and
// left the form as it was.
std::string pressAsNobodyExpectingRefusal(const fs::path& folder) {
    if (std::string why = dropRoot(); !why.empty())
        return why;
    test::FakePlatform platform;
    MainForm form(platform, folder);
    form.PROFILE_REC = test::taroWithDistinctGaps();
    const char* names[] = {"JUSYOEDIT", "J1EDIT", "J2EDIT", "EDIT7", "EDIT8"};
    const char* texts[] = {"東京都港区１－１", "ペンコ株式会社", "懸賞係", "Ａ賞", "ひまわり"};
    for (size_t i = 0; i < std::size(names); ++i)
        platform.get(names[i]).setText(sj(texts[i]));
    platform.printerAnswers = {false};
    CHILD_CHECK(form.runEvent("BUTTON9_ON"), "no BUTTON9_ON");
    const auto& errors = platform.fakeDialogs().errors;
    CHILD_CHECK(errors.size() == 1, "one error report");
    CHILD_CHECK(errors[0].code == ErrPermission, "ErrPermission, got " + std::to_string(errors[0].code));
    CHILD_CHECK(errors[0].where.find("BUTTON9_ON") != std::string::npos, errors[0].where);
    CHILD_CHECK(errors[0].where.find("RIREKI") != std::string::npos, errors[0].where);
    for (size_t i = 0; i < std::size(names); ++i)
        CHILD_CHECK(platform.get(names[i]).text() == sj(texts[i]), names[i]);
    // The name is set before the file is opened, so the next data-file
    // dialog proposes it even though the write failed.
    CHILD_CHECK(form.FILE_NAME == "RIREKI", "FILE_NAME is " + form.FILE_NAME);
    CHILD_CHECK(platform.quitCodes.empty(), "the program goes on");
    CHILD_CHECK(platform.pointer == Pointer::Arrow, "arrow pointer");
    return {};
}

TEST(HistoryFaults, ReadOnlyFolderIsReportedAndNothingIsCreated) {
    test::TempFolder folder;
    fs::permissions(folder.path(), fs::perms(0555));
    EXPECT_EQ(inChild([&] { return pressAsNobodyExpectingRefusal(folder.path()); }), "");
    EXPECT_FALSE(fs::exists(folder / "RIREKI"));
}

TEST(HistoryFaults, ReadOnlyHistoryIsReportedAndKeepsItsBytes) {
    test::TempFolder folder;
    fs::permissions(folder.path(), fs::perms(0777));
    const std::string before = "25/01/02," + sj("ペンコ株式会社懸賞係") + ",,a\r\n\x1a";
    folder.write("RIREKI", before);
    fs::permissions(folder / "RIREKI", fs::perms(0444));
    EXPECT_EQ(inChild([&] { return pressAsNobodyExpectingRefusal(folder.path()); }), "");
    EXPECT_EQ(folder.read("RIREKI"), before);
}

// A write the file size limit cuts off: nothing of the record stays and an
// end mark the record began to cover comes back. The child starts with the
// signal's default, which would kill it mid-record, and takes the program's
// own set-up.
// A history whose last line lost its end (edited by hand) gets one before
// the record, so the record never joins that line; an end mark is written over.
TEST(HistoryFaults, TheRecordStartsALineOfItsOwn) {
    const std::string record = "25/01/02,a,b,c\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", record},
        {"old", "old\r\n" + record},
        {"old\r", "old\r\n" + record},
        {"old\n", "old\n" + record},
        {"old\r\n", "old\r\n" + record},
        {"old\r\n\x1a", "old\r\n" + record},
        {"old\x1a", "old" + record},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        test::TempFolder folder;
        if (!before.empty())
            folder.write("RIREKI", before);
        appendRecord(folder / "RIREKI", record);
        EXPECT_EQ(folder.read("RIREKI"), after);
    }
}

TEST(HistoryFaults, WriteFailingHalfWayLeavesTheFileAsItWas) {
    const std::string record(40, 'r');
    struct Case {
        const char* name;
        std::string before;
        rlim_t limit;
    } cases[] = {
        {"cut inside the record", "old\r\n", 20},
        {"cut inside the record, over an end mark", "old\r\n\x1a", 20},
        {"file already at the limit", std::string(20, 'o'), 20},
        {"file past the limit, end mark last", std::string(29, 'o') + "\x1a", 20},
        {"limit at the end mark", "old\r\n\x1a", 5},
        {"new file", "", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        if (!c.before.empty())
            folder.write("RIREKI", c.before);
        const std::string complaint = inChild([&]() -> std::string {
            ::signal(SIGXFSZ, SIG_DFL);
            ignoreFileSizeSignal();
            const rlimit lim{c.limit, c.limit};
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
                return "setrlimit failed";
            try {
                appendRecord(folder / "RIREKI", record);
            } catch (const Error& e) {
                CHILD_CHECK(e.where().find("RIREKI") != std::string::npos, e.where());
                CHILD_CHECK(e.text() == sj("ファイルが大きくなりすぎます。ファイルの大きさの上限を超えます。"),
                            codec::toUtf8(e.text()));
                return {};
            }
            return "the cut-off write was not reported";
        });
        EXPECT_EQ(complaint, "");
        EXPECT_EQ(folder.read("RIREKI"), c.before);
    }
}

// Another program keeps RIREKI locked: the press waits (a second here) with
// the hourglass, then reports the lock and writes nothing; a lock let go
// within the wait lets the record in. The press runs in a child, which an
// alarm ends should it wait for ever.
TEST(HistoryFaults, LockedHistoryIsReportedAfterABoundedWait) {
    struct Case {
        const char* name;
        int holdMs; // -1: for the whole test
        bool written;
    } cases[] = {{"held throughout", -1, false}, {"let go during the wait", 400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string before = "25/01/02,a,b,c\r\n\x1a";
        folder.write("RIREKI", before);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            const int fd = ::open((folder / "RIREKI").c_str(), O_RDONLY);
            const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            (void)!::write(pipeFds[1], locked ? "L" : "E", 1);
            ::usleep(static_cast<useconds_t>(c.holdMs < 0 ? 20'000'000 : c.holdMs * 1000));
            ::_exit(0);
        }
        char said = 0;
        ASSERT_EQ(::read(pipeFds[0], &said, 1), 1);
        ASSERT_EQ(said, 'L');
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const std::string complaint = inChild(
            [&]() -> std::string {
                test::FakePlatform platform;
                MainForm form(platform, folder.path());
                form.setHistoryLockWait(std::chrono::seconds(1));
                form.PROFILE_REC = test::taroWithDistinctGaps();
                platform.get("EDIT8").setText("answer");
                platform.printerAnswers = {false};
                CHILD_CHECK(form.runEvent("BUTTON9_ON"), "no BUTTON9_ON");
                CHILD_CHECK(platform.pointerHistory.size() >= 2 && platform.pointerHistory[0] == Pointer::Hourglass,
                            "the hourglass shows while waiting");
                CHILD_CHECK(platform.pointer == Pointer::Arrow, "arrow at the end");
                CHILD_CHECK(platform.quitCodes.empty(), "the program goes on");
                const auto& errors = platform.fakeDialogs().errors;
                if (c.written) {
                    CHILD_CHECK(errors.empty(), "no error once the lock is let go");
                    return {};
                }
                CHILD_CHECK(errors.size() == 1, "one error report");
                CHILD_CHECK(errors[0].code == ErrPermission, "ErrPermission, got " + std::to_string(errors[0].code));
                CHILD_CHECK(errors[0].text.find(sj("ほかのプログラムがファイルをロックしています")) !=
                                std::string::npos,
                            "the text names the lock");
                CHILD_CHECK(errors[0].where.find("RIREKI") != std::string::npos, errors[0].where);
                return {};
            },
            20);
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        EXPECT_EQ(complaint, "");
        const std::string after = folder.read("RIREKI");
        if (c.written)
            EXPECT_EQ(after, before.substr(0, before.size() - 1) + "26/12/18,,,answer\r\n");
        else
            EXPECT_EQ(after, before);
    }
}

// Several programs appending at once: every record whole, none lost, and
// the end mark covered once.
TEST(HistoryFaults, ConcurrentAppendsStayWhole) {
    test::TempFolder folder;
    folder.write("RIREKI", "old\r\n\x1a");
    constexpr int kChildren = 6, kRecords = 150;
    std::vector<pid_t> pids;
    for (int k = 0; k < kChildren; ++k) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int code = 0;
            try {
                for (int i = 0; i < kRecords; ++i) {
                    // Records of different lengths, some longer than a pipe buffer.
                    const std::string pad(static_cast<size_t>((i * 37 + k * 11) % 5000), static_cast<char>('a' + k));
                    // Six writers hammering one file may each wait longer than the
                    // user-facing limit; wholeness is what is tested here.
                    appendRecord(folder / "RIREKI", std::to_string(k) + "," + std::to_string(i) + "," + pad + "\r\n",
                                 std::chrono::seconds(60));
                }
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string text = folder.read("RIREKI");
    ASSERT_EQ(text.substr(0, 5), "old\r\n");
    EXPECT_EQ(text.find('\x1a'), std::string::npos);
    std::map<int, int> nextOf; // child -> next record number expected
    std::istringstream lines(text.substr(5));
    int count = 0;
    for (std::string line; std::getline(lines, line, '\n'); ++count) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r') << "line " << count;
        line.pop_back();
        const size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
        ASSERT_NE(c2, std::string::npos) << "line " << count;
        const int k = std::stoi(line.substr(0, c1)), i = std::stoi(line.substr(c1 + 1, c2 - c1 - 1));
        const std::string pad(static_cast<size_t>((i * 37 + k * 11) % 5000), static_cast<char>('a' + k));
        ASSERT_EQ(line.substr(c2 + 1), pad) << "record " << k << "," << i << " is not whole";
        // One program's records keep their order.
        ASSERT_EQ(i, nextOf[k]++) << "child " << k;
    }
    EXPECT_EQ(count, kChildren * kRecords);
}

} // namespace
} // namespace penko
