// The history record on random form texts and dates: its bytes are exactly
// the date, the addressee name, the prize and the answer joined by commas,
// then CR LF, with nothing quoted, escaped or dropped.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "printing/history.h"

namespace {

std::string twoDigits(int v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

// Whom the card went to: the last filled line among lines 2 to 4 after the
// line above it, or line 1 alone; a line of blanks counts as filled.
std::string addressee(const std::string lines[4]) {
    for (int k = 3; k >= 1; --k)
        if (!lines[k].empty())
            return lines[k - 1] + lines[k];
    return lines[0];
}

std::string text(FuzzedDataProvider& in) {
    static const char* const pieces[] = {",", "\r\n", " ", "", "\x1a", "\x81\x40", "\"", "a,b"};
    if (in.ConsumeBool())
        return pieces[in.ConsumeIntegralInRange<size_t>(0, std::size(pieces) - 1)];
    return in.ConsumeRandomLengthString(40);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const penko::Date today{in.ConsumeIntegralInRange<int>(1900, 9999), in.ConsumeIntegralInRange<int>(1, 12),
                            in.ConsumeIntegralInRange<int>(1, 31)};
    penko::FormState form;
    form.JUSYOEDIT = text(in);
    form.J1EDIT = text(in);
    form.J2EDIT = text(in);
    form.J3EDIT = text(in);
    form.EDIT7 = text(in);
    form.EDIT8 = in.ConsumeRemainingBytesAsString();

    const std::string lines[4] = {form.JUSYOEDIT, form.J1EDIT, form.J2EDIT, form.J3EDIT};
    const std::string date = twoDigits(today.year % 100) + "/" + twoDigits(today.month) + "/" + twoDigits(today.day);
    FUZZ_EXPECT(date.size() == 8);
    const std::string want = date + "," + addressee(lines) + "," + form.EDIT7 + "," + form.EDIT8 + "\r\n";
    const std::string got = penko::historyRecord(today, form);
    if (got != want) {
        std::fprintf(stderr, "record %s\nexpected %s\n", penko::fuzz::hex(got).c_str(), penko::fuzz::hex(want).c_str());
        FUZZ_EXPECT(!"record as date, name, prize and answer joined by commas");
    }
    FUZZ_EXPECT(penko::addresseeName(form) == addressee(lines));
    return 0;
}
