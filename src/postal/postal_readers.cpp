/*
 * Turns the bytes of the dictionary's source files into rows, handed one at a time to the sinks a
 * caller passes in. A packed file goes through unzipEntry first, then decodeLines makes UTF-8 of
 * the bytes, then the reader for the format takes that text. The readers walk it with forEachLine,
 * check a line before they give anything from it, and add a Problem for one that fails. The views
 * in a row point into the text or into one line's own fields, so a sink must copy what it keeps.
 */
#include "postal/postal_readers.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iconv.h>

namespace penko::postal {

namespace {

// The lines of a text, without their CR LF or LF, each with its number.
template <typename F>
void forEachLine(std::string_view text, F&& f) {
    // Empty lines are counted and passed on too, so the numbers stay those of the text. A last
    // line without LF still comes through, and an LF at the very end starts no extra line: "a\nb"
    // and "a\nb\n" both give two.
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        f(line, ++number);
        start = next;
    }
}

bool allDigits(std::string_view s, size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes digits only, and at most seven of them, which the callers check first with allDigits.
// Leading zeros vanish: "0010010" becomes 10010.
uint32_t codeOf(std::string_view s) {
    uint32_t v = 0;
    for (char c : s)
        v = v * 10 + static_cast<uint32_t>(c - '0');
    return v;
}

std::string_view cutAt(std::string_view s, std::string_view mark) {
    const size_t p = s.find(mark);
    return p == std::string_view::npos ? s : s.substr(0, p);
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

// Converts in stretches: iconv runs until the input ends, the output is full or a byte fails.
// After a failure the output goes back to the start of the current line and the input jumps past
// the next LF, so no half line is left in the result.
std::string decodeLines(std::string_view bytes, const char* encoding, const std::string& file,
                        std::vector<Problem>& problems) {
    iconv_t cd = iconv_open("UTF-8", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        problems.push_back({file, 0, std::string("この文字コード（") + encoding + "）を読めません"});
        return {};
    }
    std::string out;
    out.resize(bytes.size() * 2 + 16);
    char* src = const_cast<char*>(bytes.data());
    size_t left = bytes.size();
    size_t done = 0;
    size_t lineStartOut = 0;
    size_t countedTo = 0, linesBefore = 0;
    while (left > 0) {
        // A one-byte half-width katakana of CP932 takes three bytes in UTF-8, hence three times
        // what is left. The resize can move the buffer, so dst is taken afresh on every pass.
        if (out.size() - done < 64 + left * 2)
            out.resize(done + left * 3 + 64);
        char* dst = out.data() + done;
        size_t room = out.size() - done;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        const size_t produced = static_cast<size_t>(dst - (out.data() + done));
        // Where the last complete line of this stretch ended.
        const size_t nl = std::string_view(out.data() + done, produced).rfind('\n');
        // With no LF in this stretch, the line began in an earlier one and the older start still
        // holds.
        if (nl != std::string_view::npos)
            lineStartOut = done + nl + 1;
        done += produced;
        if (r != static_cast<size_t>(-1))
            break;
        // The output was full: src and left already stand behind what was converted, so the next
        // pass goes on from there.
        if (errno == E2BIG)
            continue;
        // A byte that does not decode: leave out its whole line, name it.
        const size_t at = static_cast<size_t>(src - bytes.data());
        linesBefore += static_cast<size_t>(std::count(bytes.begin() + countedTo, bytes.begin() + at, '\n'));
        countedTo = at;
        const size_t line = linesBefore + 1;
        problems.push_back({file, line,
                            errno == EINVAL ? std::string("ファイルが文字の途中で終わっています")
                                            : encoding + std::string(" の文字として読めません")});
        done = lineStartOut;
        const size_t nextLine = bytes.find('\n', at);
        const size_t skip = nextLine == std::string_view::npos ? bytes.size() : nextLine + 1;
        if (skip > countedTo) {
            linesBefore += static_cast<size_t>(std::count(bytes.begin() + countedTo, bytes.begin() + skip, '\n'));
            countedTo = skip;
        }
        src = const_cast<char*>(bytes.data()) + skip;
        left = bytes.size() - skip;
        // Puts the converter back in its initial state, so that nothing from the dropped line
        // reaches the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush a shift state, if the encoding keeps one.
    char* dst = out.data() + done;
    size_t room = out.size() - done;
    if (room >= 16) {
        iconv(cd, nullptr, nullptr, &dst, &room);
        done = static_cast<size_t>(dst - out.data());
    }
    iconv_close(cd);
    out.resize(done);
    return out;
}

namespace {
// The position in this table is the prefecture's number, so the order must stay. No name begins
// another, so at most one can match.
constexpr std::string_view kPrefectures[47] = {
    "北海道", "青森県", "岩手県", "宮城県",   "秋田県", "山形県",   "福島県", "茨城県", "栃木県", "群馬県",
    "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県",   "石川県", "福井県", "山梨県", "長野県",
    "岐阜県", "静岡県", "愛知県", "三重県",   "滋賀県", "京都府",   "大阪府", "兵庫県", "奈良県", "和歌山県",
    "鳥取県", "島根県", "岡山県", "広島県",   "山口県", "徳島県",   "香川県", "愛媛県", "高知県", "福岡県",
    "佐賀県", "長崎県", "熊本県", "大分県",   "宮崎県", "鹿児島県", "沖縄県"};
} // namespace

int prefectureAt(std::string_view s) {
    // Every name is three or four characters of three bytes; most texts
    // begin with none, or with one whose first character says which.
    if (s.size() < 9)
        return -1;
    for (int i = 0; i < 47; ++i) {
        const std::string_view n = kPrefectures[i];
        if (s[2] == n[2] && s[1] == n[1] && s.size() >= n.size() && s.compare(0, n.size(), n) == 0)
            return i;
    }
    return -1;
}

// The index is not checked: a -1 from prefectureAt has to be caught before this call.
std::string_view prefectureName(int index) { return kPrefectures[index]; }

// Counts bytes, 9 or 12. When it equals a column's size, the column is a prefecture and nothing
// more; an empty column passes that comparison too, as 0 equals 0, so the callers test for it
// apart.
size_t prefectureLength(std::string_view s) {
    const int i = prefectureAt(s);
    return i < 0 ? 0 : kPrefectures[i].size();
}

// The candidates of a line are split, then all checked, and only then given to the sinks, so one
// bad candidate leaves out the whole line. Lines that begin with ; give nothing but the date, and
// the first stamp with a usable year wins.
std::optional<YearMonth> readSkk(std::string_view utf8, const std::string& file, const AreaSink& areas,
                                 const BusinessSink& businesses, std::vector<Problem>& problems) {
    std::optional<YearMonth> date;
    forEachLine(utf8, [&](std::string_view line, size_t number) {
        if (line.empty())
            return;
        if (line.front() == ';') {
            const size_t p = line.find("Time-stamp: <");
            if (p == std::string_view::npos || date)
                return;
            // "Time-stamp: <04 May 2022>"
            static constexpr std::string_view months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            const std::string_view stamp = line.substr(p + 13);
            for (int m = 0; m < 12; ++m) {
                const size_t q = stamp.find(months[m]);
                // Month, blank, four digits and one more character make nine. In "04 May 2022>" q
                // is 3 and the size 12, so it just fits; the year is read from 7, and m + 1 is 5.
                if (q == std::string_view::npos || q + 9 > stamp.size())
                    continue;
                const std::string_view year = stamp.substr(q + 4, 4);
                if (allDigits(year, 4))
                    date = YearMonth{static_cast<int>(codeOf(year)), m + 1};
                break;
            }
            return;
        }
        // Seven digits, " /", one byte of content and the closing slash make the least length, 11.
        if (line.size() < 11 || !allDigits(line.substr(0, 7), 7) || line.substr(7, 2) != " /" || line.back() != '/') {
            problems.push_back({file, number, "「0000000 /住所/」の形の行ではありません"});
            return;
        }
        const uint32_t code = codeOf(line.substr(0, 7));
        std::string_view rest = line.substr(9, line.size() - 10);
        bool bad = rest.empty();
        std::vector<std::string_view> candidates;
        while (!bad) {
            const size_t slash = rest.find('/');
            const std::string_view c = rest.substr(0, slash);
            if (c.empty()) {
                bad = true;
                break;
            }
            candidates.push_back(c);
            if (slash == std::string_view::npos)
                break;
            rest.remove_prefix(slash + 1);
        }
        for (std::string_view c : candidates) {
            const size_t at = c.find(" @ ");
            const std::string_view place = at == std::string_view::npos ? c : c.substr(at + 3);
            const size_t pref = prefectureLength(place);
            // Something must follow the prefecture, and a business needs a name before its " @ ".
            if (pref == 0 || place.size() == pref || (at != std::string_view::npos && at == 0))
                bad = true;
        }
        if (bad) {
            problems.push_back({file, number, "都道府県と地名のない候補があります"});
            return;
        }
        for (std::string_view c : candidates) {
            const size_t at = c.find(" @ ");
            if (at == std::string_view::npos) {
                const size_t pref = prefectureLength(c);
                areas(AreaRow{code, c.substr(0, pref), {}, c.substr(pref)});
            } else {
                businesses(BusinessRow{code, c.substr(0, at), c.substr(at + 3)});
            }
        }
    });
    return date;
}

// Within quotes a comma is plain text and "" stands for one quote, so "x""y" reads as x"y. A comma
// at the end gives a last empty field: "a," has two. An empty line has one.
std::optional<std::vector<std::string>> csvFields(std::string_view line) {
    std::vector<std::string> fields;
    std::string field;
    size_t i = 0;
    while (true) {
        field.clear();
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size())
                    return std::nullopt;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Anything between the closing quote and the comma is kept.
            while (i < line.size() && line[i] != ',')
                field += line[i++];
        } else {
            while (i < line.size() && line[i] != ',')
                field += line[i++];
        }
        fields.push_back(field);
        if (i >= line.size())
            break;
        ++i; // the comma
    }
    return fields;
}

void readKenAll(std::string_view utf8, const std::string& file, const AreaSink& areas, std::vector<Problem>& problems) {
    // The code whose town opened a bracket that a later row closes.
    std::optional<uint32_t> continuing;
    forEachLine(utf8, [&](std::string_view line, size_t number) {
        if (line.empty())
            return;
        const auto f = csvFields(line);
        if (!f || f->size() != 15 || !allDigits((*f)[2], 7) || prefectureLength((*f)[6]) != (*f)[6].size() ||
            (*f)[6].empty() || (*f)[7].empty()) {
            problems.push_back({file, number, "郵便番号と地名のある 15 列の行ではありません"});
            // The lost row may have held the closing bracket; to go on waiting for it would
            // swallow later areas of the same code.
            continuing.reset();
            return;
        }
        const uint32_t code = codeOf((*f)[2]);
        const std::string& town = (*f)[8];
        // The first row has already given the town up to its bracket, so the rows that continue it
        // are dropped, the closing one included. A row with another code ends the wait even if no
        // bracket closed.
        if (continuing && *continuing == code) {
            if (town.find("）") != std::string::npos)
                continuing.reset();
            return;
        }
        continuing.reset();
        if (town.find("（") != std::string::npos && town.find("）") == std::string::npos)
            continuing = code;
        std::string_view t = cutAt(town, "（");
        const std::string& city = (*f)[7];
        if (t == "以下に掲載がない場合" || endsWith(t, "の次に番地がくる場合") || t == "一円" ||
            (endsWith(t, "一円") && t.substr(0, t.size() - 6) == city))
            t = {};
        // A building's floor ("丸の内ＪＰタワー（１５階）") is part of its town,
        // as the SKK file writes it: each floor has a code of its own.
        std::string withFloor;
        // Only a plain floor number is taken in, such as "１５階" or "地下１階"; other bracketed text
        // stays cut off. 丸の内ＪＰタワー（１５階） becomes 丸の内ＪＰタワー１５階. withFloor is declared outside this
        // block because t may point into it until the row is given.
        if (t.size() < town.size() && endsWith(town, "階）")) {
            const std::string_view floor =
                std::string_view(town).substr(t.size() + 3, town.size() - t.size() - 6); // inside the brackets
            std::string_view digits = floor.substr(0, floor.size() - 3);
            if (digits.substr(0, 6) == "地下")
                digits.remove_prefix(6);
            bool numbered = !digits.empty() && digits.size() % 3 == 0;
            for (size_t i = 0; numbered && i < digits.size(); i += 3)
                numbered = digits.compare(i, 2, "\xEF\xBC") == 0 && static_cast<unsigned char>(digits[i + 2]) >= 0x90 &&
                           static_cast<unsigned char>(digits[i + 2]) <= 0x99; // ０ to ９
            if (numbered) {
                withFloor = std::string(t) + std::string(floor);
                t = withFloor;
            }
        }
        areas(AreaRow{code, (*f)[6], city, t});
    });
}

void readJigyosyo(std::string_view utf8, const std::string& file, const BusinessSink& businesses,
                  std::vector<Problem>& problems) {
    forEachLine(utf8, [&](std::string_view line, size_t number) {
        if (line.empty())
            return;
        const auto f = csvFields(line);
        if (!f || f->size() != 13 || !allDigits((*f)[7], 7) || (*f)[2].empty() ||
            prefectureLength((*f)[3]) != (*f)[3].size() || (*f)[3].empty()) {
            problems.push_back({file, number, "名前・住所・郵便番号のある 13 列の行ではありません"});
            return;
        }
        // Four columns run together with nothing between them; an empty one adds nothing. The
        // string has to live until the sink returns, as the row only views it.
        const std::string address = (*f)[3] + (*f)[4] + (*f)[5] + (*f)[6];
        businesses(BusinessRow{codeOf((*f)[7]), (*f)[2], address});
    });
}

namespace {

// The caller makes sure that four bytes lie from at on. Each goes through unsigned char first, as
// a negative char would set the higher bits as well.
uint32_t le32(std::string_view s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
uint16_t le16(std::string_view s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

std::string lower(std::string_view s) {
    std::string l(s);
    for (char& c : l)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return l;
}

} // namespace

// Finds the list of entries from the archive's end, then the data it points to. The first entry
// with a fitting name decides: if it cannot be read, later ones are not tried.
std::optional<ZipEntry> unzipEntry(std::string_view zip, const std::vector<std::string>& names, size_t maxBytes) {
    // The end of the central directory: its signature within the last 64 kB.
    if (zip.size() < 22)
        return std::nullopt;
    size_t eocd = std::string_view::npos;
    // Goes backwards from the last place where the 22-byte record fits, across a comment of up to
    // 65,535 bytes. p starts one too high because the condition lowers it before each use, which
    // also lets 0 be tried.
    for (size_t p = zip.size() - 22 + 1; p-- > 0 && zip.size() - p <= 22 + 65535;)
        if (le32(zip, p) == 0x06054b50) {
            eocd = p;
            break;
        }
    if (eocd == std::string_view::npos)
        return std::nullopt;
    const size_t count = le16(zip, eocd + 10);
    size_t at = le32(zip, eocd + 16);
    for (size_t i = 0; i < count; ++i) {
        if (at + 46 > zip.size() || le32(zip, at) != 0x02014b50)
            return std::nullopt;
        const uint16_t method = le16(zip, at + 10);
        const uint16_t time = le16(zip, at + 12), date = le16(zip, at + 14);
        // The sizes are taken from the central directory, as a local header may hold zeros when
        // they were written after the data.
        const uint32_t packed = le32(zip, at + 20), size = le32(zip, at + 24);
        const size_t nameLen = le16(zip, at + 28), extraLen = le16(zip, at + 30), commentLen = le16(zip, at + 32);
        const size_t local = le32(zip, at + 42);
        if (at + 46 + nameLen > zip.size())
            return std::nullopt;
        const std::string name(zip.substr(at + 46, nameLen));
        // Moves on before the name is compared, so that a skipped entry leads to the next header.
        at += 46 + nameLen + extraLen + commentLen;
        const std::string base =
            lower(name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1));
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return lower(n) == base; }))
            continue;
        if (local + 30 > zip.size() || le32(zip, local) != 0x04034b50)
            return std::nullopt;
        // The local header has its own lengths for name and extra field, and they may differ from
        // the central ones.
        const size_t data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        // data is checked first, so that zip.size() - data cannot wrap below zero.
        if (data > zip.size() || packed > zip.size() - data || size > maxBytes)
            return std::nullopt;
        ZipEntry entry;
        entry.name = base;
        std::tm tm{};
        // DOS years count from 1980 and tm_year from 1900: a year field of 44 gives 124, the year
        // 2024. Months start at 1 there and at 0 here, and seconds are stored halved. With
        // tm_isdst at -1, mktime works out summer time itself.
        tm.tm_year = ((date >> 9) & 0x7F) + 80;
        tm.tm_mon = ((date >> 5) & 0x0F) - 1;
        tm.tm_mday = date & 0x1F;
        tm.tm_hour = (time >> 11) & 0x1F;
        tm.tm_min = (time >> 5) & 0x3F;
        tm.tm_sec = (time & 0x1F) * 2;
        tm.tm_isdst = -1;
        entry.modified = static_cast<int64_t>(std::mktime(&tm));
        if (method == 0) {
            if (packed != size)
                return std::nullopt;
            entry.content.assign(zip.substr(data, packed));
            return entry;
        }
        if (method != 8)
            return std::nullopt;
        z_stream z{};
        // Negative window bits mean raw deflate, as data in a zip has no zlib header.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return std::nullopt;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
        z.avail_in = packed;
        // Grown as the output comes, never past the declared size, so a
        // header that lies costs nothing and a bomb stops at the size.
        int r = Z_OK;
        char past = 0; // one byte beyond the size: the stream must end there
        while (r == Z_OK) {
            const size_t have = static_cast<size_t>(z.total_out);
            // The output can be full before zlib has seen the end of the stream, so one more call
            // with room for a single byte looks for it. If a byte comes out instead, total_out
            // passes size and the entry is refused. An entry of size 0 comes straight here.
            if (have == size) {
                z.next_out = reinterpret_cast<Bytef*>(&past);
                z.avail_out = 1;
                r = inflate(&z, Z_NO_FLUSH);
                break;
            }
            // With a size of 200,000 the buffer grows to 65,536, then 131,072, then 200,000.
            if (have == entry.content.size())
                entry.content.resize(std::min<size_t>(size, std::max<size_t>(have * 2, 1u << 16)));
            z.next_out = reinterpret_cast<Bytef*>(entry.content.data() + have);
            z.avail_out = static_cast<uInt>(entry.content.size() - have);
            r = inflate(&z, Z_NO_FLUSH);
        }
        const bool whole = r == Z_STREAM_END && z.total_out == size;
        inflateEnd(&z);
        if (!whole)
            return std::nullopt;
        entry.content.resize(size);
        return entry;
    }
    return std::nullopt;
}

} // namespace penko::postal
