// The postal dictionary: its first use (Debian's two files read and the
// index built), the memory that costs, and the questions asked of it after:
// a code's places, the check of an address, the search from an address.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <unordered_map>

#include "common/codec.h"
#include "postal/postal_dictionary.h"
#include "postal/postal_form.h"
#include "postal/postal_text.h"

namespace {

using namespace penko;
using namespace penko::postal;

// The two cache benchmarks set cacheDir on a copy, so this constant stays the same for the others.
const Sources kDebian{{}, "/usr/share/skk", {}};

// SkipWithError only marks the run as skipped and does not leave the function, so a caller must
// return at once when this gives false.
bool haveDebian(benchmark::State& state) {
    if (std::filesystem::exists(kDebian.skkDir / "SKK-JISYO.zipcode"))
        return true;
    state.SkipWithError("skkdic-extra is not installed");
    return false;
}

// The resident set, in kB, from /proc.
long residentKb() {
    // The line reads like "VmRSS:   5120 kB": substr(6) drops the label, and stol skips the blanks
    // and stops before "kB", giving 5120. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// The process id keeps two benchmark runs at the same time out of each other's cache. The folder
// is not removed here; each caller does that when its loop is done.
std::filesystem::path benchCache() {
    return std::filesystem::temp_directory_path() / ("penko-bench-cache-" + std::to_string(::getpid()));
}

// The first use of the first run: both files read, the index built, and the
// cache file written for the runs after it.
void BM_FirstUse(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    long grown = 0;
    size_t indexBytes = 0;
    Sources sources = kDebian;
    sources.cacheDir = benchCache();
    for (auto _ : state) {
        state.PauseTiming();
        // A cache left by the iteration before would turn this build into a read of the cache, so
        // it goes first, off the clock.
        std::filesystem::remove_all(sources.cacheDir);
        state.ResumeTiming();
        const long before = residentKb();
        auto dictionary = std::make_unique<Dictionary>(sources);
        const auto index = dictionary->index();
        benchmark::DoNotOptimize(index->codeCount());
        state.PauseTiming();
        grown = std::max(grown, residentKb() - before);
        indexBytes = index->bytes();
        dictionary.reset(); // waits for the cache file, which the first use does not
        state.ResumeTiming();
    }
    // The most any one build left resident (the first one, as a rule).
    state.counters["rss_grown_MB"] = static_cast<double>(grown) / 1024.0;
    state.counters["index_MB"] = static_cast<double>(indexBytes) / (1024.0 * 1024.0);
    std::filesystem::remove_all(sources.cacheDir);
}
BENCHMARK(BM_FirstUse)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first use of a later run: the index read back from the cache file.
void BM_FirstUseFromCache(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    Sources cached = kDebian;
    cached.cacheDir = benchCache();
    // The temporary Dictionary dies at the end of this statement, and its destructor waits for the
    // cache file, so the file is complete before the loop reads it.
    Dictionary(cached).index(); // writes the cache
    for (auto _ : state) {
        // A new Dictionary in each iteration, so that no index held in memory by the one before
        // answers instead of the cache file.
        Dictionary dictionary(cached);
        const auto index = dictionary.index();
        // Without this check a cache that was refused would show up only as a slow figure, the
        // time of a full build under the wrong name.
        if (!dictionary.info().fromCache)
            state.SkipWithError("the cache was not used");
        benchmark::DoNotOptimize(index->codeCount());
    }
    std::filesystem::remove_all(cached.cacheDir);
}
BENCHMARK(BM_FirstUseFromCache)->Unit(benchmark::kMillisecond)->Iterations(10);

std::shared_ptr<const Index> debianIndex() {
    // Built on the first call and kept to the end of the process, so the benchmarks below share
    // one index. The Dictionary itself is a temporary; the shared pointer keeps the index alive
    // after it. Call haveDebian first, because whatever the first call gets is kept.
    static const std::shared_ptr<const Index> index = Dictionary(kDebian).index();
    return index;
}

void BM_CodeLookup(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    // Fetched before the loop, so that a first call that builds the index is not timed as a
    // lookup.
    const auto index = debianIndex();
    // Codes are plain numbers, so leading zeros vanish: 10010 is 001-0010. The loop goes round the
    // seven in turn and does not ask for the same code twice running.
    const uint32_t codes[] = {1000001, 4980000, 9200381, 1008994, 10010, 7960088, 9999999};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(index->places(codes[i++ % std::size(codes)]));
}
BENCHMARK(BM_CodeLookup);

void BM_FitsAddress(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    const auto index = debianIndex();
    // Prepared once outside the loop, so only the comparison is timed. The address is in Osaka and
    // 100-0001 is in Tokyo, so this is the case of a code that does not belong.
    const AddressText address = prepareAddress({"大阪府大阪市北区梅田１－１"});
    for (auto _ : state)
        benchmark::DoNotOptimize(index->fits(1000001, address));
}
BENCHMARK(BM_FitsAddress);

// The whole check before 表印字, from the form's CP932 fields.
void BM_PostalReasons(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    const auto index = debianIndex();
    // The fields go through sj because the form holds CP932, and the conversion stays outside the
    // loop.
    const OrganiserFields fields{sj("９２０－０３８１"), sj("石川県金沢市古府３丁目１２"), sj("北菱電興株式会社"),
                                 sj("総務部"), ""};
    for (auto _ : state)
        benchmark::DoNotOptimize(postalReasons(index.get(), {2022, 5}, fields));
}
BENCHMARK(BM_PostalReasons);

void BM_AddressToCode(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    // Unlike the check above, this search takes the address as UTF-8. The text mixes a kanji
    // number for the 条 with a full-width digit for the 丁目.
    const auto index = debianIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(index->areasForAddress("北海道札幌市北区北十条西２丁目"));
}
BENCHMARK(BM_AddressToCode);

} // namespace

// --- The whole dictionary, written as people write it on a card ------------
//
// Each area (and each business) of Debian's dictionary is written once as an
// address in one of the common forms, picked by the seed, and checked with
// its own code (a question is a false alarm) and with a near neighbour's
// code, same first five or three digits, a whole city's code when the city
// has one (no question is a wrong code let through). Seed 1 is the one to
// look at while working on the rules; seed 2 is the one reported.

std::u32string u32(std::string_view s) {
    // The loop has no step of its own: nextCodePoint takes pos by reference and moves it past the
    // character it read. The code below cuts and indexes by character, which UTF-8 bytes would not
    // allow.
    std::u32string out;
    for (size_t pos = 0; pos < s.size();)
        out += nextCodePoint(s, pos);
    return out;
}

std::string u8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s)
        appendUtf8(out, c);
    return out;
}

