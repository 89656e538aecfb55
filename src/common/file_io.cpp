#include "common/file_io.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "common/codec.h"
#include "common/error.h"

namespace penko {

std::string displayName(const std::filesystem::path& path) { return codec::fromUtf8(path.string()); }

namespace {

enum class Access { Read, Write };

// errno: the system's name of the error, added where the Japanese text is
// only the general case it falls under; 0 when the text says it all.
[[noreturn]] void failSj(ErrorCode code, std::string detail, const std::filesystem::path& path, int err = 0) {
    if (err != 0) {
        const char* name = ::strerrorname_np(err);
        detail += " (";
        detail += name != nullptr ? name : std::to_string(err);
        detail += ")";
    }
    throw Error(code, detail, displayName(path));
}

[[noreturn]] void fail(ErrorCode code, const char* text, const std::filesystem::path& path, int err = 0) {
    failSj(code, sj(text), path, err);
}

[[noreturn]] void fail(int err, const std::filesystem::path& path, Access access) {
    const bool reading = access == Access::Read;
    switch (err) {
    case ENOENT:
        fail(ErrFileNotFound, "ファイルが見つかりません。", path);
    case ENOTDIR:
        fail(ErrFileNotFound, "ファイルが見つかりません。途中のフォルダーがフォルダーではありません。", path);
    case EACCES:
        fail(ErrPermission,
             reading ? "読み込みできません。アクセスが拒否されました。"
                     : "書き込みできません。アクセスが拒否されました。",
             path);
    case EPERM:
        fail(ErrPermission,
             reading ? "読み込みできません。操作が許可されていません。"
                     : "書き込みできません。操作が許可されていません。",
             path);
    case EROFS:
        fail(ErrPermission, "書き込みできません。読み取り専用のファイル システムです。", path);
    case EISDIR:
        fail(ErrPathAccess, "パス名が無効です。ファイルではなくフォルダーです。", path);
    case ENOSPC:
        fail(ErrDiskFull, "ディスクがいっぱいです。", path);
    case EDQUOT:
        fail(ErrDiskFull, "ディスクの使用量の上限 (クォータ) に達しました。", path);
    case EFBIG:
        fail(ErrDiskFull, "ファイルが大きくなりすぎます。ファイルの大きさの上限を超えます。", path);
    case ENAMETOOLONG:
        fail(ErrBadFileName, "ファイル名が正しくありません。名前が長すぎます。", path);
    case EIO:
        fail(ErrDeviceIo, "デバイス I/O エラーです。", path);
    default:
        fail(ErrDeviceIo, "デバイス I/O エラーです。", path, err);
    }
}

// What a path holds when it is not a plain file, said as the user would look
// for it: a pipe or a device cannot hold a profile, a data file or a history.
[[noreturn]] void failNotRegular(mode_t mode, const std::filesystem::path& path) {
    if (S_ISDIR(mode))
        fail(ErrPathAccess, "パス名が無効です。ファイルではなくフォルダーです。", path);
    if (S_ISLNK(mode))
        fail(ErrPathAccess, "パス名が無効です。通常のファイルではなくシンボリック リンクです。", path);
    if (S_ISFIFO(mode))
        fail(ErrPathAccess, "パス名が無効です。通常のファイルではなく名前付きパイプ (FIFO) です。", path);
    if (S_ISCHR(mode) || S_ISBLK(mode))
        fail(ErrPathAccess, "パス名が無効です。通常のファイルではなくデバイスです。", path);
    if (S_ISSOCK(mode))
        fail(ErrPathAccess, "パス名が無効です。通常のファイルではなくソケットです。", path);
    // A file of /proc or the like: its size says 0 however much it yields.
    fail(ErrPathAccess, "パス名が無効です。通常のファイルではなく、大きさを持たない特殊なファイルです。", path);
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Hands the descriptor over, open.
    int take() { return std::exchange(m_fd, -1); }
    // Closing can report a late write error; the caller wants to know it.
    int release() {
        int r = ::close(m_fd);
        m_fd = -1;
        return r;
    }

private:
    int m_fd;
};

} // namespace

namespace {

// Opens a regular file for reading; returns its size through size.
Fd openForReading(const std::filesystem::path& path, std::uintmax_t& size) {
    // Non-blocking, so that opening a FIFO returns at once instead of
    // waiting for a writer.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        const int err = errno;
        // A socket, or a device without its driver, cannot be opened at all.
        struct stat st {};
        if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            failNotRegular(st.st_mode, path);
        fail(err, path, Access::Read);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        fail(errno, path, Access::Read);
    if (!S_ISREG(st.st_mode))
        failNotRegular(st.st_mode, path);
    size = static_cast<std::uintmax_t>(st.st_size);
    if (size == 0) {
        // Files of /proc and the like call themselves empty and still yield
        // bytes; they would load as an empty text without a word.
        char probe = 0;
        ssize_t r;
        while ((r = ::read(fd.get(), &probe, 1)) < 0 && errno == EINTR) {
        }
        if (r < 0)
            fail(errno, path, Access::Read);
        if (r > 0)
            failNotRegular(0, path);
    }
    return fd;
}

// Reads up to content.size() bytes; content ends where the file did.
void readInto(const Fd& fd, const std::filesystem::path& path, std::string& content) {
    size_t got = 0;
    while (got < content.size()) {
        ssize_t r = ::read(fd.get(), content.data() + got, content.size() - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, path, Access::Read);
        }
        if (r == 0)
            break; // the file shrank while it was read
        got += static_cast<size_t>(r);
    }
    content.resize(got);
}

} // namespace

