// The line splitter RIREKI's readers share, against a plain reading: a
// line ends at CR LF, LF or a lone CR; the pieces between, in order, are
// the lines, and a final end ends the last one. The appender's view of the
// last line (does a record appended now start a line of its own?) agrees.
#include <cstdint>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> want;
    std::string cur;
    bool pending = false;
    for (size_t p = 0; p < text.size(); ++p) {
        pending = true;
        if (text[p] == '\r' || text[p] == '\n') {
            want.push_back(cur);
            cur.clear();
            pending = false;
            if (text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n')
                ++p;
        } else {
            cur += text[p];
        }
    }
    if (pending)
        want.push_back(cur);

    std::vector<std::string> got;
    for (size_t at = 0; at < text.size();) {
        const penko::FileLine l = penko::nextFileLine(text, at);
        FUZZ_EXPECT(l.begin == at && l.begin <= l.end && l.end <= l.next && l.next <= text.size());
        FUZZ_EXPECT(l.next > at);
        got.emplace_back(text.substr(l.begin, l.end - l.begin));
        at = l.next;
    }
    FUZZ_EXPECT(got == want);
    // The last line is ended exactly when the text's last byte is a line end.
    const bool ended = !text.empty() && penko::isLineEndByte(text.back());
    FUZZ_EXPECT(ended == (!text.empty() && !pending));
    return 0;
}
