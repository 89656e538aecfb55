#pragma once
// The file layer: whole-file reads and appends that fail with penko::Error.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace penko {

// The name of a path as the program's messages show it (Shift-JIS).
std::string displayName(const std::filesystem::path& path);

// Opens a file for reading and returns its size in bytes; reads its whole
// content into content only when the size is at most maxBytes.
std::uintmax_t readFileUpTo(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& content);
// The first maxBytes bytes of a file (all of it when shorter).
std::string readFileHead(const std::filesystem::path& path, std::uintmax_t maxBytes);
// The whole of a file of at most maxBytes; a larger one is refused by its
// size, before any byte is read, with an Error that names the limit.
std::string readFileAtMost(const std::filesystem::path& path, std::uintmax_t maxBytes);
inline std::string readWholeFile(const std::filesystem::path& path) {
    std::string content;
    readFileUpTo(path, UINTMAX_MAX, content);
    return content;
}

// Appends bytes to a file, creating it when missing. When the file's last
// byte is 0x1A (an old end-of-file mark) the new bytes are written over it;
// when the last line has no line end, CR LF (or the LF a lone CR lacks) goes
// first, so the bytes start a line of their own.
// The whole record goes out under a lock, so records appended by two
// programs at once stay whole; a lock another program keeps longer than
// lockWait is reported and nothing is written. A failed write leaves the
// file as it was; once the record is synced to the disk it counts as written.
// Only a regular file is appended to: a link, a pipe or a device is refused.
// pause is called between tries for the lock (a sleep when empty), so the
// caller can keep its window painted.
void appendRecord(const std::filesystem::path& path, std::string_view bytes,
                  std::chrono::milliseconds lockWait = std::chrono::seconds(3),
                  const std::function<void(std::chrono::milliseconds)>& pause = {});

// A write past the file size limit must fail with EFBIG, so the append can
// take its half record back, rather than kill the program with SIGXFSZ.
// The program calls this once at start.
void ignoreFileSizeSignal();

// Replaces a file's whole content: the bytes go to a new file in the same
// folder (created 0600), which is synced and renamed over path, and the
// folder is synced. The old file, if any, stays whole until the rename and
// lends the new one its mode, owner and group (the owner where the system
// allows); modeFrom, when given, lends them instead. A file read-only by its
// mode is refused, for root too. On failure nothing of the new file is left
// behind, and the temporary files of saves killed earlier are removed.
void replaceFile(const std::filesystem::path& path, std::string_view content,
                 const std::filesystem::path& modeFrom = {});
// Throws the error replaceFile would give for an existing path it may not
// replace (read-only, or not a plain file), before anything is written.
void requireReplaceable(const std::filesystem::path& path);

// The file a path names, through a symbolic link to its target (the link's
// target even when it does not exist yet), so that a replace updates the
// file where it lives and the link stays a link.
std::filesystem::path linkTarget(const std::filesystem::path& path);

// An exclusive lock on "<file>.lock" beside file, held while the object
// lives, around a read, change and write of a file that is replaced by a
// rename (and so cannot carry the lock itself). Waits as appendRecord does
// and says the same when another program keeps it longer.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file, std::chrono::milliseconds wait = std::chrono::seconds(3),
                      const std::function<void(std::chrono::milliseconds)>& pause = {});
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace penko
