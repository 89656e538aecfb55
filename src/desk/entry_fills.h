#pragma once
// What the user typed into the 応募予定 list, kept beside the full-auto file
// in "<file>.penko" (UTF-8), keyed by each entry's text, so that it survives
// a restart while the full-auto file itself is never written.
#include <filesystem>
#include <map>
#include <string>

#include "desk/card_form.h"

namespace penko {

// Entry text (CP932) -> what was typed for it (CP932).
using EntryFills = std::map<std::string, EntryFill>;

std::filesystem::path fillsPathFor(const std::filesystem::path& fullAutoFile);

// The file's text and back. Unknown lines are skipped, so a damaged file
// loses only what it garbled.
std::string writeFills(const EntryFills& fills);
EntryFills readFills(std::string_view utf8);

// The largest file of fills read: far more than any list needs.
inline constexpr std::uintmax_t kMaxFillsBytes = 16u << 20;
// Reads the file beside fullAutoFile; nothing when it is missing. A larger
// file than kMaxFillsBytes is refused unread; throws Error.
EntryFills loadFills(const std::filesystem::path& fullAutoFile);
// Sets what was typed for one entry (an empty fill removes it) in the file
// as it is now, under the lock "<file>.lock", so that a second PENKO's
// fills stay: a temporary file is renamed over it (through a link, to its
// target). Returns the fills the file now holds; throws Error.
EntryFills saveFill(const std::filesystem::path& fullAutoFile, const std::string& entry, const EntryFill& fill);
// Replaces it whole, under the same lock; throws Error.
void saveFills(const std::filesystem::path& fullAutoFile, const EntryFills& fills);

} // namespace penko
