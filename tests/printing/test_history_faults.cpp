// RIREKI where it cannot be written, a write that fails half-way, and two
// programs appending at once. Each case runs in a forked child: the child
// drops root (for which file modes do not stop writes) or lowers its file
// size limit, neither of which a test process can undo.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/error.h"
#include "common/file_io.h"
#include "print_fixture.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

namespace fs = std::filesystem;

// Runs body in a child process; returns what it complained of ("" when
// nothing), or how the child ended when it did not end normally.
std::string inChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string complaint;
        try {
            complaint = body();
        } catch (const std::exception& e) {
            complaint = std::string("unexpected exception: ") + e.what();
        }
        (void)!::write(pipeFds[1], complaint.data(), complaint.size());
        ::_exit(complaint.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return "child ended by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0 && said.empty())
        return "child exit code " + std::to_string(WEXITSTATUS(status));
    return said;
}

// As root, become "nobody", for whom a mode is a mode. Empty on success.
std::string dropRoot() {
    if (::geteuid() != 0)
        return {};
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        return std::string("cannot become nobody: ") + std::strerror(errno);
    return {};
}

#define CHILD_CHECK(cond, what)                                                                                    \
    do {                                                                                                           \
        if (!(cond))                                                                                               \
            return std::string(what) + " (" #cond ")";                                                             \
    } while (0)

// Presses "裏印字" with the dialog cancelled as an unprivileged user and
// checks that the refused history write was reported with ErrPermission and
// left the form as it was.
std::string pressAsNobodyExpectingRefusal(const fs::path& folder) {
    if (std::string why = dropRoot(); !why.empty())
        return why;
    test::FakePlatform platform;
    MainForm form(platform, folder);
    form.PROFILE_REC = test::sampleProfile();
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
// end mark the record began to cover comes back.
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
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{c.limit, c.limit};
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
                return "setrlimit failed";
            try {
                appendRecord(folder / "RIREKI", record);
            } catch (const Error& e) {
                CHILD_CHECK(e.where().find("RIREKI") != std::string::npos, e.where());
                return {};
            }
            return "the cut-off write was not reported";
        });
        EXPECT_EQ(complaint, "");
        EXPECT_EQ(folder.read("RIREKI"), c.before);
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
                    appendRecord(folder / "RIREKI", std::to_string(k) + "," + std::to_string(i) + "," + pad + "\r\n");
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
