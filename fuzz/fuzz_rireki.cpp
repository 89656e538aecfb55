// RIREKI read back against a plain reading of its rules: the text up to a
// 0x1A end mark is cut into lines at CR LF, LF or a lone CR, and where a
// line starting "NN/NN/NN," begins; each piece is one record (its first
// line's fields, the later lines its answer's, joined by CR LF), and what
// stands before the first is kept line by line. The counts per organiser
// and prize match a count over those rows. The export for a spreadsheet, parsed back as RFC 4180, gives the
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
    // The lines, each ended by CR LF, LF or CR; a final end ends the last.
    std::vector<std::string> lines;
    std::string cur;
    bool open = false;
    for (size_t p = 0; p < text.size(); ++p) {
        const char c = text[p];
        open = true;
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            open = false;
            if (c == '\r' && p + 1 < text.size() && text[p + 1] == '\n')
                ++p;
        } else {
            cur += c;
        }
    }
    if (open)
        lines.push_back(cur);
    std::vector<HistoryRow> rows;
    bool inRecord = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        if (recordStart(line, 0)) {
            HistoryRow r;
            r.record = true;
            r.date = line.substr(0, 8);
            // The fields end at the first two commas; the answer is the
            // rest of the line, and the later lines joined by CR LF.
            const std::string head = line.substr(9);
            const size_t c1 = head.find(',');
            const size_t c2 = c1 == std::string::npos ? std::string::npos : head.find(',', c1 + 1);
            r.organiser = head.substr(0, c1);
            if (c1 != std::string::npos)
                r.prize = head.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
            if (c2 != std::string::npos)
                r.answer = head.substr(c2 + 1);
            rows.push_back(r);
            inRecord = true;
        } else if (inRecord) {
            rows.back().answer += "\r\n" + line;
        } else {
            HistoryRow r;
            r.line = line;
            rows.push_back(r);
        }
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
    const penko::HistoryFile file(text);
    for (const HistoryRow& r : rows)
        if (r.record) {
            FUZZ_EXPECT(file.countPrinted(r.organiser, r.prize).count ==
                        penko::countPrinted(rows, r.organiser, r.prize).count);
            FUZZ_EXPECT(file.countPrinted(r.organiser, std::nullopt).lastDate ==
                        penko::countPrinted(rows, r.organiser, std::nullopt).lastDate);
        }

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
