// The p.CFG reader on arbitrary bytes, item by item against a plain reader
// written from the item rules: blanks skipped, quotes, commas and colons,
// items taken from the next line, values cut or padded by bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "profile/profile.h"

namespace {

constexpr size_t kWidths[24] = {40, 12, 32, 32, 32, 24, 2, 4, 20, 20, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8};

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The items of the content, at most 24, read one by one. Choices the rules
// leave open: CR LF, a lone CR and a lone LF each end a line; a quote that is
// never closed runs to the end of the content; what follows a closing quote
// up to the next separator belongs to no item.
std::vector<std::string> referenceItems(std::string_view s) {
    std::vector<std::string> items;
    size_t p = 0;
    while (items.size() < 24 && p < s.size()) {
        while (p < s.size() && s[p] == ' ') // rule 1
            ++p;
        std::string value;
        if (p < s.size() && s[p] == '"') { // rule 2
            const size_t close = s.find('"', p + 1);
            if (close == std::string_view::npos) {
                value = s.substr(p + 1);
                p = s.size();
            } else {
                value = s.substr(p + 1, close - p - 1);
                p = close + 1;
                while (p < s.size() && s[p] != ',' && s[p] != ':' && !isLineEnd(s[p]))
                    ++p;
            }
        } else { // rules 3 and 4: up to a comma, a colon or the line end
            const size_t start = p;
            while (p < s.size() && s[p] != ',' && s[p] != ':' && !isLineEnd(s[p]))
                ++p;
            value = s.substr(start, p - start);
            const size_t kept = value.find_last_not_of(' ');
            value.resize(kept == std::string::npos ? 0 : kept + 1);
        }
        items.push_back(value);
        // The separator: a comma or colon starts the next item on the same
        // line, so one at a line's end gives an empty item; a line end passes
        // on to the next line (rule 5).
        while (p < s.size() && s[p] == ' ')
            ++p;
        if (p < s.size() && (s[p] == ',' || s[p] == ':')) {
            ++p;
        } else if (p < s.size()) {
            if (s[p] == '\r' && p + 1 < s.size() && s[p + 1] == '\n')
                p += 2;
            else
                p += 1;
        }
    }
    return items;
}

std::string stored(std::string value, size_t width) {
    if (value.size() > width)
        value.resize(width);
    value.append(width - value.size(), ' ');
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    size_t items = 0;
    const penko::PROFILE_REC_T rec = penko::readProfileItems(content, items);
    const std::vector<std::string> expected = referenceItems(content);

    if (items != expected.size()) {
        std::fprintf(stderr, "content %s: %zu items read, %zu expected\n", penko::fuzz::hex(content).c_str(), items,
                     expected.size());
        FUZZ_EXPECT(!"item count");
    }
    FUZZ_EXPECT(rec.bytes().size() == penko::PROFILE_REC_T::kRecordBytes);
    for (size_t k = 0; k < 24; ++k) {
        const auto& field = penko::PROFILE_REC_T::fields[k];
        FUZZ_EXPECT(field.width == kWidths[k]);
        // Fields beyond the items read stay blank, as start-up leaves them.
        const std::string want = stored(k < expected.size() ? expected[k] : std::string(), kWidths[k]);
        const std::string& got = rec.*field.member;
        if (got != want) {
            std::fprintf(stderr, "content %s: field %s is %s, expected %s\n", penko::fuzz::hex(content).c_str(),
                         field.name, penko::fuzz::hex(got).c_str(), penko::fuzz::hex(want).c_str());
            FUZZ_EXPECT(!"field as the item rules give it");
        }
    }
    return 0;
}
