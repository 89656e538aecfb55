#include "profile/profile.h"

#include "common/sjis.h"

namespace penko {

// clang-format off
#define PENKO_FIELD(name, width) PROFILE_REC_T::Field{#name, width, &PROFILE_REC_T::name}
// clang-format on
const std::array<PROFILE_REC_T::Field, 24> PROFILE_REC_T::fields = {
    PENKO_FIELD(SENDER_NAME, 40),   PENKO_FIELD(SENDER_ZIP, 12),   PENKO_FIELD(SENDER_ADDR1, 32),
    PENKO_FIELD(SENDER_ADDR2, 32),  PENKO_FIELD(SENDER_ADDR3, 32), PENKO_FIELD(SENDER_TEL, 24),
    PENKO_FIELD(SENDER_SEX, 2),     PENKO_FIELD(SENDER_AGE, 4),    PENKO_FIELD(SENDER_JOB, 20),
    PENKO_FIELD(SENDER_NATION, 20), PENKO_FIELD(FONT_TOP, 4),      PENKO_FIELD(FONT_ZIP, 4),
    PENKO_FIELD(FONT_ADDR, 4),      PENKO_FIELD(LINES_TOP, 4),     PENKO_FIELD(LINES_GAP, 4),
    PENKO_FIELD(ADDR_INDENT, 4),    PENKO_FIELD(ZIP_GAP2, 4),      PENKO_FIELD(ZIP_GAP3, 4),
    PENKO_FIELD(ZIP_GAP4, 4),       PENKO_FIELD(ZIP_GAP5, 4),      PENKO_FIELD(ZIP_INDENT, 4),
    PENKO_FIELD(ZIP_GAP6, 4),       PENKO_FIELD(ZIP_GAP7, 4),      PENKO_FIELD(RESERVED, 8),
};
#undef PENKO_FIELD

PROFILE_REC_T::PROFILE_REC_T() {
    for (const auto& f : fields)
        this->*f.member = std::string(f.width, ' ');
}

std::string PROFILE_REC_T::bytes() const {
    std::string out;
    out.reserve(kRecordBytes);
    for (const auto& f : fields)
        out += this->*f.member;
    return out;
}

namespace {

// Sequential input of text items, as the classic Input # statement reads them.
class ItemReader {
public:
    explicit ItemReader(std::string_view s) : m_s(s) {}

    bool atEnd() const { return m_i >= m_s.size(); }

    // Reads one item; false when the content is used up before it starts.
    bool next(std::string& item) {
        item.clear();
        if (atEnd())
            return false;
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == '"') {
            size_t close = m_s.find('"', m_i + 1);
            size_t end = close == std::string_view::npos ? m_s.size() : close;
            item.assign(m_s.substr(m_i + 1, end - m_i - 1));
            m_i = close == std::string_view::npos ? m_s.size() : close + 1;
            // Whatever stands between the closing quote and the next separator
            // is passed over, so it cannot shift the later items.
            while (m_i < m_s.size() && !isSeparator(m_s[m_i]))
                ++m_i;
        } else {
            size_t start = m_i;
            while (m_i < m_s.size() && !isSeparator(m_s[m_i]))
                ++m_i;
            std::string_view v = m_s.substr(start, m_i - start);
            while (!v.empty() && v.back() == ' ')
                v.remove_suffix(1);
            item.assign(v);
        }
        consumeSeparator();
        return true;
    }

private:
    static bool isSeparator(char c) { return c == ',' || c == ':' || c == '\r' || c == '\n'; }
    void skipBlanks() {
        while (m_i < m_s.size() && m_s[m_i] == ' ')
            ++m_i;
    }
    void consumeSeparator() {
        skipBlanks();
        if (m_i >= m_s.size())
            return;
        if (m_s[m_i] == ',' || m_s[m_i] == ':') {
            // The next item starts right after it; at a line's end that
            // item is empty and runs up to the line end.
            ++m_i;
            return;
        }
        if (m_s[m_i] == '\r')
            ++m_i;
        if (m_i < m_s.size() && m_s[m_i] == '\n')
            ++m_i;
    }

    std::string_view m_s;
    size_t m_i = 0;
};

} // namespace

PROFILE_REC_T readProfileItems(std::string_view content, size_t& itemsRead) {
    PROFILE_REC_T rec;
    ItemReader reader(content);
    std::string item;
    itemsRead = 0;
    for (const auto& f : PROFILE_REC_T::fields) {
        if (!reader.next(item))
            break;
        rec.*f.member = fixedWidth(item, f.width);
        ++itemsRead;
    }
    return rec;
}

} // namespace penko