// 々 repeats the kanji before it but lies outside the 4E00 to 9FFF block, so it is named apart.
// Kana and digits give false.
bool kanji(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || c == U'々'; }

// Only digits and the hyphen change, so "3-12" becomes "３－１２" while kanji, kana and blanks stay as
// they are.
std::u32string fullDigits(std::u32string s) {
    for (char32_t& c : s) {
        if (c >= U'0' && c <= U'9')
            c = c - U'0' + U'０';
        else if (c == U'-')
            c = U'－';
    }
    return s;
}

// The way back from fullDigits. Kanji numerals stay, and so does the long vowel mark ー that
// block() writes in place of a hyphen.
std::u32string halfDigits(std::u32string s) {
    for (char32_t& c : s) {
        if (c >= U'０' && c <= U'９')
            c = c - U'０' + U'0';
        else if (c == U'－')
            c = U'-';
    }
    return s;
}

// Holds for 0 to 99, since the tens digit indexes the table. 7 gives 七, 15 gives 十五, 20 gives 二十
// and 23 gives 二十三: a single ten is written without 一, and a zero after the tens is left out.
std::u32string kanjiNumber(int n) {
    static const char32_t digits[] = U"〇一二三四五六七八九";
    std::u32string out;
    if (n >= 10) {
        if (n / 10 > 1)
            out += digits[n / 10];
        out += U'十';
        n %= 10;
        if (n)
            out += digits[n];
        return out;
    }
    out += digits[n];
    return out;
}

