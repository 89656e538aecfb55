#include "entry/settei.h"

#include <cstdint>

#include "common/codec.h"
#include "common/globals.h"
#include "common/sjis.h"
#include "entry/item_set.h"

namespace penko {

namespace {

enum class Family { None, Answer, Destination, Requirements };

// The prize and comment bytes of a requirements code ask for their field with
// "2"; the kind byte uses ANSWER_KIND's own values.
constexpr std::string_view kAsked = "2";

// A double-byte character as one number, for quick comparison.
constexpr uint16_t pairAt(std::string_view s, size_t i) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1]));
}

// The system's own texts, converted once.
struct Texts {
    uint16_t openers[4];
    uint16_t answer, destination, requirements;
    std::string work = sj("作品等.");
    std::string answerPrefix = sj("答え.");
    std::string prize = sj("希望賞品.");
    std::string comment = sj("コメント等");
    std::string pleaseWrite = sj("を記入してください。");

    Texts() {
        const char* open[] = {"【", "［", "●", "■"};
        for (int i = 0; i < 4; ++i)
            openers[i] = pairAt(sj(open[i]), 0);
        answer = pairAt(sj("答"), 0);
        destination = pairAt(sj("応"), 0);
        requirements = pairAt(sj("全"), 0);
    }
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// Openers and family characters are double-byte characters, so "the first
// character is an opener" is "the first two bytes are its pair", and the
// second character then starts at byte 2.
bool isOpenerLine(std::string_view line, const Texts& t) {
    if (line.size() < 2)
        return false;
    const uint16_t first = pairAt(line, 0);
    for (uint16_t o : t.openers)
        if (first == o)
            return true;
    return false;
}

Family markerFamily(std::string_view line, const Texts& t) {
    if (line.size() < 4 || !isOpenerLine(line, t))
        return Family::None;
    const uint16_t second = pairAt(line, 2);
    return second == t.answer         ? Family::Answer
           : second == t.destination  ? Family::Destination
           : second == t.requirements ? Family::Requirements
                                      : Family::None;
}

} // namespace

const std::string& prizePlaceholder() {
    static const std::string text = sj("（希望賞品記入）");
    return text;
}

const std::string& commentPlaceholder() {
    static const std::string text = sj("（コメント等記入）");
    return text;
}

SetteiResult analyseEntry(std::string_view text) {
    const Texts& t = texts();
    SetteiResult r;
    std::string labelPrefix, writeIn, commentNote;
    // Only the last destination block's postal code is kept, so it is
    // converted once, after the scan.
    std::optional<std::string_view> postalLine;

    LineCursor cur(text);
    while (!cur.pastLast()) {
        const Family family = markerFamily(cur.line(), t);
        if (family == Family::Answer) {
            cur.advance();
            if (isOpenerLine(cur.line(), t))
                continue; // examined again as a possible marker
            r.EDIT8 = cur.line();
        } else if (family == Family::Destination) {
            cur.advance();
            postalLine = cur.line(); // taken whatever it holds, an opener line too
            std::optional<std::string>* fields[] = {&r.JUSYOEDIT, &r.J1EDIT, &r.J2EDIT, &r.J3EDIT};
            bool ended = false;
            for (auto* field : fields) {
                cur.advance();
                if (isOpenerLine(cur.line(), t)) {
                    ended = true;
                    break;
                }
                *field = cur.line();
            }
            if (ended)
                continue;
        } else if (family == Family::Requirements) {
            cur.advance();
            const std::string_view code = cur.line(); // taken whatever it holds, an opener line too
            const std::string_view kind = midBytes(code, 1, 1), prize = midBytes(code, 2, 1),
                                   items = midBytes(code, 3, 1), comments = midBytes(code, 4, 1);
            // The label prefix starts anew with every code, while the write-in
            // list is replaced only by a work and otherwise only grows.
            if (kind == kAnswerKindWork) {
                ++r.answerToggles;
                labelPrefix = t.work;
                writeIn = t.work;
            } else if (kind == kAnswerKindAnswer) {
                r.answerAsked = true;
                labelPrefix = t.answerPrefix;
            } else {
                labelPrefix.clear();
            }
            if (prize == kAsked) {
                labelPrefix += t.prize;
                writeIn += t.prize;
                r.EDIT7 = prizePlaceholder();
            }
            // The comment note must be known before TEXT5 is composed.
            if (comments == kAsked) {
                commentNote = t.comment;
                r.EDIT9 = commentPlaceholder();
            }
            if (const ItemSetTexts* set = itemSetTexts(items)) {
                r.ITEM_SET = std::string(items);
                r.TEXT5 = labelPrefix + set->item + commentNote;
            }
        }
        cur.advance();
    }

    if (postalLine)
        r.YUBINEDIT = toFullWidth(*postalLine);
    if (!writeIn.empty() || !commentNote.empty())
        r.message = writeIn + commentNote + t.pleaseWrite;
    return r;
}

} // namespace penko
