#include "datafiles/entry_cutter.h"

#include <limits>

#include "common/sjis.h"

namespace penko {

namespace {

constexpr std::string_view kStar = "\x81\x99"; // ☆

// Walks the lines of a text forward, numbered as lineAt and lineCount number
// them, without going back to the start for each line.
class LineCursor {
public:
    LineCursor(std::string_view text, int32_t number) : m_text(text) {
        if (number < 1) {
            // Line 0 and below do not exist: they read as empty and are not
            // the last line; stepping on from them reaches line 1.
            m_number = number;
            m_start = std::string_view::npos;
            return;
        }
        m_number = 1;
        m_start = 0;
        locateEnd();
        while (m_number < number)
            advance();
    }

    int32_t number() const { return m_number; }
    std::string_view line() const {
        if (m_start == std::string_view::npos)
            return {};
        return m_text.substr(m_start, m_end == std::string_view::npos ? std::string_view::npos : m_end - m_start);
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
    void locateEnd() { m_end = m_text.find(CRLF, m_start); }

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

void appendLine(std::string& entry, std::string_view line) {
    entry += CRLF;
    entry += line;
}

} // namespace

bool isHeadLine(std::string_view line) {
    if (leftChars(line, 1) == kStar)
        return true;
    std::string_view three = leftBytes(line, 3);
    return three == "===" || three == "+++";
}

EntryCut cutFirstEntry(std::string_view text, int16_t startLine) {
    EntryCut cut;
    LineCursor at(text, startLine);
    for (;;) {
        if (!at.line().empty())
            appendLine(cut.text, at.line());
        at.advance();
        bool stop = false;
        if (at.atOrPastLast()) {
            cut.end = 1;
            stop = true;
        }
        if (isHeadLine(at.line()))
            stop = true;
        if (stop)
            break;
    }
    cut.line = toLineNumber(at.number());
    return cut;
}

EntryCut stepEntry(std::string_view text, int16_t startLine) {
    EntryCut cut;
    LineCursor at(text, startLine);
    for (;;) {
        appendLine(cut.text, at.line());
        at.advance();
        bool stop = false;
        if (at.atOrPastLast()) {
            cut.end = 1;
            stop = true;
        }
        if (isHeadLine(at.line())) {
            cut.end = 0;
            stop = true;
        }
        if (stop)
            break;
    }
    cut.line = toLineNumber(at.number());
    return cut;
}

} // namespace penko
