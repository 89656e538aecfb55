// The text analysis against a second, plain reading of the scan rules, on
// short texts: every field, the toggles, the item set, TEXT5 and the closing
// message; then the same text through JIDOUSAKUSEI on the form, which must
// show what the analysis found.
//
// Inputs are raw bytes, except that one starting with byte 01 spells a text
// from pieces (markers, opener lines, code digits, breaks), so marked blocks are common.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/codec.h"
#include "common/sjis.h"
#include "entry/settei.h"
#include "fuzz_support.h"
#include "shell/main_form.h"

namespace {

using penko::sj;

// The expected strings, converted by sj so they compare byte for byte with the analysed text. Each
// item text ends with a dot because a comment note may follow it directly.
struct Texts {
    std::vector<std::string> openers = {sj("【"), sj("［"), sj("●"), sj("■")};
    std::string answer = sj("答"), destination = sj("応"), requirements = sj("全");
    std::string itemTexts[5] = {sj("住所.氏名.年令.職業.電話."), sj("住所.氏名.年令.職業.電話.性別."),
                                sj("住所.氏名.年令.職業.電話.性別.国籍."), sj("住所.氏名.年令.電話."),
                                sj("住所.氏名.電話.")};
    // The label expected when no block has set TEXT5. It lacks the closing dot of itemTexts[0], so
    // an untouched label and one set by item set 1 stay distinguishable.
    std::string startLabel = sj("住所.氏名.年令.職業.電話");
    std::string work = sj("作品等."), answerPrefix = sj("答え."), prize = sj("希望賞品.");
    std::string prizePlaceholder = sj("（希望賞品記入）"), comment = sj("コメント等");
    std::string commentPlaceholder = sj("（コメント等記入）"), please = sj("を記入してください。");
    std::string caption = sj("記入事項"), answerLabel = sj("答"), workLabel = sj("作品");
};

// Built once, on the first call, and shared by reference for the rest of the run.
const Texts& texts() {
    static const Texts t;
    return t;
}

// The lines between CR LF breaks; an empty text is one empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        // Only the pair CR LF breaks a line; a lone CR or LF stays inside it. "a" CR LF gives two
        // lines, "a" and an empty one.
        const size_t brk = text.find("\r\n", start);
        if (brk == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, brk - start));
        start = brk + 2;
    }
}

