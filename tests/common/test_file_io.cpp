// The file layer against what a file system can put where a file should be:
// pipes, devices, links, /proc files, files the user may not read, and
// close() and fsync() that answer badly. This program is linked with close()
// and fsync() wrapped (see tests/CMakeLists.txt), so a test can make one of
// them fail or see which files were synced.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "shell/main_form.h"
#include "support/child_process.h"
#include "support/fake_platform.h"
#include "support/form_fixture.h"
#include "support/penko_error.h"

namespace {

using FileId = std::pair<dev_t, ino_t>;

// The file whose next close() fails with EIO (after really closing it), and
// the files fsync() was called on while watching.
std::mutex g_mutex;
std::optional<FileId> g_failClose;
bool g_watchSyncs = false;
std::set<FileId> g_synced;

std::optional<FileId> idOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

} // namespace

extern "C" int __real_close(int fd);
extern "C" int __real_fsync(int fd);

extern "C" int __wrap_close(int fd) {
    bool failIt = false;
    {
        std::lock_guard lock(g_mutex);
        if (g_failClose && idOf(fd) == g_failClose) {
            failIt = true;
            g_failClose.reset();
        }
    }
    const int r = __real_close(fd);
    if (failIt) {
        errno = EIO; // as NFS reports a write-back it could not finish
        return -1;
    }
    return r;
}

extern "C" int __wrap_fsync(int fd) {
    {
        std::lock_guard lock(g_mutex);
        if (g_watchSyncs)
            if (auto id = idOf(fd))
                g_synced.insert(*id);
    }
    return __real_fsync(fd);
}

namespace penko {
namespace {

namespace fs = std::filesystem;
using test::inChild;

FileId idOfPath(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return {st.st_dev, st.st_ino};
}

// A unix socket's name at path: it stays after the socket is closed.
bool makeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// What stands where the file is expected, made in the test's folder at name.
struct OddFile {
    const char* what;
    std::function<bool(const fs::path& at)> make; // false: cannot be made here
    const char* textHas;
};

const OddFile kOddFiles[] = {
    {"a FIFO", [](const fs::path& at) { return ::mkfifo(at.c_str(), 0666) == 0; }, "名前付きパイプ (FIFO)"},
    {"/dev/zero",
     [](const fs::path& at) {
         fs::create_symlink("/dev/zero", at);
         return true;
     },
     "デバイス"},
    {"/dev/null",
     [](const fs::path& at) {
         fs::create_symlink("/dev/null", at);
         return true;
     },
     "デバイス"},
    {"a /proc file",
     [](const fs::path& at) {
         fs::create_symlink("/proc/self/status", at);
         return true;
     },
     "大きさを持たない特殊なファイル"},
    {"a socket", makeSocket, "ソケット"},
    {"a folder", [](const fs::path& at) { return fs::create_directory(at); }, "フォルダー"},
};

// A pipe, a device or a /proc file chosen as p.CFG or as a data file: the
// report says what it is instead of a device error, and a /proc file is
// no longer read as an empty text.
TEST(FileReads, WhatIsNoRegularFileIsNamed) {
    for (const OddFile& odd : kOddFiles) {
        SCOPED_TRACE(odd.what);
        for (const char* use : {"p.CFG", "data file"}) {
            SCOPED_TRACE(use);
            test::TempFolder folder;
            const bool asProfile = std::string_view(use) == "p.CFG";
            const fs::path at = folder / (asProfile ? "p.CFG" : "odd");
            if (!asProfile)
                folder.write("p.CFG", test::crlfJoin(test::hanakoProfileLines()));
            ASSERT_TRUE(odd.make(at));
            test::FakePlatform platform;
            MainForm form(platform, folder.path());
            platform.get("MEDIT").setText("before");
            if (asProfile) {
                ASSERT_TRUE(form.runEvent("MAINFORM_START"));
            } else {
                platform.fakeDialogs().fileAnswers.push_back(at.string());
                ASSERT_TRUE(form.runEvent("BUTTON1_ON"));
                EXPECT_TRUE(platform.quitCodes.empty());
                EXPECT_EQ(platform.get("MEDIT").text(), "before");
            }
            const auto& errors = platform.fakeDialogs().errors;
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, ErrPathAccess);
            EXPECT_NE(errors[0].text.find(sj(odd.textHas)), std::string::npos) << codec::toUtf8(errors[0].text);
            EXPECT_NE(errors[0].where.find(at.filename().string()), std::string::npos) << errors[0].where;
        }
    }
}

// The report is Japanese throughout: no English text of the system's; where
// the Japanese text is only the general case, the error's symbolic name.
TEST(FileReads, ReportsSayItInJapaneseOrNameTheError) {
    test::TempFolder folder;
    folder.write("plain", "x");
    fs::create_symlink("loop", folder / "loop");
    struct Case {
        const char* what;
        fs::path path;
        std::string text;
    } cases[] = {
        {"missing", folder / "missing", sj("ファイルが見つかりません。")},
        {"a file as a folder", folder / "plain" / "x",
         sj("ファイルが見つかりません。途中のフォルダーがフォルダーではありません。")},
        {"a link to itself", folder / "loop", sj("デバイス I/O エラーです。") + " (ELOOP)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            (void)readWholeFile(c.path);
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), c.text) << codec::toUtf8(e.text());
        }
    }
}

