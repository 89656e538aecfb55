#include "desk/history_reader.h"

#include "common/codec.h"

namespace penko {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsRecord(std::string_view line) {
    if (line.size() < 9)
        return false;
    for (size_t i : {0, 1, 3, 4, 6, 7})
        if (!isDigit(line[i]))
            return false;
    return line[2] == '/' && line[5] == '/' && line[8] == ',';
}

} // namespace

std::vector<HistoryRow> readHistory(std::string_view bytes) {
    const size_t mark = bytes.find('\x1a');
    if (mark != std::string_view::npos)
        bytes = bytes.substr(0, mark);
    std::vector<HistoryRow> rows;
    bool open = false; // the last row is a record that later lines may continue
    size_t start = 0;
    while (start < bytes.size()) {
        size_t brk = bytes.find("\r\n", start);
        const size_t end = brk == std::string_view::npos ? bytes.size() : brk;
        const std::string_view line = bytes.substr(start, end - start);
        start = brk == std::string_view::npos ? bytes.size() : brk + 2;
        if (startsRecord(line)) {
            HistoryRow r;
            r.record = true;
            r.date = std::string(line.substr(0, 8));
            std::string_view rest = line.substr(9);
            const size_t c1 = rest.find(',');
            r.organiser = std::string(rest.substr(0, c1));
            if (c1 != std::string_view::npos) {
                rest = rest.substr(c1 + 1);
                const size_t c2 = rest.find(',');
                r.prize = std::string(rest.substr(0, c2));
                if (c2 != std::string_view::npos)
                    r.answer = std::string(rest.substr(c2 + 1));
            }
            rows.push_back(std::move(r));
            open = true;
        } else if (open) {
            rows.back().answer += "\r\n";
            rows.back().answer += line;
        } else {
            HistoryRow r;
            r.line = std::string(line);
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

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