std::string readFileHead(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    std::uintmax_t size = 0;
    Fd fd = openForReading(path, size);
    std::string content(static_cast<size_t>(std::min(size, maxBytes)), '\0');
    readInto(fd, path, content);
    return content;
}

std::uintmax_t readFileUpTo(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& content) {
    content.clear();
    std::uintmax_t size = 0;
    Fd fd = openForReading(path, size);
    if (size > maxBytes)
        return size;
    content.resize(static_cast<size_t>(size));
    readInto(fd, path, content);
    return size;
}

std::string readFileAtMost(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    std::string content;
    const std::uintmax_t size = readFileUpTo(path, maxBytes, content);
    if (size > maxBytes)
        failSj(ErrBadFileMode,
               sj("ファイルが大きすぎるため、読み込みません（") + std::to_string(size) + sj(" バイト、上限 ") +
                   std::to_string(maxBytes) + sj(" バイト）。"),
               path);
    return content;
}

namespace {

// Makes a new file's name survive a power cut: the folder holds the name.
// Returns 0 or the error.
int syncFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return errno;
    return ::fsync(dir.get()) == 0 || errno == EINVAL ? 0 : errno;
}

// Another program may hold the file for a moment (an editor saving it); one
// that keeps it locked must not freeze the window, so the wait is bounded.
void lockWithin(const Fd& fd, const std::filesystem::path& path, std::chrono::milliseconds wait,
                const std::function<void(std::chrono::milliseconds)>& pause) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            fail(errno, path, Access::Write);
        if (std::chrono::steady_clock::now() >= deadline)
            fail(ErrPermission, "書き込みできません。ほかのプログラムがファイルをロックしています。", path);
        if (pause)
            pause(std::chrono::milliseconds(5));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

