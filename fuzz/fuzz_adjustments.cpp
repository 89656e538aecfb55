// The print adjustments: number reading (&H, &O, sign, point, the caps), the
// rounding of each kind, the empty-line count and the range check made before
// a print, each against a plain reading written here from the rules.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/codec.h"
#include "common/sjis.h"
#include "fuzz_support.h"
#include "printing/print_adjustments.h"
#include "reference_rules.h"

namespace {

using namespace penko::fuzz::reference;

void checkNumber(std::string_view s) {
    const double got = penko::readNumber(s), want = referenceNumber(s);
    bool same;
    if (std::fabs(want) >= 1e300) // very long digit runs stop growing at the cap, finite
        same = std::isfinite(got) && std::fabs(got) >= 1e300 && std::signbit(got) == std::signbit(want);
    else
        same = std::fabs(got - want) <= 1e-9 * std::fmax(1, std::fabs(want));
    if (!same) {
        std::fprintf(stderr, "number %s: read %.17g, expected %.17g\n", penko::fuzz::hex(s).c_str(), got, want);
        FUZZ_EXPECT(!"number as the reading rules give it");
    }
}

struct FieldRule {
    const char* name;
    std::string penko::PROFILE_REC_T::*member;
    enum { Font, Lines, Spacing } kind;
};
constexpr FieldRule kAdjustments[13] = {
    {"FONT_TOP", &penko::PROFILE_REC_T::FONT_TOP, FieldRule::Font},
    {"FONT_ZIP", &penko::PROFILE_REC_T::FONT_ZIP, FieldRule::Font},
    {"FONT_ADDR", &penko::PROFILE_REC_T::FONT_ADDR, FieldRule::Font},
    {"LINES_TOP", &penko::PROFILE_REC_T::LINES_TOP, FieldRule::Lines},
    {"LINES_GAP", &penko::PROFILE_REC_T::LINES_GAP, FieldRule::Lines},
    {"ADDR_INDENT", &penko::PROFILE_REC_T::ADDR_INDENT, FieldRule::Spacing},
    {"ZIP_GAP2", &penko::PROFILE_REC_T::ZIP_GAP2, FieldRule::Spacing},
    {"ZIP_GAP3", &penko::PROFILE_REC_T::ZIP_GAP3, FieldRule::Spacing},
    {"ZIP_GAP4", &penko::PROFILE_REC_T::ZIP_GAP4, FieldRule::Spacing},
    {"ZIP_GAP5", &penko::PROFILE_REC_T::ZIP_GAP5, FieldRule::Spacing},
    {"ZIP_INDENT", &penko::PROFILE_REC_T::ZIP_INDENT, FieldRule::Spacing},
    {"ZIP_GAP6", &penko::PROFILE_REC_T::ZIP_GAP6, FieldRule::Spacing},
    {"ZIP_GAP7", &penko::PROFILE_REC_T::ZIP_GAP7, FieldRule::Spacing},
};

// A font size prints from 1 up to the card's height in points; a spacing must
// have an entry in the table, 0 to 30; a line count is never refused.
bool inRange(const FieldRule& rule, const std::string& stored) {
    const double v = referenceNumber(stored);
    if (rule.kind == FieldRule::Font)
        return halfEven(v) >= 1 && halfEven(v) <= penko::kMaxFontPoints;
    if (rule.kind == FieldRule::Spacing)
        return halfAway(v) >= 0 && halfAway(v) <= 30;
    return true;
}

void checkFields(const penko::PROFILE_REC_T& rec) {
    std::optional<size_t> firstBad;
    for (size_t k = 0; k < 13; ++k) {
        const FieldRule& rule = kAdjustments[k];
        const std::string& stored = rec.*rule.member;
        const double v = referenceNumber(stored);
        if (rule.kind == FieldRule::Font)
            FUZZ_EXPECT(penko::readFontSize(stored) == pin(halfEven(v)));
        else if (rule.kind == FieldRule::Spacing)
            FUZZ_EXPECT(penko::readSpacing(stored) == pin(halfAway(v)));
        else // a count from 0 up to v, the test after each line: at least one line
            FUZZ_EXPECT(penko::emptyLineCount(penko::readLineCount(stored)) ==
                        (v >= 0 ? static_cast<int>(std::floor(v)) + 1 : 1));
        if (!firstBad && !inRange(rule, stored))
            firstBad = k;
    }

    const auto problem = penko::checkAddressAdjustments(rec);
    if (problem.has_value() != firstBad.has_value() || (problem && problem->name() != kAdjustments[*firstBad].name)) {
        std::fprintf(
            stderr, "adjustments %s: refused %s, expected %s\n", penko::fuzz::hex(rec.bytes().substr(218, 52)).c_str(),
            problem ? std::string(problem->name()).c_str() : "none", firstBad ? kAdjustments[*firstBad].name : "none");
        FUZZ_EXPECT(!"the first adjustment out of range, in record order");
    }
    if (problem) {
        const FieldRule& rule = kAdjustments[*firstBad];
        FUZZ_EXPECT(problem->stored == rec.*rule.member);
        FUZZ_EXPECT((penko::PROFILE_REC_T::field(problem->field).kind == penko::ProfileItemKind::FontSize) ==
                    (rule.kind == FieldRule::Font));
        // The refusal names the field and shows what is stored there.
        const penko::Refusal refusal = penko::refusalFor(*problem);
        std::string shown = problem->stored;
        shown.erase(shown.find_last_not_of(' ') + 1);
        FUZZ_EXPECT(refusal.caption == penko::sj("失敗！"));
        const std::string named = penko::sj(" ") + rule.name + penko::sj(" の値「") + shown + penko::sj("」");
        FUZZ_EXPECT(refusal.text.find(named) != std::string::npos);
        // And the range that field must keep.
        const std::string range = rule.kind == FieldRule::Font ? penko::sj("文字の大きさは 1 から 420 まで")
                                                               : penko::sj("空白の数は 0 から 30 まで");
        FUZZ_EXPECT(refusal.text.find(range) != std::string::npos);
    }
    const auto message = penko::checkMessageAdjustments(rec);
    FUZZ_EXPECT(message.has_value() == !inRange(kAdjustments[2], rec.FONT_ADDR));
    if (message)
        FUZZ_EXPECT(message->field == penko::ProfileField::FONT_ADDR);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const penko::PAD_TABLE pad;
    for (int v = 0; v <= penko::PAD_TABLE::kLast; ++v)
        FUZZ_EXPECT(pad[v] == std::string(static_cast<size_t>(v), ' '));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    checkNumber(raw);
    // The thirteen 4-byte fields, spelled mostly from the bytes numbers are
    // made of, so that ranges and ties are hit often.
    static constexpr std::string_view alphabet = " 0123456789.-+&HhOoABFx5005.5--";
    penko::PROFILE_REC_T rec;
    for (size_t k = 0; k < 13 && size > 0; ++k) {
        std::string field;
        for (size_t b = 0; b < 4; ++b) {
            const unsigned char c = data[(4 * k + b) % size];
            field += c & 0x80 ? static_cast<char>(c & 0x7F) : alphabet[c % alphabet.size()];
        }
        rec.*kAdjustments[k].member = field;
        checkNumber(field);
    }
    checkFields(rec);
    return 0;
}
