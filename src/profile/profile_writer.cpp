#include "profile/profile_writer.h"

#include <vector>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/sjis.h"
#include "profile/profile.h"

namespace penko {

namespace {

constexpr size_t kItems = PROFILE_REC_T::fields.size();

[[noreturn]] void refuseValue(std::string_view value, const char* why) {
    throw Error(ErrIllegalCall,
                sj("この値は p.CFG の 1 項目として書けません（") + sj(why) + sj("）：") + std::string(value), "p.CFG");
}

// One line of the file: its text, and the line end that follows it (CR LF,
// LF or a lone CR, as the reader takes them; empty for a last line without).
struct Line {
    std::string_view text, end;
};

// The first count lines of content, and in rest whatever follows them.
std::vector<Line> firstLines(std::string_view content, size_t count, std::string_view& rest) {
    std::vector<Line> lines;
    size_t i = 0;
    while (lines.size() < count && i < content.size()) {
        size_t j = i;
        while (j < content.size() && content[j] != '\r' && content[j] != '\n')
            ++j;
        size_t endLength = 0;
        if (j < content.size())
            endLength = (content[j] == '\r' && j + 1 < content.size() && content[j + 1] == '\n') ? 2 : 1;
        lines.push_back({content.substr(i, j - i), content.substr(j, endLength)});
        i = j + endLength;
    }
    rest = content.substr(i);
    return lines;
}

// Why the reader would not take this line as exactly one item; null when it does.
const char* notOneItem(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    std::string_view tail = line.substr(i);
    if (!tail.empty() && tail[0] == '"') {
        const size_t close = tail.find('"', 1);
        if (close == std::string_view::npos)
            return "「\"」が行の中で閉じていません";
        // The reader passes over text after the closing quote up to a separator.
        tail = tail.substr(close + 1);
    }
    if (tail.find_first_of(",:") != std::string_view::npos)
        return "「,」か「:」で項目が分かれています";
    return nullptr;
}

} // namespace

namespace {

// Why no line can carry value, or null; needsQuotes tells how one can.
const char* itemRefusal(std::string_view value, bool& needsQuotes) {
    needsQuotes = false;
    if (value.find_first_of("\r\n") != std::string_view::npos)
        return "改行を含んでいます";
    const size_t firstText = value.find_first_not_of(' ');
    if (firstText == std::string_view::npos)
        return nullptr; // blanks read as an empty item, which pads to the same field
    if (value[firstText] == '"')
        return "先頭が「\"」です";
    // The reader would drop leading blanks and end the item at a comma or colon.
    needsQuotes = firstText > 0 || value.find_first_of(",:") != std::string_view::npos;
    if (needsQuotes && value.find('"') != std::string_view::npos)
        return "「\"」と「,」「:」または先頭の空白を一緒には書けません";
    return nullptr;
}

} // namespace

std::string profileItemLine(std::string_view value) {
    bool needsQuotes = false;
    if (const char* why = itemRefusal(value, needsQuotes))
        refuseValue(value, why);
    if (!needsQuotes)
        return std::string(value);
    return "\"" + std::string(value) + "\"";
}

std::optional<std::string> profileItemRefusal(std::string_view value) {
    bool needsQuotes = false;
    if (const char* why = itemRefusal(value, needsQuotes))
        return sj(why);
    return std::nullopt;
}

namespace {

// The first line that does not hold exactly one item (1-based) and why; a
// file short of lines because two items share one is named by that line.
struct ShiftingLine {
    size_t number;
    const char* why;
};
std::optional<ShiftingLine> firstShiftingLine(const std::vector<Line>& lines) {
    for (size_t n = 0; n < lines.size(); ++n)
        if (const char* why = notOneItem(lines[n].text))
            return ShiftingLine{n + 1, why};
    return std::nullopt;
}

} // namespace

std::optional<std::string> profileLinesProblem(std::string_view content) {
    std::string_view rest;
    const std::vector<Line> lines = firstLines(content, kItems, rest);
    if (const auto shifting = firstShiftingLine(lines))
        return sj("p.CFG の ") + std::to_string(shifting->number) + sj(" 行目は 1 行 1 項目になっていません（") +
               sj(shifting->why) + sj("）。");
    if (lines.size() < kItems)
        return sj("p.CFG が ") + std::to_string(lines.size()) + sj(" 行しかありません。24 行必要です。");
    return std::nullopt;
}

bool profileLinesAreItems(std::string_view content) { return !profileLinesProblem(content); }

std::string patchProfileItems(std::string_view oldContent, const std::map<size_t, std::string>& changes) {
    std::string_view rest;
    const std::vector<Line> lines = firstLines(oldContent, kItems, rest);
    if (const auto shifting = firstShiftingLine(lines))
        throw Error(ErrBadFileMode,
                    sj("p.CFG の ") + std::to_string(shifting->number) +
                        sj(" 行目は 1 行 1 項目になっていないため、書き換えられません（") + sj(shifting->why) +
                        sj("）。"),
                    "p.CFG");
    if (lines.size() < kItems)
        throw Error(ErrInputPastEnd,
                    sj("p.CFG が ") + std::to_string(lines.size()) +
                        sj(" 行しかないため、書き換えられません。24 行必要です。"),
                    "p.CFG");
    size_t itemsRead = 0;
    const PROFILE_REC_T before = readProfileItems(oldContent, itemsRead);
    std::vector<std::string> texts;
    for (const Line& l : lines)
        texts.emplace_back(l.text);
    for (const auto& [index, value] : changes) {
        if (index >= kItems)
            throw Error(ErrSubscript, sj("プロファイルの項目番号が範囲外です：") + std::to_string(index), "p.CFG");
        const auto& field = PROFILE_REC_T::fields[index];
        if (before.*field.member == fixedWidth(value, field.width))
            continue; // already reads so: keep the line's own bytes
        texts[index] = profileItemLine(value);
        // An empty line can vanish: at the very end of the file it holds no
        // item at all, and its LF after a line's lone CR reads as one CR LF.
        // A pair of quotes is still an empty item and keeps the line ends.
        const bool joinsCr = index > 0 && lines[index - 1].end == "\r" && lines[index].end.starts_with('\n');
        if (texts[index].empty() && (lines[index].end.empty() || joinsCr))
            texts[index] = "\"\"";
    }
    std::string out;
    out.reserve(oldContent.size() + 16 * changes.size());
    for (size_t n = 0; n < kItems; ++n) {
        out += texts[n];
        out += lines[n].end;
    }
    out += rest;
    // The checks above are meant to make this hold; a file that slipped past
    // them must not be written with a field moved.
    PROFILE_REC_T expected = before;
    for (const auto& [index, value] : changes)
        expected.*PROFILE_REC_T::fields[index].member = fixedWidth(value, PROFILE_REC_T::fields[index].width);
    if (readProfileItems(out, itemsRead).bytes() != expected.bytes() || itemsRead != kItems)
        throw Error(ErrInternal, sj("p.CFG の書き換え結果が読み返しと一致しません。"), "p.CFG");
    return out;
}

std::string profileFileContent(const std::array<std::string, 24>& values) {
    std::string out;
    PROFILE_REC_T expected;
    for (size_t n = 0; n < kItems; ++n) {
        out += profileItemLine(values[n]);
        out += CRLF;
        expected.*PROFILE_REC_T::fields[n].member = fixedWidth(values[n], PROFILE_REC_T::fields[n].width);
    }
    size_t itemsRead = 0;
    if (readProfileItems(out, itemsRead).bytes() != expected.bytes() || itemsRead != kItems)
        throw Error(ErrInternal, sj("p.CFG の内容が読み返しと一致しません。"), "p.CFG");
    return out;
}

std::string readProfileForWriting(const std::filesystem::path& path) {
    std::string content;
    const std::uintmax_t size = readFileUpTo(path, kProfileMaxBytes, content);
    if (size > kProfileMaxBytes)
        throw Error(ErrBadFileMode,
                    sj("p.CFG が大きすぎるため、書き換えられません（") + std::to_string(size) + sj(" バイト、上限 ") +
                        std::to_string(kProfileMaxBytes) + sj(" バイト）。"),
                    displayName(path));
    return content;
}

void replaceProfileFile(const std::filesystem::path& path, std::string_view content) {
    std::string old;
    bool hadOld = true;
    try {
        old = readProfileForWriting(path);
    } catch (const Error& e) {
        if (e.code() != ErrFileNotFound)
            throw;
        hadOld = false; // a first profile: nothing to keep
    }
    // A p.CFG linked from elsewhere is updated where it lives, and stays a link.
    std::error_code ec;
    const std::filesystem::path linked =
        std::filesystem::is_symlink(path, ec) ? std::filesystem::canonical(path, ec) : path;
    const std::filesystem::path& target = ec ? path : linked;
    if (hadOld) {
        // A refused save must not cost the user the backup of the save before.
        requireReplaceable(target);
        // The backup holds the same particulars, so nobody may read it who
        // may not read p.CFG.
        replaceFile(std::filesystem::path(path) += ".bak", old, target);
    }
    replaceFile(target, content);
}

} // namespace penko
