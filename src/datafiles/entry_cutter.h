#pragma once
// Cutting competition entries out of a full-auto text: the first entry as
// "自動読込" takes it, and the next entry as "次ﾃﾞｰﾀ" and "先頭" take it.
// Plain functions over a text, so they can be checked against tables of texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace penko {

// A line that starts a new entry: first character "☆", or first three
// bytes "===" or "+++".
bool isHeadLine(std::string_view line);

struct EntryCut {
    std::string text; // CR LF before every line taken; no break at the end
    int16_t line = 0; // line number reached: where the next entry begins
    int16_t end = 0;  // 1 when the walk reached the text's last counted line
    // Byte offset at which line `line` starts, or npos beyond the text.
    size_t offset = std::string_view::npos;

    bool operator==(const EntryCut&) const = default;
};

// The first entry from startLine on (normally 1): empty lines are left out,
// and reaching the last line sets end even when that line is a head line.
EntryCut cutFirstEntry(std::string_view text, int16_t startLine = 1);

// The entry from startLine on: every line is kept, and stopping at a head line
// clears end again, also on the last line.
// startOffset, when known, is where startLine begins (a cut's offset), so
// the walk need not count the lines before it again.
EntryCut stepEntry(std::string_view text, int16_t startLine, size_t startOffset = std::string_view::npos);

} // namespace penko
