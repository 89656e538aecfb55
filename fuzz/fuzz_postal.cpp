// The postal dictionary's readers on random text: the SKK lines, KEN_ALL.CSV
// (split rows, quotes) and JIGYOSYO.CSV, each against a plain reference
// written here from the formats alone: the same rows, the same lines named.
// The rows then build an index that is asked about random addresses.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "postal/postal_index.h"
#include "postal/postal_readers.h"
#include "postal/postal_text.h"

namespace {

using namespace penko::postal;

// Splits at '\n' only and keeps blank lines in the result, so index + 1 is the line number the
// references report. A lone '\r' inside a line stays as text.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // A text ending in '\n' gets no extra line: "a\n" gives one line, "a\n\n" two, the second
    // empty.
    if (!cur.empty())
        lines.push_back(cur);
    // Runs after the split, so a last piece that is just "\r" still counts as a line, an empty
    // one.
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
    return lines;
}

bool sevenDigitField(const std::string& s) {
    if (s.size() != 7)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Returns the prefecture name that s begins with, or an empty string. Comparing prefix(x) with x
// therefore tests that a field is exactly a prefecture name, but an empty field passes that test
// too, so callers check for it separately.
std::string prefix(const std::string& s) {
    for (int i = 0; i < 47; ++i) {
        const std::string p(prefectureName(i));
        if (s.compare(0, p.size(), p) == 0)
            return p;
    }
    return {};
}

// Rows are "A" + code|prefecture|city|town for areas and "B" + code|name|address for businesses.
// The refused lines are numbered from 1. Both stay in input order, because the final comparison is
// by position.
struct Result {
    std::vector<std::string> rows;
    std::vector<size_t> lines;
};

// A line counts as a whole: its candidates are all checked before any row is added, so one bad
// candidate refuses the line and leaves no rows from it.
Result referenceSkk(const std::string& text) {
    Result r;
    const auto lines = linesOf(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& l = lines[n];
        if (l.empty() || l[0] == ';')
            continue;
        // Eleven bytes is the least that holds seven digits, a blank, the opening slash, one byte
        // of candidate and the closing slash. The size test comes first so that l[7] and l[8]
        // exist.
        bool ok = l.size() >= 11 && sevenDigitField(l.substr(0, 7)) && l[7] == ' ' && l[8] == '/' && l.back() == '/';
        std::vector<std::string> cands;
        if (ok) {
            // Drops the nine bytes up to the opening slash and the closing slash: a 31-byte line
            // leaves 21 bytes of body.
            std::string body = l.substr(9, l.size() - 10), cur;
            // The loop runs one step past the end so that the last candidate is pushed too. "a//b"
            // gives an empty middle candidate, which refuses the line below.
            for (size_t i = 0; i <= body.size(); ++i) {
                if (i == body.size() || body[i] == '/') {
                    cands.push_back(cur);
                    cur.clear();
                } else {
                    cur += body[i];
                }
            }
            for (const std::string& c : cands) {
                const size_t at = c.find(" @ ");
                const std::string place = at == std::string::npos ? c : c.substr(at + 3);
                const std::string p = prefix(place);
                // A candidate needs a known prefecture with something after it, and a " @ " must
                // have a name before it (at == 0 means it has none).
                if (c.empty() || p.empty() || place.size() == p.size() || at == 0)
                    ok = false;
            }
        }
        if (!ok) {
            r.lines.push_back(n + 1);
            continue;
        }
        for (const std::string& c : cands) {
            const size_t at = c.find(" @ ");
            // An area here has no border between city and town, so the city stays empty: "1000001
            // /東京都千代田区/" gives "A1000001|東京都||千代田区". A business address keeps its prefecture.
            if (at == std::string::npos)
                r.rows.push_back("A" + l.substr(0, 7) + "|" + prefix(c) + "||" + c.substr(prefix(c).size()));
            else
                r.rows.push_back("B" + l.substr(0, 7) + "|" + c.substr(0, at) + "|" + c.substr(at + 3));
        }
    }
    return r;
}

// CSV the long way: a quote opens and closes, two quotes inside are one.
bool referenceFields(const std::string& line, std::vector<std::string>& out) {
    // Starting with one empty field makes n separating commas give n + 1 fields, and an empty line
    // one field.
    out.assign(1, "");
    bool quoted = false, wasQuoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The pair is taken in one step; without skipping the second quote it would be read
            // again as a closing one. "a,""b" in quotes gives a,"b.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                out.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                out.back() += c;
            }
        } else if (c == ',') {
            out.emplace_back();
            wasQuoted = false;
        } else if (c == '"' && out.back().empty() && !wasQuoted) {
            // A quote opens only at the start of a field; later ones are plain text, so a"b" keeps
            // both its quotes.
            quoted = wasQuoted = true;
        } else {
            out.back() += c;
        }
    }
    // A quote still open at the end of the line makes the row unusable. Callers split into lines
    // first, so a quoted field can't run on to the next line.
    return !quoted;
}

