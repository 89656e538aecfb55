#pragma once
// RIREKI read back: the records 裏印字 appends ("yy/mm/dd,name,prize,answer"
// and CR LF, nothing quoted), a multi-line work spanning the lines after its
// record's first, and every line that fits no record kept as it is. Reading
// only: PENKO still only appends to RIREKI.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace penko {

struct HistoryRow {
    bool record = false; // false: a line that fits no record, in `line`
    std::string date;    // "yy/mm/dd"
    std::string organiser, prize;
    std::string answer; // its lines joined by CR LF
    std::string line;   // the line as it stands, for a row that is no record
    bool operator==(const HistoryRow&) const = default;
};

// A record begins at a line starting "NN/NN/NN," (N a digit); the lines up to
// the next such line belong to it. The organiser and the prize end at the
// next commas; the answer is the rest, commas included. Lines end at CR LF,
// LF or a lone CR, as the appender sees them. A 0x1A end mark and what
// follows it are no line; a final line end ends the last line.
std::vector<HistoryRow> readHistory(std::string_view bytes);

// The records of one organiser and prize: how many, and the last one's date.
// Without a prize (nullopt) every record of the organiser counts.
struct PrintedCount {
    int count = 0;
    std::string lastDate; // "yy/mm/dd", empty when none
};
PrintedCount countPrinted(const std::vector<HistoryRow>& rows, std::string_view organiser,
                          std::optional<std::string_view> prize);

// The largest RIREKI read back; a longer one is refused by its size.
inline constexpr std::uintmax_t kMaxHistoryBytes = std::uintmax_t(2) << 30;

// RIREKI as read, for a million records in little memory: the file's bytes
// once, and where each row's fields lie in them. Fields are read out when
// asked for. The counts per organiser (and prize) are taken as it is read.
class HistoryFile {
public:
    HistoryFile() = default;
    explicit HistoryFile(std::string bytes);
    // The file at path; empty when it is missing. A file over
    // kMaxHistoryBytes is refused unread. Throws Error.
    static HistoryFile load(const std::filesystem::path& path);

    size_t size() const { return m_rows.size(); }
    bool isRecord(size_t i) const { return m_rows[i].orgEnd != kNoRecord; }
    std::string_view date(size_t i) const;
    std::string_view organiser(size_t i) const;
    std::string_view prize(size_t i) const;
    // Its lines joined by CR LF, and the first of them alone.
    std::string answer(size_t i) const;
    std::string_view answerFirstLine(size_t i) const;
    // The line as it stands, for a row that is no record.
    std::string_view line(size_t i) const;
    HistoryRow row(size_t i) const;

    PrintedCount countPrinted(std::string_view organiser, std::optional<std::string_view> prize) const;
    // Each organiser with its number of records, in no particular order.
    std::vector<std::pair<std::string, int>> organiserCounts() const;
    // The bytes held: the file's and the rows' places.
    size_t bytes() const { return m_bytes.capacity() + m_rows.capacity() * sizeof(Row); }

private:
    static constexpr uint32_t kNoRecord = UINT32_MAX;
    // Offsets into m_bytes (a RIREKI is at most 2 GiB): a record's date
    // starts at begin, its organiser runs to orgEnd, its prize to prizeEnd,
    // its answer from answerBegin to end; a line that is no record from
    // begin to end, with orgEnd kNoRecord.
    struct Row {
        uint32_t begin, orgEnd, prizeEnd, answerBegin, end;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::string m_bytes;
    std::vector<Row> m_rows;
    std::unordered_map<std::string, PrintedCount, Hash, std::equal_to<>> m_byOrganiser, m_byPrize;
};

// One field for a spreadsheet, RFC 4180: quoted when it holds a comma, a
// quote or a line break, each quote doubled.
std::string csvField(std::string_view utf8);

} // namespace penko

namespace penko {

// The rows for a spreadsheet: UTF-8 with a byte-order mark, a header line,
// then one line per row (a line that fits no record in the organiser's
// column), each field quoted as RFC 4180 asks, lines ended by CR LF.
std::string historyCsv(const std::vector<const HistoryRow*>& rows);

} // namespace penko
