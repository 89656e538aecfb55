#pragma once
// The file layer: whole-file reads and appends that fail with penko::Error.
#include <cstdint>
#include <filesystem>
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
inline std::string readWholeFile(const std::filesystem::path& path) {
    std::string content;
    readFileUpTo(path, UINTMAX_MAX, content);
    return content;
}

// Appends bytes to a file, creating it when missing. When the file's last
// byte is 0x1A (an old end-of-file mark) the new bytes are written over it.
// The whole record goes out in one write, so records appended by two
// programs at once stay whole.
void appendRecord(const std::filesystem::path& path, std::string_view bytes);

// Replaces a file's whole content: the bytes go to a new file in the same
// folder, which is synced and renamed over path, and the folder is synced.
// The old file, if any, stays whole until the rename and lends the new one
// its permissions. On failure nothing of the new file is left behind.
void replaceFile(const std::filesystem::path& path, std::string_view content);

} // namespace penko