// The number a text of full-width or kanji numerals says ("１５", "十三").
int numberOf(std::u32string_view s) {
    // cur gathers the digits since the last 十, and n the tens. For 二十三, cur is 2, 十 makes n 20 and
    // clears cur, then cur is 3: 23. A 十 with nothing before it counts as one ten. Characters
    // other than digits and 十 are skipped, and a text without any gives 0.
    int n = 0, cur = 0;
    for (char32_t c : s) {
        if (c >= U'０' && c <= U'９')
            cur = cur * 10 + int(c - U'０');
        else if (c == U'十') {
            n += (cur ? cur : 1) * 10;
            cur = 0;
        } else {
            const std::u32string_view k = U"〇一二三四五六七八九";
            const size_t d = k.find(c);
            if (d != std::u32string_view::npos)
                cur = cur * 10 + int(d);
        }
    }
    return n + cur;
}

// One address as it would be typed, in UTF-8. The lines go into the form's address field and the
// three below it in order, so there may be at most four.
struct Written {
    std::vector<std::string> lines;
    std::string kind; // the form, for the counts by kind
    bool floor = false;
};

// Writes the dictionary's entries the way people do. One generator makes all the choices, so the
// texts repeat for a seed only while the entries come in the same order and the code draws the
// same number of times; one more draw changes the addresses after it.
class Writer {
public:
    Writer(const Index& index, uint32_t seed) : m_rng(seed) {
        for (const Index::AreaView& a : index.areaViews())
            m_towns[std::string(a.pref) + std::string(a.city)].insert(std::string(a.town));
        // The buildings: a floor's town without its floor.
        for (const auto& [city, towns] : m_towns)
            for (const std::string& t : towns) {
                // With "見本ビル５階" among a city's towns, "見本ビル" is noted as a building of that city.
                // area() needs this to tell a building's name from a town's.
                size_t cut = 0;
                if (floorPart(u32(t), cut))
                    m_buildings[city].insert(u8(u32(t).substr(0, cut)));
            }
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    int number(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // Where a floor ("１５階", "地下２階", "地階") ends the town.
    static bool floorPart(const std::u32string& t, size_t& cut) {
        // cut gets the position where the floor begins, and callers use it only when the result is
        // true. A town that is nothing but a floor is refused, since no building would be left
        // before the cut.
        if (t.empty() || t.back() != U'階')
            return false;
        size_t d = t.size() - 1;
        while (d > 0 && t[d - 1] >= U'０' && t[d - 1] <= U'９')
            --d;
        // No digits before 階, so only 地階 still counts as a floor.
        if (d == t.size() - 1) {
            if (d == 0 || t[d - 1] != U'地')
                return false;
            cut = d - 1;
            return cut > 0;
        }
        // For "見本ビル１５階" the digits start at 4 and so does the cut. For "見本ビル地下２階" they start at 6,
        // and the cut moves back two, to 4, so that 地下 stays with the floor.
        cut = d >= 2 && t.substr(d - 2, 2) == U"地下" ? d - 2 : d;
        return cut > 0;
    }

    std::u32string block() {
        // All three are drawn whichever form is chosen next.
        const int a = number(1, 9), b = number(1, 30), c = number(1, 40);
        // Seven forms, equally likely. With a 3, b 12 and c 5 they are ３－１２－５, 3-12-5, 三丁目12番5号,
        // ３丁目12-5, a number up to 3000 with or without 番地, and 3ー12 with the long vowel mark for a
        // hyphen.
        switch (number(0, 6)) {
        case 0:
            return fullDigits(u32(std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c)));
        case 1:
            return u32(std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c));
        case 2:
            return kanjiNumber(a) + U"丁目" + u32(std::to_string(b)) + U"番" + u32(std::to_string(c)) + U"号";
        case 3:
            return fullDigits(u32(std::to_string(a))) + U"丁目" + u32(std::to_string(b) + "-" + std::to_string(c));
        case 4:
            return u32(std::to_string(number(1, 3000))) + U"番地";
        case 5:
            return fullDigits(u32(std::to_string(number(1, 3000))));
        default:
            return u32(std::to_string(a) + "ー" + std::to_string(b));
        }
    }