// The first n characters, a lead byte with a byte after it being one.
std::string_view firstChars(std::string_view line, size_t n) {
    size_t i = 0;
    for (size_t k = 0; k < n && i < line.size(); ++k) {
        const auto b = static_cast<unsigned char>(line[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        // A lead byte takes whatever byte follows, valid second byte or not; as the last byte of
        // the line it counts alone. For 81 40 61 and n = 2 the result is all three bytes.
        i += lead && i + 1 < line.size() ? 2 : 1;
    }
    return line.substr(0, i);
}

// Compares the whole first character, so an empty line is no opener. This test alone ends an
// answer or address block, whatever character comes second.
bool isOpener(std::string_view line) {
    const std::string_view first = firstChars(line, 1);
    for (const auto& o : texts().openers)
        if (first == o)
            return true;
    return false;
}

// The family character when the line's first two characters are a marker.
std::string_view markerFamily(std::string_view line) {
    if (!isOpener(line))
        return {};
    const std::string_view two = firstChars(line, 2);
    // The second character is what remains of the first two after the first. 【締切】 passes the
    // opener test but gives an empty family here, so the scan steps over it as ordinary text.
    const std::string_view second = two.substr(firstChars(line, 1).size());
    const Texts& t = texts();
    if (second == t.answer || second == t.destination || second == t.requirements)
        return second;
    return {};
}

// pos counts from 1. Past the line's end the result is empty, which equals no digit, so a short
// code line simply leaves its later choices out.
std::string byteAt(std::string_view line, size_t pos) {
    return pos <= line.size() ? std::string(1, line[pos - 1]) : std::string();
}

// Steps 1 to 7 of the scan, with the line counter n as the rules number it.
penko::SetteiResult referenceScan(std::string_view text) {
    const Texts& t = texts();
    const std::vector<std::string_view> lines = splitLines(text);
    const size_t count = lines.size();
    // Numbers past the last line give an empty line. The blocks below rely on this when a marker
    // stands near the end of the text: their fields are then set to empty strings, not left unset.
    auto line = [&](size_t n) { return n >= 1 && n <= count ? lines[n - 1] : std::string_view(); };

    penko::SetteiResult r;
    std::string labelPrefix, writeIn, commentNote;
    size_t n = 1;
    while (n <= count) {
        const std::string_view family = markerFamily(line(n));
        if (family == t.answer) {
            ++n;
            // An opener here is not the answer. n stays on it, so the loop examines it as a
            // possible marker itself.
            if (isOpener(line(n)))
                continue;
            r.EDIT8 = std::string(line(n));
            ++n;
            continue;
        }
        if (family == t.destination) {
            ++n;
            // The postal line is taken without an opener test, unlike the four lines after it.
            r.YUBINEDIT = penko::toFullWidth(line(n));
            std::optional<std::string>* fields[] = {&r.JUSYOEDIT, &r.J1EDIT, &r.J2EDIT, &r.J3EDIT};
            bool ended = false;
            for (auto* field : fields) {
                ++n;
                if (isOpener(line(n))) {
                    ended = true;
                    break;
                }
                *field = std::string(line(n));
            }
            if (!ended)
                ++n;
            continue;
        }
        if (family == t.requirements) {
            ++n;
            const std::string_view code = line(n);
            if (byteAt(code, 1) == "2") {
                // Counted rather than set, because each such block flips the kind: checkForm looks
                // at whether the count is odd.
                ++r.answerToggles;
                labelPrefix = t.work;
                writeIn = t.work;
            } else if (byteAt(code, 1) == "1") {
                // writeIn is not cleared here or in the branch below, so an earlier block's
                // requests still reach the closing message.
                r.answerAsked = true;
                labelPrefix = t.answerPrefix;
            } else {
                labelPrefix.clear();
            }
            if (byteAt(code, 2) == "2") {
                labelPrefix += t.prize;
                writeIn += t.prize;
                r.EDIT7 = t.prizePlaceholder;
            }
            // Read before the third digit because TEXT5 ends with the note. The note also stays
            // for later blocks whose fourth digit is not 2.
            if (byteAt(code, 4) == "2") {
                commentNote = t.comment;
                r.EDIT9 = t.commentPlaceholder;
            }
            const std::string set = byteAt(code, 3);
            // Any other digit leaves ITEM_SET and TEXT5 as they were, though the prefixes and
            // placeholders above have already changed. Code 1232 gives answerPrefix, prize,
            // itemTexts[2] and comment, in that order.
            if (set.size() == 1 && set[0] >= '1' && set[0] <= '5') {
                r.ITEM_SET = set;
                r.TEXT5 = labelPrefix + t.itemTexts[set[0] - '1'] + commentNote;
            }
        }
        // Steps past an ordinary line or, after a requirements block, past its code line, which is
        // therefore never tested as a marker.
        ++n;
    }
    // Made once, after the last block, from what all of them gathered. Code 1111 alone asks for
    // nothing to be written in and leaves the message unset.
    if (!writeIn.empty() || !commentNote.empty())
        r.message = writeIn + commentNote + t.please;
    return r;
}

// Prints hex because the bytes may be broken characters or controls, and keeps an unset value
// apart from an empty one.
void report(const char* what, const std::optional<std::string>& got, const std::optional<std::string>& want) {
    std::fprintf(stderr, "%s: got %s, expected %s\n", what, got ? penko::fuzz::hex(*got).c_str() : "(unset)",
                 want ? penko::fuzz::hex(*want).c_str() : "(unset)");
}

void compare(std::string_view text, const penko::SetteiResult& got, const penko::SetteiResult& want) {
    if (got == want)
        return;
    std::fprintf(stderr, "text %s\n", penko::fuzz::hex(text).c_str());
    const std::pair<const char*, std::optional<std::string> penko::SetteiResult::*> fields[] = {
        {"YUBINEDIT", &penko::SetteiResult::YUBINEDIT}, {"JUSYOEDIT", &penko::SetteiResult::JUSYOEDIT},
        {"J1EDIT", &penko::SetteiResult::J1EDIT},       {"J2EDIT", &penko::SetteiResult::J2EDIT},
        {"J3EDIT", &penko::SetteiResult::J3EDIT},       {"EDIT7", &penko::SetteiResult::EDIT7},
        {"EDIT8", &penko::SetteiResult::EDIT8},         {"EDIT9", &penko::SetteiResult::EDIT9},
        {"ITEM_SET", &penko::SetteiResult::ITEM_SET},   {"TEXT5", &penko::SetteiResult::TEXT5},
        {"message", &penko::SetteiResult::message},
    };
    for (const auto& [name, member] : fields)
        if (got.*member != want.*member)
            report(name, got.*member, want.*member);
    if (got.answerToggles != want.answerToggles)
        std::fprintf(stderr, "toggles: got %d, expected %d\n", got.answerToggles, want.answerToggles);
    if (got.answerAsked != want.answerAsked)
        std::fprintf(stderr, "answer asked: got %d, expected %d\n", got.answerAsked, want.answerAsked);
    // A negated string literal is false, so reaching this line fails the check after the
    // differences have been printed.
    FUZZ_EXPECT(!"analysis as the scan rules give it");
}

// The form after JIDOUSAKUSEI: each field shows what the analysis set, or
// stays empty; kind and item set as the blocks chose them.
void checkForm(std::string_view text) {
    // A new platform and form for each text, so fields and messages from an earlier input cannot
    // count here.
    penko::fuzz::MemPlatform platform;
    penko::MainForm form(platform, penko::fuzz::scratchFolder());
    form.MEDIT.setText(text);
    form.JIDOUSAKUSEI();
    // The form is expected to see the text only up to its first NUL, so the reference scans the
    // same shortened text.
    const std::string_view shown = penko::untilNul(text);
    const penko::SetteiResult want = shown.empty() ? penko::SetteiResult() : referenceScan(shown);
    const Texts& t = texts();
    const std::pair<penko::Control&, const std::optional<std::string>&> fields[] = {
        {form.YUBINEDIT, want.YUBINEDIT}, {form.JUSYOEDIT, want.JUSYOEDIT}, {form.J1EDIT, want.J1EDIT},
        {form.J2EDIT, want.J2EDIT},       {form.J3EDIT, want.J3EDIT},       {form.EDIT7, want.EDIT7},
        {form.EDIT8, want.EDIT8},         {form.EDIT9, want.EDIT9},
    };
    // A control cannot tell unset from empty, so both are expected as empty text; compare checks
    // that difference.
    for (const auto& [control, value] : fields)
        FUZZ_EXPECT(control.text() == penko::untilNul(value.value_or("")));
    FUZZ_EXPECT(form.EDIT10.text() == shown);
    // Two blocks asking for a work cancel out and the kind is "1" again.
    const bool work = want.answerToggles % 2 == 1;
    FUZZ_EXPECT(form.ANSWER_KIND == (work ? "2" : "1"));
    FUZZ_EXPECT(form.TEXT4.text() == (work ? t.workLabel : t.answerLabel));
    FUZZ_EXPECT(form.ITEM_SET == want.ITEM_SET.value_or("1"));
    FUZZ_EXPECT(form.TEXT5.text() == want.TEXT5.value_or(t.startLabel));
    const auto& messages = platform.memDialogs.messages;
    FUZZ_EXPECT(messages.size() == (want.message ? 1u : 0u));
    if (want.message) {
        FUZZ_EXPECT(messages[0].caption == t.caption && messages[0].text == *want.message);
        FUZZ_EXPECT(messages[0].buttons == penko::Buttons::Ok && messages[0].icon == penko::Icon::Information);
    }
    FUZZ_EXPECT(platform.memDialogs.errors.empty());
}

// Pieces a structured input spells its text from, one per byte.
const std::vector<std::string>& pieces() {
    // Breaks and the digit 2 are listed more than once, giving them a larger share. The lone 81
    // pairs with the next piece's first byte, which can hide a marker.
    static const std::vector<std::string> pieces = {
        sj("【答"),
        sj("［答"),
        sj("●答"),
        sj("■答"),
        sj("【応"),
        sj("［応"),
        sj("●応"),
        sj("■応"),
        sj("【全"),
        sj("［全"),
        sj("●全"),
        sj("■全"),
        sj("【締切】"),
        sj("■"),
        "\r\n",
        "\r\n",
        "\r\n",
        "1",
        "2",
        "3",
        "4",
        "5",
        "0",
        "2",
        "1232",
        "2110",
        " ",
        "a",
        sj("１"),
        "100-0001",
        "\xB6\xDE",
        "\x81",
        "\r",
        "\n",
        std::string(1, '\0'),
        sj("住所"),
        sj("答え"),
    };
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Short texts: the scan is one pass, so length adds nothing but time.
    if (size == 0 || size > 4096)
        return 0;
    const std::string text =
        penko::fuzz::inputText(std::string_view(reinterpret_cast<const char*>(data), size), pieces());
    // The analysis is compared on the whole text first, NUL bytes included, so a wrong scan is
    // reported by field before the form is tried.
    compare(text, penko::analyseEntry(text), referenceScan(text));
    checkForm(text);
    return 0;
}
