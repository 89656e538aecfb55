#include "datafiles/entry_cutter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/sjis.h"

namespace penko {

namespace {

constexpr std::string_view kStar = "\x81\x99"; // ☆

// Byte offset at which line n (from 1) starts, or npos beyond the line count.
// Breaks are counted a block at a time, so seeking to the far end of a text
// of many short lines stays a quick pass. CR LF pairs cannot overlap, so
// counting them gives the same breaks as searching for one after another.
size_t lineStart(std::string_view text, size_t n) {
    constexpr size_t kBlock = 64;
    size_t breaks = n - 1;
    size_t pos = 0;
    const char* data = text.data();
    const size_t size = text.size();
    // Whole blocks, while a block and the byte after it lie inside the text:
    // a fixed count that the compiler turns into vector compares.
    while (breaks > 0 && pos + kBlock < size) {
        unsigned found = 0;
        for (size_t i = 0; i < kBlock; ++i)
            found += static_cast<unsigned>((data[pos + i] == '\r') & (data[pos + i + 1] == '\n'));
        if (found >= breaks)
            break;
        breaks -= found;
        pos += kBlock;
    }
    for (size_t i = pos; breaks > 0; ++i) {
        if (i + 1 >= size)
            return std::string_view::npos;
        if (data[i] == '\r' && data[i + 1] == '\n' && --breaks == 0)
            return i + 2;
    }
    return pos;
}

inline bool headLine(std::string_view line) {
    if (line.empty() || (line[0] != '\x81' && line[0] != '=' && line[0] != '+'))
        return false; // the usual case, decided by the first byte
    if (leftChars(line, 1) == kStar)
        return true;
    std::string_view three = leftBytes(line, 3);
    return three == "===" || three == "+++";
}

// Walks the lines of a text forward, numbered as lineAt and lineCount number
// them, without going back to the start for each line.
class LineCursor {
public:
    LineCursor(std::string_view text, int32_t number) : m_text(text), m_number(number) {
        if (number < 1) {
            // Line 0 and below do not exist: they read as empty and are not
            // the last line; stepping on from them reaches line 1.
            m_start = std::string_view::npos;
            return;
        }
        m_start = lineStart(text, static_cast<size_t>(number));
        if (m_start != std::string_view::npos)
            locateEnd();
    }

    int32_t number() const { return m_number; }
    // Whether the current line lies within the text, and its byte span.
    bool exists() const { return m_start != std::string_view::npos; }
    size_t start() const { return m_start; }
    size_t end() const { return m_end == std::string_view::npos ? m_text.size() : m_end; }
    std::string_view line() const {
        if (m_start == std::string_view::npos)
            return {};
        return std::string_view(m_text.data() + m_start, end() - m_start);
    }
    // At the last counted line or beyond it.
    bool atOrPastLast() const { return m_number >= 1 && (m_start == std::string_view::npos || m_end == std::string_view::npos); }

    void advance() {
        ++m_number;
        if (m_number == 1) {
            m_start = 0;
            locateEnd();
        } else if (m_start != std::string_view::npos) {
            m_start = m_end == std::string_view::npos ? std::string_view::npos : m_end + 2;
            if (m_start != std::string_view::npos)
                locateEnd();
        }
    }

private:
    // The CR LF after m_start; found by its LF, which memchr finds fast.
    void locateEnd() {
        const char* data = m_text.data();
        size_t from = m_start + 1;
        if (from < m_text.size() && data[from] == '\n' && data[m_start] == '\r') {
            m_end = m_start; // an empty line, the common case in runs of breaks
            return;
        }
        while (from < m_text.size()) {
            const void* hit = std::memchr(data + from, '\n', m_text.size() - from);
            if (hit == nullptr)
                break;
            size_t lf = static_cast<size_t>(static_cast<const char*>(hit) - data);
            if (data[lf - 1] == '\r') {
                m_end = lf - 1;
                return;
            }
            from = lf + 1;
        }
        m_end = std::string_view::npos;
    }

    std::string_view m_text;
    int32_t m_number = 0;
    size_t m_start = 0; // npos beyond the last line
    size_t m_end = 0;   // the CR LF ending the line; npos on the last line
};

// Line numbers are 16-bit; beyond the last line every number reads alike,
// so holding at the top of the range keeps every answer the same.
int16_t toLineNumber(int32_t n) {
    return static_cast<int16_t>(n > std::numeric_limits<int16_t>::max() ? std::numeric_limits<int16_t>::max() : n);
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
    for (;;) {
        if (walk == Walk::Step || !at.line().empty())
            entry.take(at);
        at.advance();
        bool stop = false;
        if (at.atOrPastLast()) {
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
    cut.line = toLineNumber(at.number());
    cut.offset = at.exists() ? at.start() : std::string_view::npos;
    return cut;
}

} // namespace

EntryCut cutFirstEntry(std::string_view text, int16_t startLine) { return walkLineByLine(text, startLine, Walk::FirstEntry); }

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

// The first CR LF at or after from, or npos.
size_t nextBreak(std::string_view text, size_t from) {
    const char* data = text.data();
    if (from + 1 < text.size() && crlfAt(data, from))
        return from; // an empty line
    for (size_t i = from + 1; i < text.size();) {
        const void* hit = std::memchr(data + i, '\n', text.size() - i);
        if (hit == nullptr)
            break;
        size_t lf = static_cast<size_t>(static_cast<const char*>(hit) - data);
        if (data[lf - 1] == '\r')
            return lf - 1;
        i = lf + 1;
    }
    return std::string_view::npos;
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
        cut.line = toLineNumber(int32_t{startLine} + 1);
        cut.end = 1;
        return cut;
    }
    constexpr size_t kBlock = 64;
    const char* data = text.data();
    const size_t last = text.rfind(CRLF); // the break before the last line
    int32_t n = startLine;
    size_t scan = first; // every break before scan has been counted in n
    size_t sliceEnd = text.size();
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
        const size_t brk = nextBreak(text, scan);
        ++n;
        if (brk == std::string_view::npos) {
            cut.end = 1; // the start line was the last: the walk passes it
            break;
        }
        scan = brk + 2;
        sliceEnd = brk;
        if (brk == last) {
            cut.end = headLine(lineHead(text, scan)) ? 0 : 1;
            cut.offset = scan;
            break;
        }
        if (mayStartHead(data[scan]) && headLine(lineHead(text, scan))) {
            cut.offset = scan;
            break;
        }
    }
    cut.text.reserve(sliceEnd - first + 2);
    cut.text = CRLF;
    cut.text.append(text.substr(first, sliceEnd - first));
    cut.line = toLineNumber(n);
    return cut;
}

} // namespace penko