    // The entry is taken apart into prefecture, city, town, number and building; each step below
    // rewrites some of these, and the line is put together only at the end. A later step may
    // overwrite kind, so an address is counted under the last form that named it.
    Written area(const Index::AreaView& a) {
        Written w;
        std::u32string pref = u32(a.pref), city = u32(a.city), town = u32(a.town), after;
        const std::string cityKey = std::string(a.pref) + std::string(a.city);
        std::u32string building;
        w.kind = "ordinary";
        size_t cut = 0;
        const auto& buildings = m_buildings[cityKey];
        const bool isFloor = floorPart(town, cut);
        // The stem is the name without its floor, so that a floor's entry and the entry of the
        // building itself are both found in the set.
        const std::string stem = isFloor ? u8(town.substr(0, cut)) : std::string(a.town);
        if (buildings.count(stem)) {
            // The building stands after its town's block number.
            std::string base;
            // The longest town of the city that begins the stem and is no building itself: from
            // "千代田見本ビル" with a town 千代田, the base is 千代田 and the building 見本ビル. The lengths are
            // bytes, which holds because both texts are whole UTF-8 characters. If no town fits,
            // the base stays empty and the whole stem is the building.
            for (const std::string& t : m_towns[cityKey])
                if (t.size() > base.size() && t.size() < stem.size() && stem.compare(0, t.size(), t) == 0 &&
                    !buildings.count(t))
                    base = t;
            building = u32(stem.substr(base.size()));
            if (isFloor)
                building += town.substr(cut);
            // Only after the floor has been copied, since it is cut from the old text of town.
            town = u32(base);
            w.kind = "building";
            w.floor = isFloor && town.size() < u32(stem).size();
        }
        const size_t next = town.find(U"の次に");
        const size_t banchi = town.find(U"番地");
        if (next != std::u32string::npos) {
            // "小菅村の次に１〜６６３番地がくる場合": the town, then a number in its range.
            const std::u32string rest = town.substr(next + 3);
            const size_t tilde = rest.find(U'〜');
            // The range used when the entry gives none that is read below.
            int lo = 1, hi = 3000;
            if (tilde != std::u32string::npos) {
                // In "１〜６６３番地がくる場合" the tilde is at 1 and 番 at 5, so the first part is "１" and the
                // second the three characters from 2: lo is 1 and hi 663.
                lo = numberOf(rest.substr(0, tilde));
                hi = numberOf(rest.substr(tilde + 1, rest.find(U'番') - tilde - 1));
            } else if (rest.find(U"以降") != std::u32string::npos) {
                // 以降 gives no upper end, so 500 more is taken: from "１００番地以降" a number between 100
                // and 600 is drawn.
                lo = numberOf(rest.substr(0, rest.find(U'番')));
                hi = lo + 500;
            }
            town = town.substr(0, next);
            // Here the name before の次に is the municipality itself, as 小菅村 is already the end of
            // 北都留郡小菅村, and keeping it would write it twice. The sizes are compared first because
            // the subtraction would wrap for a town longer than the city.
            if (city.size() >= town.size() && city.compare(city.size() - town.size(), town.size(), town) == 0)
                town.clear();
            after = u32(std::to_string(number(lo, hi)));
            w.kind = "banchi";
        } else if (banchi != std::u32string::npos && town.size() >= 4 &&
                   (town.substr(town.size() - 4) == U"番地のみ" || town.substr(town.size() - 3) == U"無番地")) {
            // 番地のみ is four characters and 無番地 three, hence the two cuts. Only the first kind of
            // entry draws a number here.
            const bool none = town.substr(town.size() - 3) == U"無番地";
            town = town.substr(0, town.size() - (none ? 3 : 4));
            if (!none)
                after = u32(std::to_string(number(1, 500)));
            w.kind = "banchi";
        }
        // Kyoto: the street before the town, or the town alone.
        if (a.pref == "京都府" && a.city.substr(0, 9) == "京都市") {
            // last is the end of the last street word, with a る after it taken along. In
            // "寺町通三条上る見本町" 上る ends at 7, so the town alone is 見本町. If nothing follows the last
            // street word, the entry is left as it is.
            size_t last = 0;
            for (std::u32string_view m : {U"通", U"上る", U"下る", U"西入", U"東入", U"上ル", U"下ル"})
                for (size_t p = town.find(m); p != std::u32string::npos; p = town.find(m, p + 1))
                    last = std::max(last, p + m.size() + (town.substr(p + m.size(), 1) == U"る" ? 1 : 0));
            if (last > 0 && last < town.size()) {
                w.kind = "kyoto street";
                if (chance(0.4)) {
                    town = town.substr(last);
                    w.kind = "kyoto town alone";
                }
            }
        }
        // Sapporo's 条: "北十三条東" with 丁目, or the shorthand "北13東12".
        const size_t jo = town.find(U'条');
        const std::u32string_view directions = U"東西南北", numerals = U"〇一二三四五六七八九十";
        size_t p = jo;
        // Walks back over the kanji numerals before 条. In "北十三条東", jo is 3 and p stops at 1: head
        // is 北, the number 13, and 東 follows. The test below wants a direction on both sides and
        // nothing after the second.
        while (p != std::u32string::npos && p > 0 && numerals.find(town[p - 1]) != std::u32string_view::npos)
            --p;
        if (a.pref == "北海道" && jo != std::u32string::npos && jo + 2 == town.size() && p != jo && p >= 1 &&
            directions.find(town[jo + 1]) != std::u32string_view::npos &&
            directions.find(town[p - 1]) != std::u32string_view::npos) {
            const int n = numberOf(town.substr(p, jo - p));
            const int m = number(1, 20);
            const std::u32string head = town.substr(0, p);
            if (chance(0.5)) {
                town = head + u32(std::to_string(n)) + town.substr(jo + 1) + u32(std::to_string(m)) + U"-" +
                       u32(std::to_string(number(1, 20)));
                w.kind = "sapporo shorthand";
            } else {
                town = head + fullDigits(u32(std::to_string(n))) + U"条" + town.substr(jo + 1) +
                       fullDigits(u32(std::to_string(m))) + U"丁目";
                w.kind = "sapporo 条";
            }
            after =
                fullDigits(u32(std::to_string(number(1, 20)))) + U"－" + fullDigits(u32(std::to_string(number(1, 30))));
        }
        // ケ and ヶ, ノ and の swapped; 大字 added where a town or village has it.
        for (size_t i = 0; i < town.size(); ++i) {
            if ((town[i] == U'ケ' || town[i] == U'ヶ') && chance(0.5)) {
                town[i] = town[i] == U'ケ' ? U'ヶ' : U'ケ';
                w.kind = "ke or no swapped";
            }
            // ノ and の are swapped only between two kanji, where they join two parts of a name;
            // kana inside a word are left alone. The bounds on i come first because both
            // neighbours are read.
            if ((town[i] == U'ノ' || town[i] == U'の') && i > 0 && i + 1 < town.size() && kanji(town[i - 1]) &&
                kanji(town[i + 1]) && chance(0.5)) {
                town[i] = town[i] == U'ノ' ? U'の' : U'ノ';
                w.kind = "ke or no swapped";
            }
        }
        if (!town.empty() && (city.back() == U'町' || city.back() == U'村') && chance(0.15))
            town = U"大字" + town;
        if (after.empty() && w.kind != "banchi" && w.kind.rfind("sapporo", 0) != 0)
            after = block();
        // A whole city's code is for the towns it does not list.
        if (town.empty() && w.kind != "banchi")
            town = U"ペンコ";
        // A town that ends in a numeral is kept apart from its block number.
        if (!town.empty() && !after.empty() &&
            (std::u32string_view(U"〇一二三四五六七八九十百千").find(town.back()) != std::u32string_view::npos ||
             (town.back() >= U'０' && town.back() <= U'９')))
            after = U"　" + after;
        // The prefecture and the 郡 may be left out.
        const size_t gun = city.find(U'郡');
        // From 北都留郡小菅村 only 小菅村 is left. A name ending in 市 is not cut, since 郡 can be part of it:
        // 郡山市 would become 山市.
        if (gun != std::u32string::npos && gun + 1 < city.size() && city.back() != U'市' && chance(0.3))
            city = city.substr(gun + 1);
        if (chance(0.3))
            pref.clear();
        std::u32string first = pref + city + town + after;
        // This goes over the whole line, so digits in the town's own name turn half-width too, not
        // just the block number.
        if (chance(0.3))
            first = halfDigits(first);
        if (!building.empty()) {
            std::u32string b = chance(0.5) ? halfDigits(building) : building;
            if (chance(0.3)) {
                w.lines = {u8(first), u8(b)};
            } else {
                w.lines = {u8(first + (chance(0.5) ? U"　" : U"") + b)};
            }
        } else {
            // A building made up here, on an address whose entry has none: the check must not take
            // it for a reason to doubt the code.
            if (chance(0.15))
                first += U" ペンコビル" + fullDigits(u32(std::to_string(number(1, 9)))) + U"階";
            w.lines = {u8(first)};
        }
        return w;
    }