void appendRecord(const std::filesystem::path& path, std::string_view bytes, std::chrono::milliseconds lockWait,
                  const std::function<void(std::chrono::milliseconds)>& pause) {
    // What is not a plain file is refused before it is opened: opening a
    // device can act on it, and a link may lead anywhere.
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && !S_ISREG(lst.st_mode))
        failNotRegular(lst.st_mode, path);
    // O_NOFOLLOW and the fstat below close the gap between that look and the open.
    const int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
    bool created = true;
    int raw = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
    if (raw < 0 && errno == EEXIST) {
        created = false;
        raw = ::open(path.c_str(), flags);
    }
    if (raw < 0) {
        if (errno == ELOOP)
            failNotRegular(S_IFLNK, path);
        fail(errno, path, Access::Write);
    }
    Fd fd(raw);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        fail(errno, path, Access::Write);
    if (!S_ISREG(st.st_mode))
        failNotRegular(st.st_mode, path);
    if (const int err = created ? syncFolderOf(path) : 0; err != 0) {
        ::unlink(path.c_str());
        fail(err, path, Access::Write);
    }
    // Held for the whole append so another PENKO cannot write between the
    // end-mark test and our write.
    lockWithin(fd, path, lockWait, pause);
    const off_t size = ::lseek(fd.get(), 0, SEEK_END);
    if (size < 0)
        fail(errno, path, Access::Write);
    off_t end = size;
    bool hadMark = false;
    // A last line without its end (a history edited by hand) gets one, so
    // that the record starts a line of its own instead of joining it.
    std::string_view lineEnd;
    if (size > 0) {
        char last = 0;
        if (::pread(fd.get(), &last, 1, size - 1) != 1)
            fail(errno, path, Access::Write);
        hadMark = last == '\x1a';
        if (hadMark)
            end -= 1;
        else if (last == '\r')
            lineEnd = "\n";
        else if (last != '\n')
            lineEnd = "\r\n";
    }
    std::string joined;
    if (!lineEnd.empty()) {
        joined = std::string(lineEnd) + std::string(bytes);
        bytes = joined;
    }
    // Puts the history back as it was: the part of the record written goes,
    // and the end mark returns if the record had begun to cover it. Never
    // cut below the old size: a write refused at the first byte (a file at
    // its size limit) has touched nothing.
    auto rollBack = [&](size_t written, int err) {
        (void)::ftruncate(fd.get(), size);
        if (hadMark && written > 0)
            (void)::pwrite(fd.get(), "\x1a", 1, end);
        fail(err, path, Access::Write);
    };
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::pwrite(fd.get(), bytes.data() + done, bytes.size() - done, end + static_cast<off_t>(done));
        if (w <= 0) {
            if (w < 0 && errno == EINTR)
                continue;
            rollBack(done, w < 0 ? errno : ENOSPC); // throws
        }
        done += static_cast<size_t>(w);
    }
    // A record the disk may not hold is reported, so it must not stay either.
    if (::fsync(fd.get()) != 0 && errno != EINVAL)
        rollBack(done, errno);
    // The record is on the disk now: a late complaint from close() must not
    // make the user append it a second time.
    (void)fd.release();
}

namespace {

// Read-only by its mode, whoever asks: root passes access() for any file,
// yet a file its owner made read-only is not to be replaced.
bool readOnlyByMode(const struct stat& st) { return (st.st_mode & 0222) == 0; }

[[noreturn]] void failReadOnly(const std::filesystem::path& path) {
    fail(ErrPermission, "書き込みできません。読み取り専用のファイルです。", path);
}

// The temporary names replaceFile uses beside a file: ".<name>.<pid>.<n>".
std::string tempPrefix(const std::filesystem::path& path) { return "." + path.filename().string() + "."; }

// Removes the temporary files that a save killed before its rename left
// behind: those of processes that no longer run, and of this one (which has
// no save under way when it starts one). A file not plainly ours is kept.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const std::string prefix = tempPrefix(path);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const std::string tail = name.substr(prefix.size());
        const size_t dot = tail.find('.');
        if (dot == 0 || dot == std::string::npos || dot + 1 == tail.size() ||
            tail.find_first_not_of("0123456789.") != std::string::npos || tail.find('.', dot + 1) != std::string::npos)
            continue;
        const long pid = std::strtol(tail.c_str(), nullptr, 10);
        if (pid <= 0 || pid > INT32_MAX)
            continue;
        const bool dead = pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        struct stat st {};
        if (dead && ::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            (void)::unlink(it->path().c_str());
    }
}

// The mode and owner a replacing file takes over.
struct Lent {
    bool present = false;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

} // namespace

void requireReplaceable(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return;
        fail(errno, path, Access::Write);
    }
    if (!S_ISREG(st.st_mode))
        failNotRegular(st.st_mode, path);
    if (readOnlyByMode(st))
        failReadOnly(path);
    if (::access(path.c_str(), W_OK) != 0)
        fail(errno, path, Access::Write);
}

