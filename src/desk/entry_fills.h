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

// Reads the file beside fullAutoFile; nothing when it is missing.
EntryFills loadFills(const std::filesystem::path& fullAutoFile);
// Replaces it whole (a temporary file renamed over it); throws Error.
void saveFills(const std::filesystem::path& fullAutoFile, const EntryFills& fills);

} // namespace penko
