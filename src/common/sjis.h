#pragma once
// Shift-JIS byte and character operations, the lines of a multi-line text,
// number reading, fixed-width fields and the to-full-width conversion.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace penko {

inline constexpr std::string_view CRLF = "\r\n";

constexpr bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length of the character that starts at byte i (2 for a lead byte with a
// trail byte after it, else 1).
inline size_t charLength(std::string_view s, size_t i) {
    return (isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// The first n characters, a double-byte character counting as one.
std::string_view leftChars(std::string_view s, size_t n);
// The first n bytes (may split a double-byte character).
inline std::string_view leftBytes(std::string_view s, size_t n) { return s.substr(0, n < s.size() ? n : s.size()); }
// Bytes from 1-based position pos, at most n of them; empty beyond the end.
std::string_view midBytes(std::string_view s, size_t pos, size_t n);

// Byte-wise unsigned comparison; a prefix sorts first.
inline bool textLess(std::string_view a, std::string_view b) {
    return std::string_view(a).compare(b) < 0; // char_traits<char>::compare is unsigned (memcmp)
}

// Lines of a multi-line text box: pieces between CR LF, numbered from 1.
// The count includes the empty line after a final CR LF and is 1 when empty.
size_t lineCount(std::string_view text);
// Line n (1-based) without its break; empty beyond the count.
std::string_view lineAt(std::string_view text, size_t n);
// Byte offset at which line n (1-based) starts, or npos beyond the count.
size_t lineStart(std::string_view text, size_t n);

// The first CR LF at or after byte from, or npos. A lone CR or LF is part of
// its line. Neither byte can be a trail byte, so the scan needs no character
// boundaries; it looks for the LF, which memchr finds fast.
inline size_t findLineBreak(std::string_view text, size_t from) {
    const char* data = text.data();
    const size_t size = text.size();
    if (from >= size)
        return std::string_view::npos;
    if (from + 1 < size && data[from] == '\r' && data[from + 1] == '\n')
        return from; // an empty line, the common case in runs of breaks
    for (size_t i = from + 1; i < size;) {
        const void* hit = std::memchr(data + i, '\n', size - i);
        if (hit == nullptr)
            break;
        const size_t lf = static_cast<size_t>(static_cast<const char*>(hit) - data);
        if (data[lf - 1] == '\r')
            return lf - 1;
        i = lf + 1;
    }
    return std::string_view::npos;
}

// The lines of a file PENKO appends records to (RIREKI): CR LF, LF and a
// lone CR each end a line, as the appender judges the file's last line. The
// line at from runs from begin to end; next is where the following starts.
struct FileLine {
    size_t begin = 0, end = 0, next = 0;
};
inline bool isLineEndByte(char c) { return c == '\r' || c == '\n'; }
inline FileLine nextFileLine(std::string_view text, size_t from) {
    const size_t size = text.size();
    size_t i = from;
    while (i < size && !isLineEndByte(text[i])) {
        // Most of a line is neither byte: memchr for each, the nearer wins.
        const void* lf = std::memchr(text.data() + i, '\n', size - i);
        const size_t lfAt = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : size;
        const void* cr = std::memchr(text.data() + i, '\r', lfAt - i);
        i = cr ? static_cast<size_t>(static_cast<const char*>(cr) - text.data()) : lfAt;
    }
    size_t next = i;
    if (next < size)
        next += text[next] == '\r' && next + 1 < size && text[next + 1] == '\n' ? 2 : 1;
    return {from, i, next};
}

// Walks the lines of a text forward, numbered as lineAt and lineCount number
// them, without going back to the start for each line.
class LineCursor {
public:
    // At line number. Line 0 and below do not exist: they read as empty and
    // are not past the last line; stepping on from them reaches line 1.
    explicit LineCursor(std::string_view text, int32_t number = 1) : m_text(text), m_number(number) {
        if (number >= 1)
            seek(lineStart(text, static_cast<size_t>(number)));
    }

    int32_t number() const { return m_number; }
    // Whether the current line lies within the text's count, and its bytes.
    bool exists() const { return m_start != std::string_view::npos; }
    size_t start() const { return m_start; }
    size_t end() const { return m_end; }
    std::string_view line() const {
        return exists() ? std::string_view(m_text.data() + m_start, m_end - m_start) : std::string_view();
    }
    // The last counted line has no break after it; past it every line is empty.
    bool isLast() const { return exists() && m_last; }
    bool pastLast() const { return m_number >= 1 && !exists(); }

    void advance() {
        ++m_number;
        if (exists() && !m_last)
            seek(m_end + 2); // the usual case: the line after a break
        else
            seek(m_number == 1 ? 0 : std::string_view::npos);
    }

private:
    void seek(size_t start) {
        m_start = start;
        if (start == std::string_view::npos)
            return;
        const size_t brk = findLineBreak(m_text, start);
        m_last = brk == std::string_view::npos;
        m_end = m_last ? m_text.size() : brk;
    }

    std::string_view m_text;
    int32_t m_number = 0;
    size_t m_start = std::string_view::npos; // npos when the line does not exist
    size_t m_end = 0;                        // where the line's bytes end: its CR LF or the text's end
    bool m_last = false;
};

// A lone LF (as Linux editors and the clipboard write) becomes CR LF.
std::string lfToCrlf(std::string_view text);
// The text a text box holds: everything before the first NUL byte.
inline std::string_view untilNul(std::string_view s) { return s.substr(0, s.find('\0')); }

// Store into a fixed-width field: cut to w bytes or pad with blanks.
std::string fixedWidth(std::string_view s, size_t width);
// s without its trailing half-width blanks: a fixed-width field's text as
// typed. 0x20 is never a trail byte, so the cut cannot split a character.
inline std::string_view trimTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Number reading: leading blanks skipped, decimal (sign, digits, point) or
// &H / &O; ends at the first character that cannot continue it; else 0.
double readNumber(std::string_view s);
// Whole numbers: halves to the even neighbour, or halves away from zero.
double roundHalfEven(double v);
double roundHalfAway(double v);

// To-full-width conversion of every single-byte character; double-byte
// characters pass unchanged. Bytes without a full-width form become "■".
std::string toFullWidth(std::string_view s);

} // namespace penko
