// The p.CFG writer on a random file and random changes: a patch is refused
// exactly when a plain line walk finds the file's first 24 lines are not one
// item each (or a value no line can carry), and otherwise reading the result
// back gives the intended items, with every line end, every untouched line
// and everything after the 24th line kept byte for byte. A whole new file
// reads back as its 24 values.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/codec.h"
#include "common/error.h"
#include "common/sjis.h"
#include "fuzz_support.h"
#include "profile/profile.h"
#include "profile/profile_writer.h"

namespace {

using penko::fuzz::hex;

struct Line {
    std::string text, end;
};

// Lines as the reader ends them: CR LF, a lone CR or a lone LF; the last may
// have no end. rest gets what follows the first count lines.
std::vector<Line> walkLines(std::string_view s, size_t count, std::string& rest) {
    std::vector<Line> lines;
    size_t p = 0;
    while (lines.size() < count && p < s.size()) {
        Line line;
        while (p < s.size() && s[p] != '\r' && s[p] != '\n')
            line.text += s[p++];
        if (p < s.size() && s[p] == '\r') {
            line.end += s[p++];
            if (p < s.size() && s[p] == '\n')
                line.end += s[p++];
        } else if (p < s.size()) {
            line.end += s[p++];
        }
        lines.push_back(line);
    }
    rest = std::string(s.substr(p));
    return lines;
}

// A line holds one item when the reader, given that line and then 23 lines
// "M1" to "M23", reads exactly 24 items, the last 23 of them those lines.
bool oneItem(const std::string& text) {
    std::string content = text + "\n";
    for (int k = 1; k <= 23; ++k)
        content += "M" + std::to_string(k) + "\n";
    size_t items = 0;
    const penko::PROFILE_REC_T rec = penko::readProfileItems(content, items);
    if (items != 24)
        return false;
    for (size_t k = 1; k < 24; ++k) {
        const auto& field = penko::PROFILE_REC_T::fields[k];
        if (rec.*field.member != penko::fixedWidth("M" + std::to_string(k), field.width))
            return false;
    }
    return true;
}

bool linesAreItems(std::string_view content) {
    std::string rest;
    const std::vector<Line> lines = walkLines(content, 24, rest);
    if (lines.size() < 24)
        return false;
    for (const Line& l : lines)
        if (!oneItem(l.text))
            return false;
    return true;
}

// A value no line can carry: a line break, or a leading quote after blanks,
// or quotes where the reader needs them to keep a comma, colon or blanks.
bool carriable(std::string_view v) {
    if (v.find_first_of("\r\n") != std::string_view::npos)
        return false;
    const size_t first = v.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return true;
    if (v[first] == '"')
        return false;
    const bool quoted = first > 0 || v.find_first_of(",:") != std::string_view::npos;
    return !(quoted && v.find('"') != std::string_view::npos);
}

const std::vector<std::string>& pieces() {
    static const std::vector<std::string> p = {
        "", " ", "  ", ",", ":", "\"", "\r", "\n", "\r\n", "a", "9", "-1", penko::sj("山"), "\x81", "\x1a", "x,y",
    };
    return p;
}

std::string value(FuzzedDataProvider& in) {
    std::string v;
    const int n = in.ConsumeIntegralInRange(0, 6);
    for (int k = 0; k < n; ++k)
        v += pieces()[in.ConsumeIntegralInRange<size_t>(0, pieces().size() - 1)];
    return v;
}

std::string stored(std::string_view v, size_t index) {
    return penko::fixedWidth(v, penko::PROFILE_REC_T::fields[index].width);
}

void checkPatch(const std::string& content, const std::map<size_t, std::string>& changes) {
    const bool items = linesAreItems(content);
    if (penko::profileLinesAreItems(content) != items) {
        std::string rest;
        for (const Line& l : walkLines(content, 24, rest))
            std::fprintf(stderr, "line %s end %s: %s\n", hex(l.text).c_str(), hex(l.end).c_str(),
                         oneItem(l.text) ? "one item" : "not one item");
        std::fprintf(stderr, "the writer says %s\n",
                     penko::profileLinesProblem(content).value_or("one item each").c_str());
        FUZZ_EXPECT(!"the lines are items exactly when a plain walk finds them so");
    }
    FUZZ_EXPECT(penko::profileLinesProblem(content).has_value() == !items);
    bool valuesFit = true, inRange = true;
    for (const auto& [index, v] : changes) {
        inRange = inRange && index < 24;
        valuesFit = valuesFit && carriable(v);
    }
    std::string out;
    try {
        out = penko::patchProfileItems(content, changes);
    } catch (const penko::Error& e) {
        if (e.code() == penko::ErrInternal || (items && inRange && valuesFit)) {
            std::fprintf(stderr, "content %s: patch refused (%d)\n", hex(content).c_str(), e.code());
            FUZZ_EXPECT(!"a patch is refused only for lines that are not items or values no line carries");
        }
        return;
    }
    FUZZ_EXPECT(items && inRange);
    size_t readBefore = 0, readAfter = 0;
    penko::PROFILE_REC_T expected = penko::readProfileItems(content, readBefore);
    for (const auto& [index, v] : changes)
        expected.*penko::PROFILE_REC_T::fields[index].member = stored(v, index);
    const penko::PROFILE_REC_T got = penko::readProfileItems(out, readAfter);
    if (readAfter != 24 || got.bytes() != expected.bytes()) {
        std::fprintf(stderr, "content %s -> %s: %zu items\n", hex(content).c_str(), hex(out).c_str(), readAfter);
        FUZZ_EXPECT(!"the patched file reads back as the intended items");
    }
    std::string restBefore, restAfter;
    const std::vector<Line> before = walkLines(content, 24, restBefore);
    const std::vector<Line> after = walkLines(out, 24, restAfter);
    FUZZ_EXPECT(after.size() == 24);
    FUZZ_EXPECT(restAfter == restBefore);
    for (size_t n = 0; n < 24; ++n) {
        FUZZ_EXPECT(after[n].end == before[n].end);
        if (!changes.contains(n))
            FUZZ_EXPECT(after[n].text == before[n].text);
    }
}

void checkWholeFile(const std::array<std::string, 24>& values) {
    bool fits = true;
    for (const std::string& v : values)
        fits = fits && carriable(v);
    std::string out;
    try {
        out = penko::profileFileContent(values);
    } catch (const penko::Error& e) {
        FUZZ_EXPECT(e.code() != penko::ErrInternal);
        FUZZ_EXPECT(!fits);
        return;
    }
    FUZZ_EXPECT(fits);
    size_t items = 0;
    const penko::PROFILE_REC_T got = penko::readProfileItems(out, items);
    FUZZ_EXPECT(items == 24);
    std::string rest;
    const std::vector<Line> lines = walkLines(out, 24, rest);
    FUZZ_EXPECT(lines.size() == 24 && rest.empty());
    for (size_t n = 0; n < 24; ++n) {
        FUZZ_EXPECT(lines[n].end == "\r\n");
        FUZZ_EXPECT(got.*penko::PROFILE_REC_T::fields[n].member == stored(values[n], n));
        FUZZ_EXPECT(penko::profileItemRefusal(values[n]).has_value() == !carriable(values[n]));
    }
    FUZZ_EXPECT(penko::profileLinesAreItems(out));
}

} // namespace

// The changes come from the input's tail (where FuzzedDataProvider takes
// numbers from), the file from its head, so a sample p.CFG seeds the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::map<size_t, std::string> changes;
    const int count = in.ConsumeIntegralInRange(0, 8);
    for (int k = 0; k < count; ++k) {
        // Now and then an index past the last field, which must be refused.
        const size_t index = in.ConsumeIntegralInRange<size_t>(0, 24 + (in.ConsumeIntegralInRange(0, 15) == 0));
        changes[index] = value(in);
    }
    std::array<std::string, 24> values;
    for (size_t n = 0; n < 24; ++n)
        values[n] = changes.contains(n) ? changes[n] : std::string(n % 3 == 0 ? "" : "v");
    const std::string content = in.ConsumeRemainingBytesAsString();
    checkPatch(content, changes);
    checkWholeFile(values);
    return 0;
}
