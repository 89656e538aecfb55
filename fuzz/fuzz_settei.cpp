// The text analysis on arbitrary bytes: it must end, stay inside the text and
// give only values the analysis can give.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/codec.h"
#include "common/sjis.h"
#include "entry/item_set.h"
#include "entry/settei.h"

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

// A field set from a line holds that line: no break, found in the text.
void checkLine(const std::optional<std::string>& field, std::string_view text) {
    if (field) {
        check(field->find("\r\n") == std::string::npos);
        check(text.find(*field) != std::string_view::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const penko::SetteiResult r = penko::analyseEntry(text);

    checkLine(r.JUSYOEDIT, text);
    checkLine(r.J1EDIT, text);
    checkLine(r.J2EDIT, text);
    checkLine(r.J3EDIT, text);
    checkLine(r.EDIT8, text);
    if (r.YUBINEDIT)
        check(r.YUBINEDIT->size() % 2 == 0);
    check(r.ITEM_SET.has_value() == r.TEXT5.has_value());
    if (r.ITEM_SET)
        check(penko::itemSetTexts(*r.ITEM_SET) != nullptr);
    check(r.answerToggles >= 0 && static_cast<size_t>(r.answerToggles) <= penko::lineCount(text));
    static const std::string please = penko::sj("を記入してください。");
    if (r.message)
        check(r.message->size() > please.size() && r.message->ends_with(please));
    // One pass, nothing kept: the same text gives the same result.
    check(penko::analyseEntry(text) == r);
    return 0;
}
