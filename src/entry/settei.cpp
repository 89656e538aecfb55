#include "entry/settei.h"

#include <cstdint>
#include <cstring>

#include "common/codec.h"
#include "common/sjis.h"
#include "entry/item_set.h"
#include "shell/main_form.h"

namespace penko {

namespace {

enum class Family { None, Answer, Destination, Requirements };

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
    std::string caption = sj("記入事項");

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
    return second == t.answer ? Family::Answer
         : second == t.destination ? Family::Destination
         : second == t.requirements ? Family::Requirements
         : Family::None;
}

// Walks the lines forward, one at a time, with the text box's numbering:
// past the last line every line reads as the empty text.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_text(text) { find(); }
    bool pastEnd() const { return m_pastEnd; }
    std::string_view line() const { return m_pastEnd ? std::string_view() : m_text.substr(m_start, m_end - m_start); }
    void next() {
        if (m_pastEnd)
            return;
        if (m_end == m_text.size()) { // the last line has no break after it
            m_pastEnd = true;
            return;
        }
        m_start = m_end + 2;
        find();
    }

private:
    // The next CR LF from m_start; a lone CR is part of the line.
    void find() {
        const char* data = m_text.data();
        const size_t size = m_text.size();
        for (size_t p = m_start; p < size;) {
            const void* cr = std::memchr(data + p, '\r', size - p);
            if (cr == nullptr)
                break;
            p = static_cast<size_t>(static_cast<const char*>(cr) - data);
            if (p + 1 < size && data[p + 1] == '\n') {
                m_end = p;
                return;
            }
            ++p;
        }
        m_end = size;
    }
    std::string_view m_text;
    size_t m_start = 0, m_end = 0;
    bool m_pastEnd = false;
};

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
    while (!cur.pastEnd()) {
        const Family family = markerFamily(cur.line(), t);
        if (family == Family::Answer) {
            cur.next();
            if (isOpenerLine(cur.line(), t))
                continue; // examined again as a possible marker
            r.EDIT8 = cur.line();
        } else if (family == Family::Destination) {
            cur.next();
            postalLine = cur.line();
            std::optional<std::string>* fields[] = {&r.JUSYOEDIT, &r.J1EDIT, &r.J2EDIT, &r.J3EDIT};
            bool ended = false;
            for (auto* field : fields) {
                cur.next();
                if (isOpenerLine(cur.line(), t)) {
                    ended = true;
                    break;
                }
                *field = cur.line();
            }
            if (ended)
                continue;
        } else if (family == Family::Requirements) {
            cur.next();
            const std::string_view code = cur.line();
            const std::string_view kind = midBytes(code, 1, 1), prize = midBytes(code, 2, 1),
                                   items = midBytes(code, 3, 1), comments = midBytes(code, 4, 1);
            if (kind == "2") {
                ++r.answerToggles;
                labelPrefix = t.work;
                writeIn = t.work;
            } else if (kind == "1") {
                labelPrefix = t.answerPrefix;
            } else {
                labelPrefix.clear();
            }
            if (prize == "2") {
                labelPrefix += t.prize;
                writeIn += t.prize;
                r.EDIT7 = prizePlaceholder();
            }
            // The comment note must be known before TEXT5 is composed.
            if (comments == "2") {
                commentNote = t.comment;
                r.EDIT9 = commentPlaceholder();
            }
            if (const ItemSetTexts* set = itemSetTexts(items)) {
                r.ITEM_SET = std::string(items);
                r.TEXT5 = labelPrefix + set->item + commentNote;
            }
        }
        cur.next();
    }

    if (postalLine)
        r.YUBINEDIT = toFullWidth(*postalLine);
    if (!writeIn.empty() || !commentNote.empty())
        r.message = writeIn + commentNote + t.pleaseWrite;
    return r;
}

void MainForm::SETTEI() {
    const SetteiResult r = analyseEntry(EDIT10.text());
    const std::pair<const std::optional<std::string>&, Control&> fields[] = {
        {r.YUBINEDIT, YUBINEDIT}, {r.JUSYOEDIT, JUSYOEDIT}, {r.J1EDIT, J1EDIT}, {r.J2EDIT, J2EDIT},
        {r.J3EDIT, J3EDIT},       {r.EDIT7, EDIT7},         {r.EDIT8, EDIT8},   {r.EDIT9, EDIT9},
    };
    for (const auto& [value, control] : fields)
        if (value)
            control.setText(*value);
    for (int i = 0; i < r.answerToggles; ++i)
        BUTTON14_ON();
    if (r.ITEM_SET) {
        ITEM_SET = *r.ITEM_SET;
        TEXT5.setText(*r.TEXT5);
    }
    if (r.message)
        m_platform.dialogs().messageBox(texts().caption, *r.message, Buttons::Ok, Icon::Information);
}

} // namespace penko
