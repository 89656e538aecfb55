// RIREKI read back against a plain reading of its rules: the text up to a
// 0x1A end mark is cut where a line starting "NN/NN/NN," begins; each piece
// is one record (its first line's fields, the rest of the piece its
// answer's further lines), and what stands before the first is kept line by
// line. The export for a spreadsheet, parsed back as RFC 4180, gives the
// rows' texts again.
#include <cstdint>
#include <string>
#include <vector>

#include "common/codec.h"
#include "desk/history_reader.h"
#include "fuzz_support.h"

namespace {

using penko::HistoryRow;

bool recordStart(const std::string& s, size_t p) {
    static const char shape[] = "dd/dd/dd,";
    if (p + 9 > s.size())
        return false;
    for (size_t k = 0; k < 9; ++k)
        if (shape[k] == 'd' ? !(s[p + k] >= '0' && s[p + k] <= '9') : s[p + k] != shape[k])
            return false;
    return true;
}

std::vector<HistoryRow> reference(std::string text) {
    if (size_t mark = text.find('\x1a'); mark != std::string::npos)
        text.resize(mark);
    // Where each line starts; a final CR LF ends the last line.
    std::vector<size_t> lineStarts;
    for (size_t p = 0; p < text.size();) {
        lineStarts.push_back(p);
        const size_t brk = text.find("\r\n", p);
        p = brk == std::string::npos ? text.size() : brk + 2;
    }
    std::vector<size_t> records;
    for (size_t p : lineStarts)
        if (recordStart(text, p))
            records.push_back(p);
    std::vector<HistoryRow> rows;
    const size_t firstRecord = records.empty() ? text.size() : records[0];
    for (size_t p : lineStarts) {
        if (p >= firstRecord)
            break;
        const size_t brk = text.find("\r\n", p);
        HistoryRow r;
        r.line = text.substr(p, (brk == std::string::npos ? text.size() : brk) - p);
        rows.push_back(r);
    }
    for (size_t k = 0; k < records.size(); ++k) {
        const size_t end = k + 1 < records.size() ? records[k + 1] - 2 : text.size();
        std::string piece = text.substr(records[k], end - records[k]);
        if (k + 1 == records.size() && piece.size() >= 2 && piece.compare(piece.size() - 2, 2, "\r\n") == 0)
            piece.resize(piece.size() - 2);
        HistoryRow r;
        r.record = true;
        r.date = piece.substr(0, 8);
        // The fields end at the first two commas of the first line; the
        // answer is everything after them, later lines included.
        const size_t firstBreak = piece.find("\r\n");
        const std::string head = piece.substr(9, firstBreak == std::string::npos ? std::string::npos : firstBreak - 9);
        const size_t c1 = head.find(',');
        const size_t c2 = c1 == std::string::npos ? std::string::npos : head.find(',', c1 + 1);
        r.organiser = head.substr(0, c1);
        if (c1 != std::string::npos)
            r.prize = head.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
        const std::string rest = firstBreak == std::string::npos ? std::string() : piece.substr(firstBreak);
        if (c2 != std::string::npos)
            r.answer = head.substr(c2 + 1) + rest;
        else
            r.answer = rest;
        rows.push_back(r);
    }
    return rows;
}

// RFC 4180 read back: quoted fields with doubled quotes, CR LF between records.
std::vector<std::vector<std::string>> parseCsv(const std::string& csv) {
    std::vector<std::vector<std::string>> out(1);
    std::string field;
    bool quoted = false, wasQuoted = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            out.back().push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            out.back().push_back(field);
            field.clear();
            wasQuoted = false;
            out.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    FUZZ_EXPECT(!quoted);
    FUZZ_EXPECT(field.empty() && out.back().empty());
    out.pop_back();
    return out;
}

const std::vector<std::string>& pieces() {
    static const std::vector<std::string> p = {"26/04/01,", "12/31/99,", "2x/01/01,", "26/04/0", ",", "\r\n",
                                               "\r",        "\n",        "\x1a",      "\"",      "a", "\x81\x40",
                                               "\x82",      "0",         "/",         " "};
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text =
        penko::fuzz::inputText(std::string_view(reinterpret_cast<const char*>(data), size), pieces());
    const std::vector<HistoryRow> rows = penko::readHistory(text);
    FUZZ_EXPECT(rows == reference(text));

    std::vector<const HistoryRow*> shown;
    for (const HistoryRow& r : rows)
        shown.push_back(&r);
    const std::string csv = penko::historyCsv(shown);
    FUZZ_EXPECT(csv.rfind("\xEF\xBB\xBF", 0) == 0);
    const auto back = parseCsv(csv.substr(3));
    FUZZ_EXPECT(back.size() == rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const HistoryRow& r = rows[i];
        const std::vector<std::string> want =
            r.record ? std::vector<std::string>{r.date, penko::codec::toUtf8(r.organiser),
                                                penko::codec::toUtf8(r.prize), penko::codec::toUtf8(r.answer)}
                     : std::vector<std::string>{"", penko::codec::toUtf8(r.line), "", ""};
        FUZZ_EXPECT(back[i + 1] == want);
    }
    return 0;
}
