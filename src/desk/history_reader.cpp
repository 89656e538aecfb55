/*
 * Indexes the history's bytes without copying its fields, then answers from that index. The
 * constructor makes one pass that cuts the bytes into rows of offsets and a second that tallies
 * records by organiser and by organiser with prize. The accessors slice m_bytes by those offsets,
 * so the views they return last only as long as the HistoryFile stays in place and unchanged. The
 * free functions work on HistoryRow copies instead, which own their text, and turn them into CSV.
 */
#include "desk/history_reader.h"

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/sjis.h"

namespace penko {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only the shape is tested, not the calendar: "99/99/99," begins a record too.
bool startsRecord(std::string_view line) {
    if (line.size() < 9)
        return false;
    for (size_t i : {0, 1, 3, 4, 6, 7})
        if (!isDigit(line[i]))
            return false;
    return line[2] == '/' && line[5] == '/' && line[8] == ',';
}

} // namespace

HistoryFile::HistoryFile(std::string bytes) : m_bytes(std::move(bytes)) {
    std::string_view text(m_bytes);
    const size_t mark = text.find('\x1a');
    if (mark != std::string_view::npos)
        text = text.substr(0, mark);
    // Keeps each offset below kNoRecord, so that it fits in 32 bits and no real orgEnd can be
    // mistaken for the mark.
    if (text.size() >= kNoRecord)
        text = text.substr(0, kNoRecord - 1); // beyond what load accepts
    bool open = false;                        // the last row is a record that later lines may continue
    for (size_t start = 0; start < text.size();) {
        const FileLine l = nextFileLine(text, start);
        start = l.next;
        const std::string_view line = text.substr(l.begin, l.end - l.begin);
        const auto at = [](size_t offset) { return static_cast<uint32_t>(offset); };
        if (startsRecord(line)) {
            // For "26/03/31,ABC,Car,42" at offset 0 the commas are at 12 and 16, giving orgEnd 12,
            // prizeEnd 16, answerBegin 17 and end 19. A missing comma puts the remaining places at
            // the line's end, which leaves those fields empty.
            const size_t c1 = line.find(',', 9);
            const size_t c2 = c1 == std::string_view::npos ? std::string_view::npos : line.find(',', c1 + 1);
            Row r;
            r.begin = at(l.begin);
            r.orgEnd = at(c1 == std::string_view::npos ? l.end : l.begin + c1);
            r.prizeEnd = at(c2 == std::string_view::npos ? l.end : l.begin + c2);
            r.answerBegin = at(c2 == std::string_view::npos ? l.end : l.begin + c2 + 1);
            r.end = at(l.end);
            m_rows.push_back(r);
            open = true;
        } else if (open) {
            // Only the end moves, so commas in later lines stay part of the answer. As open is not
            // reset, rows that are no record can stand only before the first record.
            m_rows.back().end = at(l.end);
        } else {
            m_rows.push_back({at(l.begin), kNoRecord, 0, 0, at(l.end)});
        }
    }
    m_rows.shrink_to_fit();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!isRecord(i))
            continue;
        const std::string_view org = organiser(i), pr = prize(i);
        auto count = [&](auto& map, std::string_view key) {
            // Looks up by view first, so a string is made only for a new key.
            auto it = map.find(key);
            if (it == map.end())
                it = map.emplace(std::string(key), PrintedCount{}).first;
            ++it->second.count;
            // Overwritten each time: the date kept is that of the last record in file order, not
            // the latest by calendar.
            it->second.lastDate.assign(date(i));
        };
        count(m_byOrganiser, org);
        std::string key;
        key.reserve(org.size() + 1 + pr.size());
        // The NUL keeps "AB" with "C" apart from "A" with "BC"; countPrinted must build its key
        // the same way.
        key.append(org).append(1, '\0').append(pr);
        count(m_byPrize, key);
    }
}

HistoryFile HistoryFile::load(const std::filesystem::path& path) {
    try {
        return HistoryFile(readFileAtMost(path, kMaxHistoryBytes));
    } catch (const Error& e) {
        // Other errors go on to the caller, so a file that could not be read is not taken for an
        // empty history.
        if (e.code() == ErrFileNotFound)
            return {};
        throw;
    }
}

std::string_view HistoryFile::date(size_t i) const { return std::string_view(m_bytes).substr(m_rows[i].begin, 8); }

// For records only: in other rows orgEnd is kNoRecord, which is no offset. The 9 skips the date
// and its comma.
std::string_view HistoryFile::organiser(size_t i) const {
    const Row& r = m_rows[i];
    return std::string_view(m_bytes).substr(r.begin + 9, r.orgEnd - r.begin - 9);
}

