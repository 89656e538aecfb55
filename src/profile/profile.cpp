#include "profile/profile.h"

#include "common/sjis.h"
#include "profile/profile_numbers.h"

namespace penko {

namespace {

// A line is at least a point tall, so more lines than a card has points
// (148 mm, 420 pt) could only push the print off the card.
constexpr int kMaxLineCount = kMaxFontPoints;

using Field = PROFILE_REC_T::Field;
using enum ProfileItemKind;

} // namespace

// clang-format off
#define PENKO_TEXT(name, width, label) Field{#name, width, &PROFILE_REC_T::name, Text, 0, 0, label, ""}
#define PENKO_SIZE(name, meaning) Field{#name, 4, &PROFILE_REC_T::name, FontSize, 1, kMaxFontPoints, #name, meaning}
#define PENKO_LINES(name, meaning) Field{#name, 4, &PROFILE_REC_T::name, LineCount, 0, kMaxLineCount, #name, meaning}
#define PENKO_SPACES(name, meaning) Field{#name, 4, &PROFILE_REC_T::name, Spacing, 0, kMaxSpacing, #name, meaning}
const std::array<Field, 24> PROFILE_REC_T::fields = {
    PENKO_TEXT(SENDER_NAME, 40, "氏名"),
    PENKO_TEXT(SENDER_ZIP, 12, "郵便番号"),
    PENKO_TEXT(SENDER_ADDR1, 32, "住所１"),
    PENKO_TEXT(SENDER_ADDR2, 32, "住所２"),
    PENKO_TEXT(SENDER_ADDR3, 32, "住所３"),
    PENKO_TEXT(SENDER_TEL, 24, "電話番号"),
    PENKO_TEXT(SENDER_SEX, 2, "性別"),
    PENKO_TEXT(SENDER_AGE, 4, "年齢"),
    PENKO_TEXT(SENDER_JOB, 20, "職業"),
    PENKO_TEXT(SENDER_NATION, 20, "国籍"),
    PENKO_SIZE(FONT_TOP, "表：郵便番号より上の余白の文字の大きさ（ポイント）"),
    PENKO_SIZE(FONT_ZIP, "表：郵便番号の文字の大きさ（ポイント）"),
    PENKO_SIZE(FONT_ADDR, "表の住所・宛名と、裏の全行の文字の大きさ（ポイント）"),
    PENKO_LINES(LINES_TOP, "表：郵便番号より上の余白（FONT_TOP で この値＋1 行）"),
    PENKO_LINES(LINES_GAP, "表：郵便番号と住所の間（FONT_ADDR で この値＋1 行）"),
    PENKO_SPACES(ADDR_INDENT, "表：住所・宛名の各行の前の空白（半角の数）"),
    PENKO_SPACES(ZIP_GAP2, "表：郵便番号 2 桁目の前の空白（半角の数）"),
    PENKO_SPACES(ZIP_GAP3, "表：郵便番号 3 桁目の前の空白（半角の数）"),
    PENKO_SPACES(ZIP_GAP4, "表：郵便番号 4 桁目の前の空白（半角の数）"),
    PENKO_SPACES(ZIP_GAP5, "表：郵便番号 5 桁目の前の空白（半角の数）"),
    PENKO_SPACES(ZIP_INDENT, "表：郵便番号 1 桁目の前の空白（字下げ、半角の数）"),
    PENKO_SPACES(ZIP_GAP6, "表：郵便番号 6 桁目の前の空白（半角の数）"),
    PENKO_SPACES(ZIP_GAP7, "表：郵便番号 7 桁目の前の空白（半角の数）"),
    Field{"RESERVED", 8, &PROFILE_REC_T::RESERVED, Reserved, 0, 0, "予備", "使われない項目です。そのまま残します"},
};
#undef PENKO_TEXT
#undef PENKO_SIZE
#undef PENKO_LINES
#undef PENKO_SPACES
// clang-format on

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

std::string PROFILE_REC_T::trimmed(ProfileField f) const { return std::string(trimTrailingBlanks((*this)[f])); }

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
            item.assign(trimTrailingBlanks(m_s.substr(start, m_i - start)));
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