std::string beforeBracket(const std::string& s) {
    const size_t p = s.find("（");
    return p == std::string::npos ? s : s.substr(0, p);
}

bool endsWith(const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// A town whose bracket isn't closed in its row goes on in the following rows of the same code.
// Only the first of them gives a row, with the town cut at the bracket.
Result referenceKenAll(const std::string& text) {
    Result r;
    const auto lines = linesOf(text);
    long open = -1; // the code whose bracket is still open
    for (size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].empty())
            continue;
        std::vector<std::string> f;
        // The field count is tested before any field is indexed. A refused line also ends an open
        // bracket, while a blank line leaves it open.
        if (!referenceFields(lines[n], f) || f.size() != 15 || !sevenDigitField(f[2]) || f[6].empty() ||
            prefix(f[6]) != f[6] || f[7].empty()) {
            r.lines.push_back(n + 1);
            open = -1;
            continue;
        }
        const long code = std::atol(f[2].c_str());
        // Continuation rows add nothing; the one holding the closing bracket is skipped as well,
        // and the next row starts afresh. A row with another code falls through, and the
        // assignment below replaces the open state.
        if (open == code) {
            if (f[8].find("）") != std::string::npos)
                open = -1;
            continue;
        }
        open = f[8].find("（") != std::string::npos && f[8].find("）") == std::string::npos ? code : -1;
        std::string town = beforeBracket(f[8]);
        // These texts stand for no particular town, so the row is kept with an empty one. The test
        // sees the text already cut at the bracket.
        if (town == "以下に掲載がない場合" || endsWith(town, "の次に番地がくる場合") || town == "一円" ||
            town == f[7] + "一円")
            town.clear();
        r.rows.push_back("A" + f[2] + "|" + f[6] + "|" + f[7] + "|" + town);
    }
    return r;
}

// No state passes between lines here, unlike KEN_ALL. The address is the prefecture and the three
// fields after it, joined without separators.
Result referenceJigyosyo(const std::string& text) {
    Result r;
    const auto lines = linesOf(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].empty())
            continue;
        std::vector<std::string> f;
        if (!referenceFields(lines[n], f) || f.size() != 13 || !sevenDigitField(f[7]) || f[2].empty() || f[3].empty() ||
            prefix(f[3]) != f[3]) {
            r.lines.push_back(n + 1);
            continue;
        }
        r.rows.push_back("B" + f[7] + "|" + f[2] + "|" + f[3] + f[4] + f[5] + f[6]);
    }
    return r;
}

// Restores the leading zeros a number loses, 600000 becoming "0600000", so that rows match the
// references, which copy the digits from the text.
std::string codeText7(uint32_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%07u", code);
    return buf;
}

// Pieces that make the formats' interesting cases likely.
std::string piece(FuzzedDataProvider& in) {
    static const char* const pieces[] = {"1000001",
                                         " /",
                                         "/",
                                         " @ ",
                                         "東京都",
                                         "千代田区",
                                         "千代田",
                                         "京都府",
                                         "京都市中京区",
                                         "通",
                                         "下る",
                                         "\n",
                                         "\r\n",
                                         ",",
                                         "\"",
                                         "\"\"",
                                         "（",
                                         "）",
                                         "以下に掲載がない場合",
                                         "一円",
                                         "郡",
                                         "町",
                                         "十",
                                         "２",
                                         ";;",
                                         "北海道",
                                         "札幌市北区",
                                         "北十条西",
                                         "－",
                                         "ヶ",
                                         "大字",
                                         "0,0,0,0,0,0",
                                         "の次に番地がくる場合"};
    if (in.ConsumeBool())
        return pieces[in.ConsumeIntegralInRange<size_t>(0, std::size(pieces) - 1)];
    return in.ConsumeRandomLengthString(12);
}

// Pieces go in unescaped and may hold commas, quotes or line ends, so the row read can have more
// or fewer fields than columns. The fixed code makes neighbouring rows share one, which
// continuation rows need.
std::string csvRow(FuzzedDataProvider& in, int columns, int codeColumn) {
    std::string row;
    for (int c = 0; c < columns; ++c) {
        if (c)
            row += ",";
        std::string v = c == codeColumn && in.ConsumeBool() ? "1000001" : piece(in);
        if (in.ConsumeBool())
            row += "\"" + v + "\"";
        else
            row += v;
    }
    return row + (in.ConsumeBool() ? "\r\n" : "\n");
}