std::string_view HistoryFile::prize(size_t i) const {
    const Row& r = m_rows[i];
    // Equal when no comma follows the organiser; the unsigned length below would then wrap round
    // to a huge value.
    if (r.prizeEnd <= r.orgEnd)
        return {};
    return std::string_view(m_bytes).substr(r.orgEnd + 1, r.prizeEnd - r.orgEnd - 1);
}

std::string HistoryFile::answer(size_t i) const {
    const Row& r = m_rows[i];
    // Cut at the record's end so that reading lines cannot run into the next record, while offsets
    // still count from the start of m_bytes.
    const std::string_view text = std::string_view(m_bytes).substr(0, r.end);
    std::string out;
    for (size_t at = r.answerBegin;;) {
        const FileLine l = nextFileLine(text, at);
        out.append(text.substr(l.begin, l.end - l.begin));
        // The record's end excludes its last line break, so the loop stops without adding a CR LF
        // after the last line.
        if (l.end >= r.end)
            return out;
        out += "\r\n";
        at = l.next;
    }
}

std::string_view HistoryFile::answerFirstLine(size_t i) const {
    const Row& r = m_rows[i];
    const std::string_view text = std::string_view(m_bytes).substr(0, r.end);
    const FileLine l = nextFileLine(text, r.answerBegin);
    return text.substr(l.begin, l.end - l.begin);
}

std::string_view HistoryFile::line(size_t i) const {
    const Row& r = m_rows[i];
    return std::string_view(m_bytes).substr(r.begin, r.end - r.begin);
}

HistoryRow HistoryFile::row(size_t i) const {
    HistoryRow r;
    if (!isRecord(i)) {
        r.line = std::string(line(i));
        return r;
    }
    r.record = true;
    r.date = std::string(date(i));
    r.organiser = std::string(organiser(i));
    r.prize = std::string(prize(i));
    r.answer = answer(i);
    return r;
}

// An empty prize is not the same as nullopt: it counts only the records whose prize is empty.
PrintedCount HistoryFile::countPrinted(std::string_view organiser, std::optional<std::string_view> prize) const {
    if (!prize) {
        const auto it = m_byOrganiser.find(organiser);
        return it == m_byOrganiser.end() ? PrintedCount{} : it->second;
    }
    std::string key(organiser);
    key.append(1, '\0').append(*prize);
    const auto it = m_byPrize.find(key);
    return it == m_byPrize.end() ? PrintedCount{} : it->second;
}

std::vector<std::pair<std::string, int>> HistoryFile::organiserCounts() const {
    std::vector<std::pair<std::string, int>> out;
    out.reserve(m_byOrganiser.size());
    for (const auto& [name, c] : m_byOrganiser)
        out.emplace_back(name, c.count);
    return out;
}

std::vector<HistoryRow> readHistory(std::string_view bytes) {
    const HistoryFile file{std::string(bytes)};
    std::vector<HistoryRow> rows;
    rows.reserve(file.size());
    for (size_t i = 0; i < file.size(); ++i)
        rows.push_back(file.row(i));
    return rows;
}

// Gives the same result as the HistoryFile method, but walks all the rows on each call.
PrintedCount countPrinted(const std::vector<HistoryRow>& rows, std::string_view organiser,
                          std::optional<std::string_view> prize) {
    PrintedCount c;
    for (const HistoryRow& r : rows)
        if (r.record && r.organiser == organiser && (!prize || r.prize == *prize)) {
            ++c.count;
            c.lastDate = r.date;
        }
    return c;
}

// A field such as a"b becomes "a""b", while one without special characters is returned unchanged.
std::string csvField(std::string_view s) {
    if (s.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

} // namespace penko

namespace penko {

std::string historyCsv(const std::vector<const HistoryRow*>& rows) {
    std::string out = "\xEF\xBB\xBF" + csvField("日付") + "," + csvField("応募先") + "," + csvField("賞品") + "," +
                      csvField("答え") + "\r\n";
    // The pointers are followed unchecked, so none may be null. The date goes out unconverted,
    // being ASCII digits and slashes in a row read from the history.
    for (const HistoryRow* r : rows) {
        if (r->record)
            out += csvField(r->date) + "," + csvField(codec::toUtf8(r->organiser)) + "," +
                   csvField(codec::toUtf8(r->prize)) + "," + csvField(codec::toUtf8(r->answer)) + "\r\n";
        else
            out += "," + csvField(codec::toUtf8(r->line)) + ",,\r\n";
    }
    return out;
}

} // namespace penko
