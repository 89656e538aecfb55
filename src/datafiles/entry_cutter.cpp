#include "datafiles/entry_cutter.h"

#include <algorithm>
#include <limits>

#include "common/sjis.h"

namespace penko {

namespace {

constexpr std::string_view kStar = "\x81\x99"; // ☆

inline bool headLine(std::string_view line) {
    if (line.empty() || (line[0] != '\x81' && line[0] != '=' && line[0] != '+'))
        return false; // the usual case, decided by the first byte
    if (leftChars(line, 1) == kStar)
        return true;
    std::string_view three = leftBytes(line, 3);
    return three == "===" || three == "+++";
}

// Line numbers are 16-bit. Beyond the last line every number reads alike, so
// a walk that passes the top of the range holds there; its offset goes back
// to that line too, so the two still name one line for the next step.
void setReached(EntryCut& cut, std::string_view text, int32_t line, size_t offset) {
    constexpr int32_t kTop = std::numeric_limits<int16_t>::max();
    cut.line = static_cast<int16_t>(line > kTop ? kTop : line);
    cut.offset = line > kTop ? lineStart(text, static_cast<size_t>(kTop)) : offset;
}

// Collects the lines of an entry, CR LF before each. Lines that follow one
// another in the text are joined by their own CR LF already, so a run of them
// is copied as one slice instead of line by line.
class EntryBuilder {
public:
    explicit EntryBuilder(std::string_view text) : m_text(text) {}
    void take(const LineCursor& at) {
        if (!at.exists()) {
            flush();
            m_out += CRLF; // a line beyond the count is empty
            return;
        }
        if (m_pending && at.start() == m_end + 2) {
            m_end = at.end();
            return;
        }
        flush();
        m_pending = true;
        m_start = at.start();
        m_end = at.end();
    }
    std::string finish() {
        flush();
        return std::move(m_out);
    }

private:
    void flush() {
        if (!m_pending)
            return;
        m_out += CRLF;
        m_out.append(m_text.substr(m_start, m_end - m_start));
        m_pending = false;
    }

    std::string_view m_text;
    std::string m_out;
    bool m_pending = false;
    size_t m_start = 0, m_end = 0;
};

} // namespace

bool isHeadLine(std::string_view line) { return headLine(line); }

namespace {

// The walk line by line. The first entry leaves empty lines out and keeps
// the end flag at a head line on the last line; stepping keeps every line
// and a head line clears the flag again.
enum class Walk { FirstEntry, Step };

EntryCut walkLineByLine(std::string_view text, int16_t startLine, Walk walk) {
    EntryCut cut;
    EntryBuilder entry(text);
    LineCursor at(text, startLine);
    // Each line is taken before the tests, so the start line belongs to the
    // entry even when it is a head line, and the last counted line never
    // does unless the walk starts there.
    for (;;) {
        if (walk == Walk::Step || !at.line().empty())
            entry.take(at);
        at.advance();
        bool stop = false;
        if (at.isLast() || at.pastLast()) {
            cut.end = 1;
            stop = true;
        }
        if (headLine(at.line())) {
            if (walk == Walk::Step)
                cut.end = 0;
            stop = true;
        }
        if (stop)
            break;
    }
    cut.text = entry.finish();
    setReached(cut, text, at.number(), at.start());
    return cut;
}

} // namespace

EntryCut cutFirstEntry(std::string_view text, int16_t startLine) {
    return walkLineByLine(text, startLine, Walk::FirstEntry);
}

namespace {

inline bool crlfAt(const char* data, size_t i) { return data[i] == '\r' && data[i + 1] == '\n'; }
inline bool mayStartHead(char c) { return c == '\x81' || c == '=' || c == '+'; }

// The first bytes (at most three) of the line that starts at offset start.
std::string_view lineHead(std::string_view text, size_t start) {
    size_t k = 0;
    while (k < 3 && start + k < text.size() && !(start + k + 1 < text.size() && crlfAt(text.data(), start + k)))
        ++k;
    return text.substr(start, k);
}

} // namespace

// Every line from the start line on is taken, so the entry is one slice of
// the text. Runs of lines that cannot stop the walk (no head-line byte after
// their break, not the last line) are passed a block at a time.
EntryCut stepEntry(std::string_view text, int16_t startLine, size_t startOffset) {
    if (startLine < 1)
        return walkLineByLine(text, startLine, Walk::Step);
    EntryCut cut;
    const size_t first = startOffset <= text.size() ? startOffset : lineStart(text, static_cast<size_t>(startLine));
    if (first == std::string_view::npos) {
        cut.text = CRLF; // beyond the count: one empty line, and the end
        cut.end = 1;
        setReached(cut, text, int32_t{startLine} + 1, std::string_view::npos);
        return cut;
    }
    constexpr size_t kBlock = 64;
    const char* data = text.data();
    const size_t last = text.rfind(CRLF); // the break before the last line
    int32_t n = startLine;
    size_t scan = first; // every break before scan has been counted in n
    size_t sliceEnd = text.size();
    size_t reached = std::string_view::npos; // where line n starts, once the walk stops inside the text
    for (;;) {
        while (last != std::string_view::npos && scan + kBlock <= last) {
            unsigned breaks = 0, stops = 0;
            for (size_t k = 0; k < kBlock; ++k) {
                const unsigned pair = static_cast<unsigned>((data[scan + k] == '\r') & (data[scan + k + 1] == '\n'));
                const char c = data[scan + k + 2];
                breaks += pair;
                stops |= pair & static_cast<unsigned>((c == '\x81') | (c == '=') | (c == '+'));
            }
            if (stops != 0)
                break;
            n += static_cast<int32_t>(breaks);
            scan += kBlock;
        }
        const size_t brk = findLineBreak(text, scan);
        ++n;
        if (brk == std::string_view::npos) {
            cut.end = 1; // the start line was the last: the walk passes it
            break;
        }
        scan = brk + 2;
        sliceEnd = brk;
        if (brk == last) {
            cut.end = headLine(lineHead(text, scan)) ? 0 : 1;
            reached = scan;
            break;
        }
        if (mayStartHead(data[scan]) && headLine(lineHead(text, scan))) {
            reached = scan;
            break;
        }
    }
    cut.text.reserve(sliceEnd - first + 2);
    cut.text = CRLF;
    cut.text.append(text.substr(first, sliceEnd - first));
    setReached(cut, text, n, reached);
    return cut;
}

} // namespace penko