// A file the user may not read says so, not that it cannot be written. As
// nobody in a child, since root reads whatever the mode says.
TEST(FileReads, AFileWithoutReadPermissionCannotBeRead) {
    for (const char* use : {"p.CFG", "data file"}) {
        SCOPED_TRACE(use);
        test::TempFolder folder;
        fs::permissions(folder.path(), fs::perms(0777));
        const bool asProfile = std::string_view(use) == "p.CFG";
        folder.write("p.CFG", test::crlfJoin(test::hanakoProfileLines()));
        folder.write("data.txt", "secret");
        fs::permissions(folder / (asProfile ? "p.CFG" : "data.txt"), fs::perms::none);
        EXPECT_EQ(
            inChild([&]() -> std::string {
                if (std::string why = test::dropRoot(); !why.empty())
                    return why;
                test::FakePlatform platform;
                MainForm form(platform, folder.path());
                platform.fakeDialogs().fileAnswers.push_back((folder / "data.txt").string());
                CHILD_CHECK(form.runEvent(asProfile ? "MAINFORM_START" : "BUTTON1_ON"), "no procedure");
                const auto& errors = platform.fakeDialogs().errors;
                CHILD_CHECK(errors.size() == 1, "one error report");
                CHILD_CHECK(errors[0].code == ErrPermission, "ErrPermission, got " + std::to_string(errors[0].code));
                CHILD_CHECK(errors[0].text.find(sj("読み込みできません")) != std::string::npos,
                            codec::toUtf8(errors[0].text));
                CHILD_CHECK(errors[0].text.find(sj("書き込み")) == std::string::npos, codec::toUtf8(errors[0].text));
                return {};
            }),
            "");
    }
}

// RIREKI that is a link, a pipe, a device, a socket or a folder: refused with
// a text that says which, and nothing is created or written anywhere.
TEST(HistoryAppend, WhatIsNoRegularFileIsRefusedUntouched) {
    struct Case {
        const char* what;
        std::function<bool(const test::TempFolder&)> make;
        const char* textHas;
    };
    const Case cases[] = {
        {"a dangling link",
         [](const auto& f) {
             fs::create_symlink(f / "target", f / "RIREKI");
             return true;
         },
         "シンボリック リンク"},
        {"a link to a file",
         [](const auto& f) {
             f.write("target", "kept\r\n");
             fs::create_symlink(f / "target", f / "RIREKI");
             return true;
         },
         "シンボリック リンク"},
        {"a FIFO", [](const auto& f) { return ::mkfifo((f / "RIREKI").c_str(), 0666) == 0; }, "名前付きパイプ (FIFO)"},
        {"a device",
         [](const auto& f) {
             // The null device's numbers; only root may make a device node.
             return ::mknod((f / "RIREKI").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         "デバイス"},
        {"a socket", [](const auto& f) { return makeSocket(f / "RIREKI"); }, "ソケット"},
        {"a folder", [](const auto& f) { return fs::create_directory(f / "RIREKI"); }, "フォルダー"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        if (!c.make(folder)) {
            std::cout << "cannot make " << c.what << " here: " << std::strerror(errno) << "\n";
            continue;
        }
        EXPECT_PENKO_ERROR(appendRecord(folder / "RIREKI", "26/12/18,a,b,c\r\n"), ErrPathAccess, sj(c.textHas),
                           "RIREKI");
        if (fs::exists(fs::symlink_status(folder / "target")))
            EXPECT_EQ(folder.read("target"), "kept\r\n");
        else
            EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "target"))) << "the link's target was created";
    }
}

// Once the record is synced it is in the file; an error from close() after
// that must not be reported, or the user's retry writes the record twice.
TEST(HistoryAppend, ACloseErrorAfterTheSyncIsNoFailure) {
    test::TempFolder folder;
    folder.write("RIREKI", "old\r\n");
    {
        std::lock_guard lock(g_mutex);
        g_failClose = idOfPath(folder / "RIREKI");
    }
    EXPECT_NO_THROW(appendRecord(folder / "RIREKI", "new\r\n"));
    {
        std::lock_guard lock(g_mutex);
        EXPECT_FALSE(g_failClose) << "close() was never called on the history";
        g_failClose.reset();
    }
    EXPECT_EQ(folder.read("RIREKI"), "old\r\nnew\r\n");
}

// A new history's name lives in its folder, so the folder is synced too, or
// a power cut can take the file away with the record the user was told of.
TEST(HistoryAppend, ANewHistorySyncsItsFolder) {
    test::TempFolder folder;
    {
        std::lock_guard lock(g_mutex);
        g_synced.clear();
        g_watchSyncs = true;
    }
    appendRecord(folder / "RIREKI", "first\r\n");
    std::set<FileId> synced;
    {
        std::lock_guard lock(g_mutex);
        g_watchSyncs = false;
        synced = g_synced;
    }
    EXPECT_EQ(folder.read("RIREKI"), "first\r\n");
    EXPECT_TRUE(synced.count(idOfPath(folder / "RIREKI"))) << "the record was not synced";
    EXPECT_TRUE(synced.count(idOfPath(folder.path()))) << "the folder was not synced";
}

} // namespace
} // namespace penko
