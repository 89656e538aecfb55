#pragma once
// Writing p.CFG. The reader in profile.h must read back exactly what is
// written here; a file is only ever edited line by line or written whole.
#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace penko {

// The text of one line that the profile reader takes as exactly one item
// holding value (a value holding a comma, a colon or leading blanks goes in
// double quotes). Throws Error for a value no line can carry: a line break,
// a leading double quote, or a double quote where quotes are needed.
std::string profileItemLine(std::string_view value);
// Why no line can carry value (Shift-JIS text), or nothing when one can; the
// refusal profileItemLine would throw, asked beforehand.
std::optional<std::string> profileItemRefusal(std::string_view value);

// Why the first 24 lines of content do not hold one item each (Shift-JIS),
// naming the first line that moves the later items; nothing when they do.
std::optional<std::string> profileLinesProblem(std::string_view content);
// True when the first 24 lines of content hold one item each, so that
// patchProfileItems can edit them without throwing.
bool profileLinesAreItems(std::string_view content);

// oldContent with the lines of the changed items replaced; changes maps a
// field's index in PROFILE_REC_T::fields (0..23) to its new value. Every other
// byte stays: each line's own line end, a 0x1A end mark, whatever follows the
// 24th line. A change whose value the line already reads as is left alone.
// Throws Error when the file does not hold its 24 items one per line, since
// then a line is not its field and editing it would shift the others.
std::string patchProfileItems(std::string_view oldContent, const std::map<size_t, std::string>& changes);

// A whole new profile: one item per line, CR LF.
std::string profileFileContent(const std::array<std::string, 24>& values);

// Replaces the file at path with content, copying the old one to path.bak
// first. Each file is written beside its final name and renamed over it, so
// a failed write leaves the old file whole. A symbolic link is followed.
void replaceProfileFile(const std::filesystem::path& path, std::string_view content);

} // namespace penko