    Written business(const Place& b) {
        Written w;
        w.kind = "business";
        std::string name = b.name;
        for (const char* kind : {"株式会社", "有限会社", "合同会社", "　"}) {
            // The chance is drawn anew for each occurrence found, and the first one kept ends the
            // search for that word.
            for (size_t p = name.find(kind); p != std::string::npos && chance(0.7); p = name.find(kind))
                name.erase(p, std::string_view(kind).size());
        }
        // A name that lost only a full-width blank is counted here as well.
        if (b.name != name)
            w.kind = "business without its kind";
        std::string address = b.address;
        if (chance(0.3))
            address = u8(halfDigits(u32(address)));
        w.lines = {address, name};
        return w;
    }

private:
    std::mt19937 m_rng;
    std::unordered_map<std::string, std::set<std::string>> m_towns;
    std::unordered_map<std::string, std::set<std::string>> m_buildings;
};

// A Kyoto town's name without the street that leads to it.
std::string kyotoTown(const std::string& address) {
    // Positions are bytes here. An address without a street word comes back whole, since last
    // stays 0.
    size_t last = 0;
    for (std::string_view m : {"通", "上る", "下る", "西入", "東入", "上ル", "下ル"})
        for (size_t p = address.find(m); p != std::string::npos; p = address.find(m, p + 1))
            last = std::max(last, p + m.size());
    return address.substr(last);
}