void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s differs on:", what);
    // Unsigned, so that bytes from 0x80 up print as two digits and not as a sign-extended int.
    for (unsigned char c : text)
        std::fprintf(stderr, " %02x", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int kind = in.ConsumeIntegralInRange<int>(0, 3);
    std::string text;
    const int parts = in.ConsumeIntegralInRange<int>(0, 40);
    for (int i = 0; i < parts; ++i) {
        if (kind == 1 && in.ConsumeBool())
            text += csvRow(in, in.ConsumeBool() ? 15 : in.ConsumeIntegralInRange<int>(0, 16), 2);
        else if (kind == 2 && in.ConsumeBool())
            text += csvRow(in, in.ConsumeBool() ? 13 : in.ConsumeIntegralInRange<int>(0, 14), 7);
        else
            text += piece(in);
    }

    Result got;
    std::vector<Problem> problems;
    Index index;
    // Each sink both records the row as text and feeds the index, so the index asked later holds
    // just the rows that were compared.
    AreaSink areas = [&](const AreaRow& r) {
        got.rows.push_back("A" + codeText7(r.code) + "|" + std::string(r.pref) + "|" + std::string(r.city) + "|" +
                           std::string(r.town));
        index.addArea(r);
    };
    BusinessSink businesses = [&](const BusinessRow& r) {
        got.rows.push_back("B" + codeText7(r.code) + "|" + std::string(r.name) + "|" + std::string(r.address));
        index.addBusiness(r);
    };
    Result want;
    switch (kind) {
    case 0:
        readSkk(text, "f", areas, businesses, problems);
        want = referenceSkk(text);
        break;
    case 1:
        readKenAll(text, "f", areas, problems);
        want = referenceKenAll(text);
        break;
    case 2:
        readJigyosyo(text, "f", businesses, problems);
        want = referenceJigyosyo(text);
        break;
    default: {
        // Raw bytes through the decoder: every line it keeps is whole UTF-8.
        static const char* const encodings[] = {"EUC-JISX0213", "CP932", "UTF-8"};
        // The encoding follows from the text's length, so the same input always takes the same
        // path: 7 bytes give 7 % 3 = 1, CP932.
        const std::string utf8 = decodeLines(text, encodings[text.size() % 3], "f", problems);
        std::vector<Problem> again;
        // Decoding the result again as UTF-8 must change nothing and report nothing.
        if (decodeLines(utf8, "UTF-8", "f", again) != utf8 || !again.empty())
            fail("decodeLines", text);
        for (const Problem& p : problems)
            if (p.line == 0 || p.line > linesOf(text).size() + 1)
                fail("decodeLines' line", text);
        return 0;
    }
    }
    // Only line numbers and their order are compared, not the wording of the problems.
    for (const Problem& p : problems)
        got.lines.push_back(p.line);
    if (got.rows != want.rows)
        fail("rows", text);
    if (got.lines != want.lines)
        fail("problem lines", text);

    // What was read builds an index that answers without fault.
    index.finish();
    const std::string address = piece(in) + piece(in) + piece(in);
    const AddressText prepared = prepareAddress({address, piece(in)});
    // The answers are dropped: these calls only have to return. 1000001 is also among the pieces,
    // so it is often in the index.
    for (uint32_t code : {1000001u, 4980000u, in.ConsumeIntegralInRange<uint32_t>(0, 9999999)}) {
        (void)index.fits(code, prepared);
        (void)index.places(code);
        (void)index.isBusinessOf(code, address);
    }
    for (const Place& p : index.areasForAddress(address))
        if (!index.hasCode(p.code))
            fail("areasForAddress", address);

    // Through the cache's bytes and back, the same answers; damaged bytes
    // give no index or one that answers without fault.
    std::string bytes = index.serialise();
    const auto back = Index::deserialise(bytes);
    // The null test must stay first, since the other operands dereference back.
    if (!back || back->codeCount() != index.codeCount() ||
        back->areasForAddress(address) != index.areasForAddress(address) ||
        back->places(1000001) != index.places(1000001))
        fail("deserialise", text);
    // With no bytes, size() - 1 would wrap around.
    if (!bytes.empty()) {
        const size_t at = in.ConsumeIntegralInRange<size_t>(0, bytes.size() - 1);
        // The mask is never 0, so the byte always changes. If the cut follows, it removes that
        // byte too and leaves an intact but shortened head.
        bytes[at] = static_cast<char>(bytes[at] ^ in.ConsumeIntegralInRange<int>(1, 255));
        if (in.ConsumeBool())
            bytes.resize(at);
        if (const auto damaged = Index::deserialise(bytes)) {
            (void)damaged->fits(1000001, prepared);
            (void)damaged->areasForAddress(address);
            (void)damaged->places(in.ConsumeIntegralInRange<uint32_t>(0, 9999999));
        }
    }
    return 0;
}
