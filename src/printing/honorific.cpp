#include "printing/honorific.h"

#include <algorithm>

#include "common/codec.h"
#include "common/sjis.h"

namespace penko {

namespace {

struct Endings {
    std::string onchu = sj("  御中");
    std::string onchuWord = sj("御中");
    std::vector<std::string> personal = {sj("様"), sj("殿")};
    // Longer forms first, so 行き is struck whole rather than read as …き.
    std::vector<std::string> struck = {sj("宛て"), sj("行き"), sj("ゆき"), sj("宛"), sj("行")};
    // What may stand right before a struck ending: the desk it is sent to.
    // 事務局 ends in 局, but is named for the reader of this list.
    std::vector<std::string> desks = {sj("事務局"), sj("センター"), sj("窓口"), sj("係"),
                                      sj("部"),     sj("課"),       sj("室"),   sj("局")};
    std::string wideBlank = sj("　");
};

const Endings& endings() {
    static const Endings e;
    return e;
}

// The byte offsets where characters start, plus the end: a match counts only
// on these, so a trail byte never reads as the start of 宛.
std::vector<size_t> charStarts(std::string_view s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); i += charLength(s, i))
        starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

bool onBoundary(const std::vector<size_t>& starts, size_t at) {
    return std::binary_search(starts.begin(), starts.end(), at);
}

// Whether s[0, end) ends in word, the word starting on a character.
bool endsWith(std::string_view s, const std::vector<size_t>& starts, size_t end, std::string_view word) {
    return word.size() <= end && s.substr(end - word.size(), word.size()) == word &&
           onBoundary(starts, end - word.size());
}

// Where the blanks (half-width or full-width) that end s[0, end) begin.
size_t trimBlanks(std::string_view s, const std::vector<size_t>& starts, size_t end) {
    const std::string& wide = endings().wideBlank;
    for (;;) {
        if (end > 0 && s[end - 1] == ' ' && onBoundary(starts, end - 1))
            --end;
        else if (endsWith(s, starts, end, wide))
            end -= wide.size();
        else
            return end;
    }
}

} // namespace

std::vector<std::string> lastAddresseeTexts(std::string_view line) {
    const Endings& e = endings();
    const std::vector<size_t> starts = charStarts(line);
    // Blanks after the ending are looked past, and printed as they stand: a
    // line copied with a trailing blank is still the notice's own ending.
    const size_t end = trimBlanks(line, starts, line.size());
    const std::string_view tail = line.substr(end);

    if (endsWith(line, starts, end, e.onchuWord))
        return {std::string(line)};
    for (const std::string& p : e.personal)
        if (endsWith(line, starts, end, p))
            return {std::string(line)};

    for (const std::string& w : e.struck) {
        if (!endsWith(line, starts, end, w))
            continue;
        const size_t before = end - w.size();
        const size_t head = trimBlanks(line, starts, before);
        // A blank counts only with a name before it: a line that is only "　宛"
        // names nobody, so it is printed as typed.
        const bool afterBlank = head < before && head > 0;
        const bool afterDesk = std::any_of(e.desks.begin(), e.desks.end(),
                                           [&](const std::string& d) { return endsWith(line, starts, before, d); });
        if (!afterBlank && !afterDesk)
            break; // 銀行, 宛名係…: the word's own last character, not an ending
        // The blanks that only set the ending apart go with it, so "係　宛"
        // prints as "係  御中", like "係宛".
        return {std::string(line.substr(0, head)) + std::string(tail), e.onchu};
    }
    return {std::string(line), e.onchu};
}

} // namespace penko