// Each entry is written once, checked with its own code and then, with the same fields, with a
// neighbour's. The argument is the seed; the figures go into the counters and a table by kind on
// stderr.
void BM_GeneratedPairs(benchmark::State& state) {
    if (!haveDebian(state))
        return;
    const auto dictionary = std::make_shared<Dictionary>(kDebian);
    const auto index = dictionary->index();
    const YearMonth date = dictionary->date();
    const uint32_t seed = static_cast<uint32_t>(state.range(0));
    // The cases themselves are printed for seed 1 only, even with the variable set.
    const bool show = std::getenv("PENKO_PAIRS_SHOW") && seed == 1;
    // real counts checks with the right code and alarms the questions among them; wrong counts
    // checks with a neighbour's code and through those without a question. wrong can be below
    // real, since some codes have no usable neighbour.
    struct Count {
        size_t real = 0, alarms = 0, wrong = 0, through = 0;
        size_t throughAsArea = 0; // let through, the neighbour being an area's code
    };
    std::map<std::string, Count> byKind;
    Count all;
    size_t skipped = 0, floors = 0, floorsFilled = 0, wholeCity = 0, wholeCityThrough = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        Writer writer(*index, seed);
        std::vector<uint32_t> codes;
        const auto areas = index->areaViews();
        for (const auto& a : areas)
            codes.push_back(a.code);
        const auto businesses = index->businesses();
        for (const Place& b : businesses)
            codes.push_back(b.code);
        // The neighbour search below uses lower_bound, which needs the codes in order; a code
        // shared by an area and a business must stand once.
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        // A generator apart from the Writer's, so that the choice of neighbours does not change
        // the addresses written.
        std::mt19937 pick(seed * 7919u);
        // A near neighbour of a code: same first five digits, else three;
        // a whole city's code of the same three digits one time in three.
        auto neighbour = [&](uint32_t code, const std::vector<Place>& own, bool kyotoAlone) -> uint32_t {
            std::vector<uint32_t> near;
            for (uint32_t div : {100u, 10000u}) {
                // Dividing by 100 keeps five digits and by 10000 three: for 9200381 the ranges are
                // 9200300 to 9200399, then 9200000 to 9209999.
                const auto lo = std::lower_bound(codes.begin(), codes.end(), code / div * div);
                const auto hi = std::lower_bound(codes.begin(), codes.end(), (code / div + 1) * div);
                for (auto it = lo; it != hi; ++it)
                    if (*it != code)
                        near.push_back(*it);
                // One draw in three goes on. Where the five digits have neighbours, 6 cases in 9
                // stay with them, 2 in 9 take the three digits, and 1 in 9 wants a code ending in
                // 0000, if there is one. With near still empty nothing is drawn.
                if (!near.empty() && std::uniform_int_distribution<int>(0, 2)(pick) != 0)
                    break;
                if (div == 10000) {
                    std::vector<uint32_t> whole;
                    for (uint32_t c : near)
                        if (c % 10000 == 0)
                            whole.push_back(c);
                    if (!whole.empty())
                        near = whole;
                }
            }
            std::shuffle(near.begin(), near.end(), pick);
            for (uint32_t n : near) {
                // A neighbour that stands for the same place is no wrong code.
                bool same = false;
                // The same place means an equal address, an equal business name, or, where only a
                // Kyoto town was written, an equal town whatever its street.
                for (const Place& p : index->places(n))
                    for (const Place& o : own)
                        same |= p.address == o.address || (p.business && o.business && p.name == o.name) ||
                                (kyotoAlone && kyotoTown(p.address) == kyotoTown(o.address));
                if (!same)
                    return n;
            }
            // No code is left that means another place; the caller takes 0 as none.
            return 0;
        };
        auto run = [&](uint32_t code, const Written& w, const std::vector<Place>& own) {
            OrganiserFields f;
            f.YUBINEDIT = fullWidthCode(code);
            std::string* fields[] = {&f.JUSYOEDIT, &f.J1EDIT, &f.J2EDIT, &f.J3EDIT};
            for (size_t i = 0; i < w.lines.size(); ++i) {
                *fields[i] = codec::fromUtf8(w.lines[i]);
                // A round trip: a '?' that is there only after going to CP932 and back stands for
                // a lost character. The return comes before any counting, so such an address is in
                // none of the percentages.
                if (codec::toUtf8(*fields[i]).find('?') != std::string::npos &&
                    w.lines[i].find('?') == std::string::npos) {
                    ++skipped; // a character CP932 lacks: the form cannot hold this address
                    if (show && skipped < 20)
                        std::fprintf(stderr, "skipped %s\n", w.lines[i].c_str());
                    return;
                }
            }
            Count& k = byKind[w.kind];
            const auto t0 = std::chrono::steady_clock::now();
            const bool asked = !postalReasons(index.get(), date, f).empty();
            // Only the check with the right code is timed, not the one with the neighbour's.
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            ++k.real;
            ++all.real;
            if (asked) {
                ++k.alarms;
                ++all.alarms;
                if (show)
                    std::fprintf(stderr, "alarm %s %s | %s\n", codeText(code).c_str(), w.lines[0].c_str(),
                                 w.lines.size() > 1 ? w.lines[1].c_str() : "");
            }
            // Asked while the form still holds the right code, before the neighbour's replaces it.
            // A floor is filled when its own code is among the choices.
            if (w.floor) {
                ++floors;
                for (const CodeChoice& c : codeChoices(*index, f))
                    floorsFilled += c.code == code;
            }
            const bool kyotoAlone = w.kind == "kyoto town alone";
            if (const uint32_t n = neighbour(code, own, kyotoAlone)) {
                f.YUBINEDIT = fullWidthCode(n);
                ++k.wrong;
                ++all.wrong;
                wholeCity += n % 10000 == 0;
                if (postalReasons(index.get(), date, f).empty()) {
                    wholeCityThrough += n % 10000 == 0;
                    ++k.through;
                    ++all.through;
                    const auto theirs = index->places(n);
                    // Counted when none of the neighbour's places is a business.
                    k.throughAsArea +=
                        std::none_of(theirs.begin(), theirs.end(), [](const Place& p) { return p.business; });
                    if (show)
                        std::fprintf(stderr, "through %s for %s %s | %s\n", codeText(n).c_str(), codeText(code).c_str(),
                                     w.lines[0].c_str(), w.lines.size() > 1 ? w.lines[1].c_str() : "");
                }
            }
        };
        // Areas before businesses: both draw from the Writer's one generator, so another order
        // would give other addresses for the same seed.
        for (const auto& a : areas)
            run(a.code, writer.area(a), index->places(a.code));
        for (const Place& b : businesses)
            run(b.code, writer.business(b), index->places(b.code));
    }
    // Gives 0 for an empty whole, such as no floors or no neighbours, instead of dividing by zero.
    auto percent = [](size_t part, size_t whole) { return whole ? 100.0 * double(part) / double(whole) : 0.0; };
    state.counters["pairs"] = double(all.real);
    state.counters["false_alarm_pct"] = percent(all.alarms, all.real);
    state.counters["neighbours"] = double(all.wrong);
    state.counters["let_through_pct"] = percent(all.through, all.wrong);
    state.counters["not_in_cp932"] = double(skipped);
    state.counters["whole_city_neighbours"] = double(wholeCity);
    state.counters["whole_city_let_through"] = double(wholeCityThrough);
    state.counters["floor_fill_pct"] = percent(floorsFilled, floors);
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        // With 1000 times sorted, the median is the one at 500 and the 99th percentile the one at
        // 990; an even count takes the upper of the two middle ones.
        state.counters["check_median_us"] = micros[micros.size() / 2];
        state.counters["check_p99_us"] = micros[micros.size() * 99 / 100];
    }
    for (const auto& [kind, k] : byKind)
        std::fprintf(
            stderr,
            "seed %u  %-26s pairs %6zu  false alarms %5zu (%.3f %%)  neighbours %6zu  let through %5zu (%.3f %%; "
            "%zu of them an area's code)\n",
            seed, kind.c_str(), k.real, k.alarms, percent(k.alarms, k.real), k.wrong, k.through,
            percent(k.through, k.wrong), k.throughAsArea);
}
// One iteration for each seed: the counts are kept across iterations, so a second would add the
// same pairs again.
BENCHMARK(BM_GeneratedPairs)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
