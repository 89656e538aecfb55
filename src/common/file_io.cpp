#include "common/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/codec.h"
#include "common/error.h"

namespace penko {

std::string displayName(const std::filesystem::path& path) { return codec::fromUtf8(path.string()); }

namespace {

[[noreturn]] void fail(int err, const std::filesystem::path& path) {
    ErrorCode code = ErrDeviceIo;
    const char* text = "デバイス I/O エラーです。";
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        code = ErrFileNotFound;
        text = "ファイルが見つかりません。";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        code = ErrPermission;
        text = "書き込みできません。アクセスが拒否されました。";
        break;
    case EISDIR:
        code = ErrPathAccess;
        text = "パス名が無効です。ファイルではなくフォルダーです。";
        break;
    case ENOSPC:
    case EDQUOT:
        code = ErrDiskFull;
        text = "ディスクがいっぱいです。";
        break;
    case ENAMETOOLONG:
        code = ErrBadFileName;
        text = "ファイル名が正しくありません。";
        break;
    default:
        break;
    }
    std::string detail = sj(text);
    if (err != 0) {
        detail += " (";
        detail += std::strerror(err);
        detail += ")";
    }
    throw Error(code, detail, displayName(path));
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
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        fail(errno, path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        fail(errno, path);
    if (S_ISDIR(st.st_mode))
        fail(EISDIR, path);
    if (!S_ISREG(st.st_mode))
        fail(EINVAL, path); // a device or a pipe is no data file
    size = static_cast<std::uintmax_t>(st.st_size);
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
            fail(errno, path);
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

void appendRecord(const std::filesystem::path& path, std::string_view bytes) {
    Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644));
    if (fd.get() < 0)
        fail(errno, path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        fail(errno, path);
    if (!S_ISREG(st.st_mode))
        fail(EISDIR, path);
    // Held for the whole append so another PENKO cannot write between the
    // end-mark test and our write.
    if (::flock(fd.get(), LOCK_EX) != 0)
        fail(errno, path);
    const off_t size = ::lseek(fd.get(), 0, SEEK_END);
    if (size < 0)
        fail(errno, path);
    off_t end = size;
    bool hadMark = false;
    if (size > 0) {
        char last = 0;
        hadMark = ::pread(fd.get(), &last, 1, size - 1) == 1 && last == '\x1a';
        if (hadMark)
            end -= 1;
    }
    // Puts the history back as it was: the part of the record written goes,
    // and the end mark returns if the record had begun to cover it. Never
    // cut below the old size: a write refused at the first byte (a file at
    // its size limit) has touched nothing.
    auto rollBack = [&](size_t written, int err) {
        (void)::ftruncate(fd.get(), size);
        if (hadMark && written > 0)
            (void)::pwrite(fd.get(), "\x1a", 1, end);
        fail(err, path);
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
    if (fd.release() != 0)
        fail(errno, path);
}

} // namespace penko
