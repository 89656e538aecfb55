#pragma once
// RIREKI read back: the records 裏印字 appends ("yy/mm/dd,name,prize,answer"
// and CR LF, nothing quoted), a multi-line work spanning the lines after its
// record's first, and every line that fits no record kept as it is. Reading
// only: PENKO still only appends to RIREKI.
#include <optional>
#include <string>
#include <string_view>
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
// next commas; the answer is the rest, commas included. A 0x1A end mark and
// what follows it are no line; a final CR LF ends the last line.
std::vector<HistoryRow> readHistory(std::string_view bytes);

// The records of one organiser and prize: how many, and the last one's date.
// Without a prize (nullopt) every record of the organiser counts.
struct PrintedCount {
    int count = 0;
    std::string lastDate; // "yy/mm/dd", empty when none
};
PrintedCount countPrinted(const std::vector<HistoryRow>& rows, std::string_view organiser,
                          std::optional<std::string_view> prize);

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
