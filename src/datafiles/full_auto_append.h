#pragma once
// Adding a marked entry to a full-auto file, so a week's notices become one
// file that 自動読込 steps through. Plain functions over texts and one file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace penko {

// The largest full-auto file that 自動読込 reads.
inline constexpr std::uintmax_t kMaxFullAutoBytes = 32000;

// The entry as a full-auto file holds it: the text's first non-empty line
// as a ☆ head line (kept as it is when it already is a head line), then the
// other lines, CR LF after each. A later line that would start an entry of
// its own (☆, ===, +++) gets a full-width space in front, so the entry stays
// one. Empty when the text has nothing but empty lines.
std::string fullAutoEntry(std::string_view text);

struct AppendOutcome {
    bool written = false;
    std::uintmax_t size = 0; // the file's size with the entry added
};

// Appends entry to the file at path (created when missing) unless the result
// would pass kMaxFullAutoBytes; then nothing is written. The file is written
// whole, as p.CFG is: the old one copied to path.bak, then a temporary file
// renamed over it, both with the file's mode and owner, a link's target
// written through. The whole goes under the lock "<file>.lock"; pause is
// called while another program holds it (see appendRecord). A file already
// over the limit is refused by its size, unread. File errors throw Error.
AppendOutcome appendToFullAuto(const std::filesystem::path& path, std::string_view entry,
                               const std::function<void(std::chrono::milliseconds)>& pause = {});

// The refusal's text for a file that would grow to size bytes (Shift-JIS).
std::string fullAutoTooLargeText(std::uintmax_t size);

} // namespace penko
