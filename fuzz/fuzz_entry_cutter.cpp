// Entry cutting and stepping on arbitrary texts: every walk ends, stepping
// from a remembered offset agrees with counting lines, and the offset points
// at the line the cut reached.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/sjis.h"
#include "datafiles/entry_cutter.h"

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

void checkOffset(std::string_view text, const penko::EntryCut& cut) {
    if (cut.offset == std::string_view::npos)
        return;
    check(cut.offset <= text.size());
    check(cut.offset == 0 || text.substr(cut.offset - 2, 2) == penko::CRLF);
    check(penko::lineAt(text, static_cast<size_t>(cut.line)) ==
          text.substr(cut.offset, text.find(penko::CRLF, cut.offset) - cut.offset));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = penko::lfToCrlf(std::string(reinterpret_cast<const char*>(data), size));
    const size_t count = penko::lineCount(text);
    penko::EntryCut cut = penko::cutFirstEntry(text, 1);
    checkOffset(text, cut);
    // Each step moves at least one line on, so count + 2 steps reach the end.
    for (size_t steps = 0; steps <= count + 2; ++steps) {
        check(cut.line >= 1);
        const int16_t from = cut.line;
        penko::EntryCut counted = penko::stepEntry(text, from);
        penko::EntryCut hinted = penko::stepEntry(text, from, cut.offset);
        check(counted.text == hinted.text && counted.line == hinted.line && counted.end == hinted.end &&
              counted.offset == hinted.offset);
        check(counted.line > from || from == INT16_MAX);
        checkOffset(text, counted);
        cut = counted;
        if (cut.end == 1)
            return 0;
    }
    std::abort(); // the walk did not reach the end
}
