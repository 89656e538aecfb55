#pragma once
// The readers of the dictionary's sources: Debian's SKK-JISYO.zipcode and
// SKK-JISYO.office.zipcode (EUC-JIS-2004), and Japan Post's utf_all.csv
// (UTF-8), KEN_ALL.CSV and JIGYOSYO.CSV (CP932), each also inside its zip
// file. A line that fits no format is named in a problem and left out; the
// rest is read.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penko::postal {

// What could not be read, and where: the file as shown to the user, its
// line (from 1), and what was wrong (UTF-8).
struct Problem {
    std::string file;
    size_t line = 0;
    std::string what;
    bool operator==(const Problem&) const = default;
};

struct YearMonth {
    int year = 0, month = 0;
    bool operator==(const YearMonth&) const = default;
    auto operator<=>(const YearMonth&) const = default;
};

// One area of a code, in UTF-8. From the SKK file city is empty and town
// holds the city and town together, as the file does not part them; the
// prefecture is parted from the rest in either case.
struct AreaRow {
    uint32_t code = 0;
    std::string_view pref, city, town;
};
// One business or post-office box: its name and whole address.
struct BusinessRow {
    uint32_t code = 0;
    std::string_view name, address;
};
using AreaSink = std::function<void(const AreaRow&)>;
using BusinessSink = std::function<void(const BusinessRow&)>;

// The bytes in UTF-8, from an iconv encoding ("EUC-JISX0213", "CP932",
// "UTF-8"). A line that does not decode is left out and named.
std::string decodeLines(std::string_view bytes, const char* encoding, const std::string& file,
                        std::vector<Problem>& problems);

// The 47 prefectures; the length of the one text begins with, or 0.
size_t prefectureLength(std::string_view utf8);
// Its number (0 to 46, north to south), or -1; and the name of a number.
int prefectureAt(std::string_view utf8);
std::string_view prefectureName(int index);

// Lines "0010010 /北海道札幌市北区北十条西/" (several areas between slashes);
// office lines "1008994 /東京中央郵便局 @ 東京都千代田区丸の内２丁目７−２/".
// Returns the date in its "Time-stamp:" line.
std::optional<YearMonth> readSkk(std::string_view utf8, const std::string& file, const AreaSink& areas,
                                 const BusinessSink& businesses, std::vector<Problem>& problems);
// KEN_ALL.CSV or utf_all.csv (fifteen columns): code in the third, the
// prefecture, city and town in the seventh to ninth. A long town spilt over
// several rows is read once; "以下に掲載がない場合" and the like are no
// town, and a part in brackets ("（次のビルを除く）") is no part of it.
void readKenAll(std::string_view utf8, const std::string& file, const AreaSink& areas, std::vector<Problem>& problems);
// JIGYOSYO.CSV (thirteen columns): name in the third, the address in the
// fourth to seventh, code in the eighth.
void readJigyosyo(std::string_view utf8, const std::string& file, const BusinessSink& businesses,
                  std::vector<Problem>& problems);

// The fields of one CSV line, "" quotes doubled inside; nothing when a
// quote is left open.
std::optional<std::vector<std::string>> csvFields(std::string_view line);

// A file's content out of a zip archive: the first entry whose name (any
// case, any folder) is one of names; nothing when there is none or it
// cannot be inflated. modified is the entry's time (seconds since 1970,
// local time as the archive holds it).
struct ZipEntry {
    std::string name;
    std::string content;
    int64_t modified = 0;
};
// An entry larger than maxBytes, by its header or as it inflates, is
// refused; memory follows what is inflated, not what the header declares.
std::optional<ZipEntry> unzipEntry(std::string_view zip, const std::vector<std::string>& names, size_t maxBytes);

} // namespace penko::postal