void replaceFile(const std::filesystem::path& path, std::string_view content, const std::filesystem::path& modeFrom) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    Lent lent;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            failNotRegular(old.st_mode, path);
        // A file the user made read-only is not replaced behind their back.
        if (readOnlyByMode(old))
            failReadOnly(path);
        if (::access(path.c_str(), W_OK) != 0)
            fail(errno, path, Access::Write);
        lent = {true, old.st_mode & 07777, old.st_uid, old.st_gid};
    } else if (errno != ENOENT) {
        fail(errno, path, Access::Write);
    }
    if (!modeFrom.empty()) {
        struct stat from {};
        if (::stat(modeFrom.c_str(), &from) != 0)
            fail(errno, modeFrom, Access::Read);
        lent = {true, from.st_mode & 07777, from.st_uid, from.st_gid};
    }
    removeStaleTemporaries(folder, path);
    // A hidden name of our own beside the file; O_EXCL so no other file is
    // ever written through, and 0600 so that nobody else can read the new
    // bytes before they have the mode of the file they replace.
    std::filesystem::path temp;
    int raw = -1;
    constexpr unsigned kAttempts = 100;
    for (unsigned attempt = 0; raw < 0; ++attempt) {
        temp = folder / (tempPrefix(path) + std::to_string(::getpid()) + "." + std::to_string(attempt));
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (raw >= 0)
            break;
        if (errno != EEXIST)
            fail(errno, path, Access::Write);
        if (attempt + 1 == kAttempts)
            fail(ErrDeviceIo,
                 "書き込みできません。一時ファイルの名前 (ファイル名の前に「.」、後ろに番号) がすべて使われています。",
                 path);
    }
    Fd fd(raw);
    // Whatever goes wrong from here, the half-written file goes too.
    auto failRemoving = [&](int err) {
        (void)::unlink(temp.c_str());
        fail(err, path, Access::Write);
    };
    size_t done = 0;
    while (done < content.size()) {
        ssize_t w = ::write(fd.get(), content.data() + done, content.size() - done);
        if (w <= 0) {
            if (w < 0 && errno == EINTR)
                continue;
            failRemoving(w < 0 ? errno : ENOSPC);
        }
        done += static_cast<size_t>(w);
    }
    if (lent.present) {
        // The owner and group first, where the system allows it (root, or a
        // group the user belongs to), since a change of owner clears set-id bits.
        if (::fchown(fd.get(), lent.uid, lent.gid) != 0)
            (void)::fchown(fd.get(), static_cast<uid_t>(-1), lent.gid);
        if (::fchmod(fd.get(), lent.mode) != 0)
            failRemoving(errno);
    } else {
        // A new file gets the mode any new file gets here.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd.get(), 0666 & ~mask) != 0)
            failRemoving(errno);
    }
    if (::fsync(fd.get()) != 0)
        failRemoving(errno);
    if (fd.release() != 0)
        failRemoving(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        failRemoving(errno);
    // The rename itself is on disk only once the folder is.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || (::fsync(dir.get()) != 0 && errno != EINVAL))
        fail(errno, path, Access::Write);
}

void ignoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

std::filesystem::path linkTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec))
        return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target;
}

FileLock::FileLock(const std::filesystem::path& file, std::chrono::milliseconds wait,
                   const std::function<void(std::chrono::milliseconds)>& pause) {
    const std::filesystem::path path = std::filesystem::path(file) += ".lock";
    // Never through a link, and never a pipe or a device in its place.
    Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0644));
    if (fd.get() < 0) {
        if (errno == ELOOP)
            failNotRegular(S_IFLNK, path);
        fail(errno, path, Access::Write);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        fail(errno, path, Access::Write);
    if (!S_ISREG(st.st_mode))
        failNotRegular(st.st_mode, path);
    // The message names the file the user knows, not the lock beside it.
    try {
        lockWithin(fd, path, wait, pause);
    } catch (const Error& e) {
        throw Error(e.code(), e.text(), displayName(file));
    }
    m_fd = fd.take();
}

FileLock::~FileLock() {
    if (m_fd >= 0)
        ::close(m_fd); // closing lets the lock go
}

} // namespace penko
