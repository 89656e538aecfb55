/*
 * Keeps the typed fills as plain lines: a header, then for each entry a blank line, its entry line
 * and its non-empty values. In memory the values are CP932, on disk escaped UTF-8, so a text of
 * several lines fits on one. saveFill reads the file, changes one entry and writes the whole back
 * under one lock, while saveFills writes the given map without reading, so entries that only the
 * file held are dropped.
 */
#include "desk/entry_fills.h"

#include <system_error>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"

namespace penko {

namespace {

// Not checked on reading: it has no "=", so readFills passes over it like any unknown line.
constexpr std::string_view kHeader = "PENKO entry fills 1";

// One value on one line: backslash, CR and LF escaped.
std::string escape(std::string_view cp932) {
    std::string out;
    // Converted before escaping, because a CP932 character can have 0x5C, the backslash, as its
    // second byte, while in UTF-8 that byte is always a real backslash.
    for (char c : codec::toUtf8(cp932)) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string unescape(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Both bytes of a pair are consumed together, so an escaped backslash followed by n comes
        // back as those two characters and not as a line break. A lone backslash at the very end
        // is kept.
        if (utf8[i] == '\\' && i + 1 < utf8.size()) {
            const char c = utf8[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        } else {
            out += utf8[i];
        }
    }
    return codec::fromUtf8(out);
}

} // namespace

std::filesystem::path fillsPathFor(const std::filesystem::path& fullAutoFile) {
    std::filesystem::path p = fullAutoFile;
    p += ".penko";
    return p;
}

std::string writeFills(const EntryFills& fills) {
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [text, fill] : fills) {
        if (fill.empty())
            continue;
        out += "\nentry=" + escape(text) + "\n";
        if (!fill.prize.empty())
            out += "prize=" + escape(fill.prize) + "\n";
        if (!fill.comment.empty())
            out += "comment=" + escape(fill.comment) + "\n";
        if (!fill.answer.empty())
            out += "answer=" + escape(fill.answer) + "\n";
    }
    return out;
}

EntryFills readFills(std::string_view utf8) {
    EntryFills fills;
    // Points into the map, whose elements stay in place when others are added. Values ahead of the
    // first entry line belong to no entry and are dropped.
    EntryFill* current = nullptr;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos)
            end = utf8.size();
        std::string_view line = utf8.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Splits at the first "=", so a value may contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "entry")
            current = &fills[unescape(value)];
        else if (current && key == "prize")
            current->prize = unescape(value);
        else if (current && key == "comment")
            current->comment = unescape(value);
        else if (current && key == "answer")
            current->answer = unescape(value);
    }
    return fills;
}

namespace {

EntryFills readFillsFile(const std::filesystem::path& path) {
    try {
        return readFills(readFileAtMost(path, kMaxFillsBytes));
    } catch (const Error& e) {
        // Only a missing file counts as empty. Any other failure must go on to the caller, or
        // saveFill would replace a file it could not read with a single entry.
        if (e.code() == ErrFileNotFound)
            return {};
        throw;
    }
}

} // namespace

EntryFills loadFills(const std::filesystem::path& fullAutoFile) { return readFillsFile(fillsPathFor(fullAutoFile)); }

EntryFills saveFill(const std::filesystem::path& fullAutoFile, const std::string& entry, const EntryFill& fill) {
    // The link is resolved first, so that lock, read and replacement all concern the same file.
    const std::filesystem::path target = linkTarget(fillsPathFor(fullAutoFile));
    const FileLock lock(target);
    EntryFills fills = readFillsFile(target);
    if (fill.empty())
        fills.erase(entry);
    else
        fills[entry] = fill;
    replaceFile(target, writeFills(fills));
    return fills;
}

void saveFills(const std::filesystem::path& fullAutoFile, const EntryFills& fills) {
    const std::filesystem::path target = linkTarget(fillsPathFor(fullAutoFile));
    const FileLock lock(target);
    replaceFile(target, writeFills(fills));
}

} // namespace penko
