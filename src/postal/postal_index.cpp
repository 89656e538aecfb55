/*
 * Builds a searchable index of postal codes from area and business rows, and answers which places
 * a code has, whether an address fits a code and which codes an address may have. Rows enter
 * through addArea and addBusiness; finish then parts cities from towns, sorts, and ends with
 * indexCities and derive, the same two steps deserialise runs on a stored index. setDate needs the
 * city keys, so it comes after either. Texts lie in one pool as offset and length, and the city
 * keys are views into it, so the pool must not change once they are made. Towns are matched in
 * normalised form, the longest one first.
 */
#include "postal/postal_index.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "postal/postal_renames.h"
#include "postal/postal_text.h"

namespace penko::postal {

namespace {

constexpr std::string_view kShi = "市", kKu = "区", kCho = "町", kSon = "村", kGun = "郡";

// Comparing bytes is enough: in UTF-8 a whole character cannot match from the middle of another
// one.
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isMunicipality(std::string_view s) {
    return endsWith(s, kShi) || endsWith(s, kKu) || endsWith(s, kCho) || endsWith(s, kSon);
}

// The byte length of each prefix that ends on a character, shortest first.
template <typename F>
void forEachPrefix(std::string_view s, size_t maxBytes, F&& f) {
    // The callback returns true to stop the walk. For "北区" it is given 3, then 6; a prefix longer
    // than maxBytes ends the walk without a call.
    for (size_t pos = 0; pos < s.size();) {
        nextCodePoint(s, pos);
        if (pos > maxBytes)
            return;
        if (f(pos))
            return;
    }
}

// Where the town of a Kyoto address may start: after each street part
// ("寺町通二条下る", "烏丸通三条上ル西入").
std::vector<size_t> kyotoTownStarts(std::string_view rest) {
    // The marks overlap: "西入ル" also gives a start after "西入", where the tail begins with "ル".
    static const std::string_view marks[] = {"通",     "上る",   "上ル",   "下る", "下ル", "西入る",
                                             "西入ル", "東入る", "東入ル", "西入", "東入"};
    std::vector<size_t> starts;
    for (std::string_view m : marks)
        for (size_t p = rest.find(m); p != std::string_view::npos; p = rest.find(m, p + 1))
            starts.push_back(p + m.size());
    // For "寺町通二条下る" the starts are 9 (after 通) and 21 (after 下る). The order matters to finish,
    // which takes the last start as the town's.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

} // namespace

// The joined text serves the comparison of places, where a town may run over two lines. The
// separate lines serve the search for business names, which must not match across a line's end.
AddressText prepareAddress(const std::vector<std::string>& utf8Lines) {
    AddressText a;
    for (const std::string& l : utf8Lines) {
        a.joined += normaliseAddress(l);
        a.lines.push_back(normaliseName(l));
    }
    return a;
}

Index::Index() {
    // Normalised once here, so that prefAt can compare them directly with normalised addresses.
    for (int i = 0; i < 47; ++i)
        m_prefNorm.push_back(normaliseAddress(prefectureName(i)));
}

// An offset rather than a pointer is kept, so earlier texts stay valid when the pool grows and
// moves.
Index::Str Index::put(std::string_view s) {
    Str r{static_cast<uint32_t>(m_pool.size()), static_cast<uint32_t>(s.size())};
    m_pool.append(s);
    return r;
}

void Index::addArea(const AreaRow& row) {
    // Rows of one prefecture follow each other: its name is looked up once.
    if (row.pref != m_lastPref) {
        // A name that is no prefecture leaves m_lastPref empty, and its row is dropped below.
        m_lastPrefId = prefectureAt(row.pref);
        m_lastPref = m_lastPrefId < 0 ? std::string() : std::string(row.pref);
    }
    const int pref = m_lastPrefId;
    if (pref < 0)
        return;
    // One large reservation before the first text spares copying the pool again and again as rows
    // come in.
    if (m_pool.empty())
        m_pool.reserve(12u << 20);
    Pending p{row.code, pref, {}, {}};
    // Two kinds of row come in: those with a city of their own, and those whose town field holds
    // city and town as one text, which finish has to part. An empty p.city tells finish which kind
    // it has.
    if (!row.city.empty()) {
        p.city = put(row.city);
        p.town = put(row.town);
    } else {
        // The prefecture goes before it in the pool, so that the city's
        // search below finds "prefecture + city" as one text.
        const Str whole = put(std::string(row.pref) + std::string(row.town));
        // The offset skips the prefecture: with "東京都" (9 bytes) put at 100, the town begins at
        // 109. finish steps back by the same length to get the whole text.
        p.town = Str{whole.off + static_cast<uint32_t>(row.pref.size()), static_cast<uint32_t>(row.town.size())};
    }
    m_pending.push_back(p);
}

void Index::addBusiness(const BusinessRow& row) {
    Business b;
    b.code = row.code;
    b.name = put(row.name);
    // Kept beside the raw name because nameInLine compares it with lines that went through
    // normaliseName too.
    b.normName = put(normaliseName(row.name));
    b.address = put(row.address);
    m_businesses.push_back(b);
}

// Gives the id of a city, making the city on first sight; the id is its position in m_cities. New
// texts go to extra instead of the pool, since the caller still holds views into the pool. Their
// offsets count from the start of extra until finish adds the pool's length.
uint32_t Index::cityOf(int pref, std::string_view raw, std::string& extra) {
    auto put = [&extra](std::string_view text) {
        Str r{static_cast<uint32_t>(extra.size()), static_cast<uint32_t>(text.size())};
        extra.append(text);
        return r;
    };
    // The prefecture's number is part of the key, as cities of one name exist in two prefectures
    // (府中市 in Tokyo and in Hiroshima).
    std::string key = std::to_string(pref) + ':';
    key += raw;
    const auto [it, added] = m_cityIds.try_emplace(key, static_cast<uint32_t>(m_cities.size()));
    if (added) {
        City c;
        c.pref = pref;
        c.raw = put(raw);
        const std::string norm = normaliseAddress(raw);
        c.norm = put(norm);
        // "桑名郡木曽岬町": the town or village may stand without its 郡.
        const size_t gun = norm.find(kGun);
        // A name ending in 市 is left out, because the 郡 in one like "蒲郡市" belongs to the name
        // itself. A 郡 at the very start or the very end parts nothing either.
        if (gun != std::string::npos && gun > 0 && !endsWith(norm, kShi) && gun + kGun.size() < norm.size())
            c.noGun = put(std::string_view(norm).substr(gun + kGun.size()));
        // "札幌市北区": the ward alone, when the code says which city.
        const size_t shi = norm.find(kShi);
        // A ward such as "新宿区" has no 市 before it and gets no separate ward text; its normalised
        // name is already the ward alone.
        if (endsWith(norm, kKu) && shi != std::string::npos && shi + kShi.size() < norm.size())
            c.ward = put(std::string_view(norm).substr(shi + kShi.size()));
        // Nine bytes are the three characters of 京都市. The flag covers its wards as well, and turns
        // on the street handling in finish, derive, fitsArea and search.
        c.kyoto = prefectureName(pref) == "京都府" && raw.substr(0, 9) == "京都市";
        m_cities.push_back(c);
    }
    return it->second;
}

// Called once, after the last row, as it empties m_pending and m_cityIds. The order of its steps
// matters: areas are sorted by code before m_towns stores their positions, and the pool must be
// final before the city keys view it.
void Index::finish() {
    // The SKK file does not part city from town. Its city-only lines (the
    // codes of a whole city or town) name the cities: each area's city is the
    // shortest of them that begins it.
    // Keys are texts of the pool by place, so that it may grow meanwhile.
    auto whole = [](const Pending& p, size_t len) {
        // Relies on addArea having put the prefecture right before the town, so it holds only for
        // rows without a city of their own.
        const uint32_t prefLen = static_cast<uint32_t>(prefectureName(p.pref).size());
        return Str{p.town.off - prefLen, prefLen + static_cast<uint32_t>(len)};
    };
    // Hash and equality read the text behind the offsets, so the same city from two rows is one
    // entry although it lies in the pool twice.
    const auto hash = [this](Str k) { return std::hash<std::string_view>()(get(k)); };
    const auto equal = [this](Str a, Str b) { return get(a) == get(b); };
    std::unordered_set<Str, decltype(hash), decltype(equal)> wholeCities(8192, hash, equal);
    // A full address that happens to end in 町 gets in as well. That does not matter where the city
    // has its own line, since prefixes are tried from the shortest and the city's comes first.
    for (const Pending& p : m_pending)
        if (p.city.len == 0 && isMunicipality(get(p.town)))
            wholeCities.insert(whole(p, p.town.len));
    std::vector<Area> areas;
    areas.reserve(m_pending.size());
    std::string extra;
    extra.reserve(m_pool.size());
    // Rows of one city mostly follow each other: the last row's city, when
    // it begins this row too, is this row's city (a shorter one would have
    // been the last row's).
    int lastPref = -1;
    std::string_view lastCity;
    uint32_t lastCityId = 0;
    for (const Pending& p : m_pending) {
        Area a;
        a.code = p.code;
        std::string_view city, town;
        // A row that came with its city is taken as it stands; only the joined ones are cut.
        if (p.city.len) {
            city = get(p.city);
            town = get(p.town);
            a.rawTown = p.town;
        } else {
            const std::string_view rest = get(p.town);
            size_t cut = 0;
            if (p.pref == lastPref && !lastCity.empty() && startsWith(rest, lastCity)) {
                cut = lastCity.size();
            } else {
                forEachPrefix(rest, rest.size(), [&](size_t len) {
                    if (!isMunicipality(rest.substr(0, len)) || !wholeCities.count(whole(p, len)))
                        return false;
                    cut = len;
                    return true;
                });
            }
            if (cut == 0) {
                // No such line: the first 市, 区, 町 or 村 after any 郡 ends it.
                size_t from = 0;
                // Searching starts after the 郡: in "桑名郡木曽岬町" that is byte 9, the 町 is found at 18
                // and the cut is 21. A 郡 at the very start, as in "郡山市", is part of the name and
                // is not skipped.
                const size_t gun = rest.find(kGun);
                if (gun != std::string_view::npos && gun > 0)
                    from = gun + kGun.size();
                size_t best = std::string_view::npos;
                for (std::string_view m : {kShi, kKu, kCho, kSon}) {
                    const size_t q = rest.find(m, from);
                    if (q != std::string_view::npos && q > 0)
                        best = std::min(best, q + m.size());
                }
                // Without a mark the whole text counts as the city, and the town is empty.
                cut = best == std::string_view::npos ? rest.size() : best;
            }
            city = rest.substr(0, cut);
            town = rest.substr(cut);
            // The raw town is the rest of the same pool text, so no copy is made.
            a.rawTown = Str{p.town.off + static_cast<uint32_t>(cut), p.town.len - static_cast<uint32_t>(cut)};
        }
        if (p.pref == lastPref && city == lastCity) {
            a.city = lastCityId;
        } else {
            a.city = cityOf(p.pref, city, extra);
            lastPref = p.pref;
            lastCity = city;
            lastCityId = a.city;
        }
        std::string normTown = normaliseAddress(town);
        if (m_cities[a.city].kyoto) {
            // Kyoto's towns carry the street that leads to them
            // ("小川通夷川下る下丸屋町"); the town is what follows it.
            const std::vector<size_t> starts = kyotoTownStarts(normTown);
            // Everything up to the last street part goes: "小川通夷川下る下丸屋町" loses 21 bytes and leaves
            // "下丸屋町". A text that ends with its street part is kept whole, as nothing would
            // remain. rawTown keeps the street, for display and for derive.
            if (!starts.empty() && starts.back() < normTown.size())
                normTown.erase(0, starts.back());
        }
        // Like the texts of cityOf, this offset counts from the start of extra for now.
        a.normTown = Str{static_cast<uint32_t>(extra.size()), static_cast<uint32_t>(normTown.size())};
        extra += normTown;
        areas.push_back(a);
    }
    // The texts made here join the pool only now, as every view above
    // points into it.
    const uint32_t base = static_cast<uint32_t>(m_pool.size());
    m_pool += extra;
    for (City& c : m_cities)
        for (Str* t : {&c.raw, &c.norm, &c.noGun, &c.ward})
            t->off += base;
    for (Area& a : areas)
        a.normTown.off += base;
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_cityIds.clear();

    // The stable sort keeps rows of one code in the order they were added, which is the order
    // places lists them in.
    std::stable_sort(areas.begin(), areas.end(), [](const Area& x, const Area& y) { return x.code < y.code; });
    m_areas = std::move(areas);
    // Position i means the same area in both arrays, so a range found in the small code array can
    // be used on m_areas directly.
    m_areaCodes.resize(m_areas.size());
    for (size_t i = 0; i < m_areas.size(); ++i)
        m_areaCodes[i] = m_areas[i].code;
    std::stable_sort(m_businesses.begin(), m_businesses.end(),
                     [](const Business& x, const Business& y) { return x.code < y.code; });
    m_businessCodes.resize(m_businesses.size());
    for (size_t i = 0; i < m_businesses.size(); ++i)
        m_businessCodes[i] = m_businesses[i].code;

    // The pool stays where it is from here on: the city keys point into it.
    m_pool.shrink_to_fit();
    // Each city's towns, sorted for the search.
    // Grouped by city first (a counting sort), then each city's towns sorted.
    std::vector<uint32_t> start(m_cities.size() + 1, 0);
    // Counts are stored one place ahead, so that the running sum turns them into beginnings.
    // Cities with 2, 0 and 3 areas give 0, 2, 2, 5: the second is empty and the third has
    // positions 2 to 4.
    for (const Area& a : m_areas)
        ++start[a.city + 1];
    for (size_t c = 0; c < m_cities.size(); ++c)
        start[c + 1] += start[c];
    m_towns.resize(m_areas.size());
    {
        // A copy moves forward as the slots fill, since start itself is still needed for
        // townsBegin and townsEnd.
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < m_areas.size(); ++i)
            m_towns[fill[m_areas[i].city]++] = static_cast<uint32_t>(i);
    }
    for (uint32_t id = 0; id < m_cities.size(); ++id) {
        City& c = m_cities[id];
        c.townsBegin = start[id];
        c.townsEnd = start[id + 1];
        // townRange searches this order by bytes, and search relies on empty towns standing first.
        // Equal names stay in the order of their codes.
        std::stable_sort(m_towns.begin() + c.townsBegin, m_towns.begin() + c.townsEnd,
                         [&](uint32_t x, uint32_t y) { return get(m_areas[x].normTown) < get(m_areas[y].normTown); });
        // The longest town bounds the prefixes that longestTown and search have to try.
        for (uint32_t k = c.townsBegin; k < c.townsEnd; ++k)
            c.maxTown = std::max(c.maxTown, m_areas[m_towns[k]].normTown.len);
    }
    indexCities();
    derive();

    // A code held by both an area and a business counts once: 1, 1, 2 merged with 2, 3 gives three
    // codes. Both inputs are sorted, so equal codes end up side by side for unique.
    std::vector<uint32_t> all;
    all.reserve(m_areaCodes.size() + m_businessCodes.size());
    std::merge(m_areaCodes.begin(), m_areaCodes.end(), m_businessCodes.begin(), m_businessCodes.end(),
               std::back_inserter(all));
    m_codeCount = static_cast<size_t>(std::unique(all.begin(), all.end()) - all.begin());
}

// Maps a city's normalised name, and its form without the 郡, to ids. One key can stand for several
// cities, as the prefecture is not part of it, so callers check that themselves. The ward alone is
// no key, since "北区" does not say which city; cityAt accepts it only when the code does.
void Index::indexCities() {
    m_cityKeys.clear();
    m_maxCityKey = 0;
    for (uint32_t id = 0; id < m_cities.size(); ++id) {
        const City& c = m_cities[id];
        for (Str key : {c.norm, c.noGun}) {
            if (key.len == 0)
                continue;
            m_cityKeys[get(key)].push_back(id);
            m_maxCityKey = std::max<size_t>(m_maxCityKey, key.len);
        }
    }
}

namespace {

// The cache's layout: a header naming this layout, then each array as its
// length and its bytes. Only this build of PENKO reads what it wrote.
constexpr char kCacheMagic[] = "PENKO postal index 1";

// Elements are written as the bytes they have in memory, so T must hold plain values; the Str
// offsets qualify where pointers would not.
template <typename T>
void writeArray(std::string& out, const T* data, size_t n) {
    const uint64_t count = n;
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    if (n)
        out.append(reinterpret_cast<const char*>(data), n * sizeof(T));
}

// Reads one array and moves the view past it. On false the view may already stand behind the
// count, so the caller has to give up on the whole input.
template <typename T>
bool readArray(std::string_view& in, std::vector<T>& v) {
    uint64_t count = 0;
    if (in.size() < sizeof count)
        return false;
    std::memcpy(&count, in.data(), sizeof count);
    in.remove_prefix(sizeof count);
    // Dividing avoids the overflow that multiplying a huge count would risk, and the test comes
    // before any memory is taken. With 10 bytes left and elements of 4, a count of 3 is refused.
    if (count > in.size() / sizeof(T))
        return false;
    v.resize(count);
    if (count)
        std::memcpy(v.data(), in.data(), count * sizeof(T));
    in.remove_prefix(count * sizeof(T));
    return true;
}

} // namespace

// Writes only what cannot be worked out again: the code arrays, the city keys and the results of
// derive are rebuilt on reading. The renames are not written either, so a restored index needs
// setDate again.
std::string Index::serialise() const {
    std::string out(kCacheMagic);
    // The struct sizes make a file fail when one of these structs has changed its size, even if
    // nobody changed the header text.
    const uint32_t sizes[] = {sizeof(City), sizeof(Area), sizeof(Business)};
    out.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
    writeArray(out, m_pool.data(), m_pool.size());
    writeArray(out, m_cities.data(), m_cities.size());
    writeArray(out, m_areas.data(), m_areas.size());
    writeArray(out, m_businesses.data(), m_businesses.size());
    writeArray(out, m_towns.data(), m_towns.size());
    const uint64_t codes = m_codeCount;
    out.append(reinterpret_cast<const char*>(&codes), sizeof codes);
    return out;
}

// Reads the parts in the order serialise wrote them and returns null at the first thing that does
// not hold. The caller can then build the index from its sources.
std::shared_ptr<Index> Index::deserialise(std::string_view in) {
    const std::string_view magic(kCacheMagic);
    const uint32_t sizes[] = {sizeof(City), sizeof(Area), sizeof(Business)};
    // The header is compared first: substr on a shorter input gives a shorter text, which simply
    // differs. The size test then covers the bytes memcmp reads.
    if (in.substr(0, magic.size()) != magic || in.size() < magic.size() + sizeof sizes ||
        std::memcmp(in.data() + magic.size(), sizes, sizeof sizes) != 0)
        return nullptr;
    in.remove_prefix(magic.size() + sizeof sizes);
    auto index = std::make_shared<Index>();
    uint64_t codes = 0, poolSize = 0;
    if (in.size() < sizeof poolSize)
        return nullptr;
    std::memcpy(&poolSize, in.data(), sizeof poolSize);
    in.remove_prefix(sizeof poolSize);
    // Checked before the assign, which would otherwise read past the input.
    if (poolSize > in.size())
        return nullptr;
    index->m_pool.assign(in.data(), poolSize);
    in.remove_prefix(poolSize);
    // After the arrays exactly the code count must remain, so both a cut-off and an overlong input
    // are refused.
    if (!readArray(in, index->m_cities) || !readArray(in, index->m_areas) || !readArray(in, index->m_businesses) ||
        !readArray(in, index->m_towns) || in.size() != sizeof codes)
        return nullptr;
    std::memcpy(&codes, in.data(), sizeof codes);
    // A damaged cache must not lead the questions outside the arrays.
    const auto inPool = [&](Str t) { return t.off <= index->m_pool.size() && t.len <= index->m_pool.size() - t.off; };
    // The prefecture number is an index into the 47 names, and the town range is used on m_towns
    // without further tests, so both are checked here.
    for (const City& c : index->m_cities)
        if (c.pref < 0 || c.pref >= 47 || c.kyoto > 1 || !inPool(c.raw) || !inPool(c.norm) || !inPool(c.noGun) ||
            !inPool(c.ward) || c.townsBegin > c.townsEnd || c.townsEnd > index->m_towns.size())
            return nullptr;
    for (const Area& a : index->m_areas)
        if (a.city >= index->m_cities.size() || !inPool(a.rawTown) || !inPool(a.normTown))
            return nullptr;
    for (const Business& b : index->m_businesses)
        if (!inPool(b.name) || !inPool(b.normName) || !inPool(b.address))
            return nullptr;
    for (uint32_t t : index->m_towns)
        if (t >= index->m_areas.size())
            return nullptr;
    // areaRange and businessRange search by halving, which gives wrong ranges when codes are out
    // of order.
    for (size_t i = 1; i < index->m_areas.size(); ++i)
        if (index->m_areas[i - 1].code > index->m_areas[i].code)
            return nullptr;
    for (size_t i = 1; i < index->m_businesses.size(); ++i)
        if (index->m_businesses[i - 1].code > index->m_businesses[i].code)
            return nullptr;
    index->m_areaCodes.reserve(index->m_areas.size());
    for (const Area& a : index->m_areas)
        index->m_areaCodes.push_back(a.code);
    index->m_businessCodes.reserve(index->m_businesses.size());
    for (const Business& b : index->m_businesses)
        index->m_businessCodes.push_back(b.code);
    index->m_codeCount = static_cast<size_t>(codes);
    // Run only after the checks, because both follow the offsets and positions that were just
    // read. The pool is complete by now, as the city keys need.
    index->indexCities();
    index->derive();
    return index;
}

// An estimate of the memory held: 64 bytes stand for one entry of the city keys, and what derive
// makes is not counted.
size_t Index::bytes() const {
    return m_pool.capacity() + m_cities.capacity() * sizeof(City) + m_areas.capacity() * sizeof(Area) +
           m_areaCodes.capacity() * 4 + m_businesses.capacity() * sizeof(Business) + m_businessCodes.capacity() * 4 +
           m_towns.capacity() * 4 + m_cityKeys.size() * 64;
}

// The range is half-open and empty for a code that is not there. For the codes 10, 20, 20, 30,
// asking for 20 gives {1, 3}.
std::pair<size_t, size_t> Index::areaRange(uint32_t code) const {
    const auto r = std::equal_range(m_areaCodes.begin(), m_areaCodes.end(), code);
    return {static_cast<size_t>(r.first - m_areaCodes.begin()), static_cast<size_t>(r.second - m_areaCodes.begin())};
}

std::pair<size_t, size_t> Index::businessRange(uint32_t code) const {
    const auto r = std::equal_range(m_businessCodes.begin(), m_businessCodes.end(), code);
    return {static_cast<size_t>(r.first - m_businessCodes.begin()),
            static_cast<size_t>(r.second - m_businessCodes.begin())};
}

bool Index::hasCode(uint32_t code) const {
    return std::binary_search(m_areaCodes.begin(), m_areaCodes.end(), code) ||
           std::binary_search(m_businessCodes.begin(), m_businessCodes.end(), code);
}

namespace {

// Stands for "地階", a basement without a number. It cannot meet a numbered floor, since both
// readers of floors take at most three digits and so reach -999 at the lowest.
constexpr int16_t kBasement = -1000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where a town may end in the address. A town named by a number alone
// ("十二") ends where the number does; one that merely ends in a numeral
// ("金田一", "浦臼第2") is often written close against its block number,
// and a longer listed town wins over it in any case.
bool endsTown(std::string_view tail, size_t len) {
    if (len == 0 || len >= tail.size() || !isDigit(tail[len]))
        return true;
    // A digit follows the prefix here. Only a prefix made of digits alone is refused, as it would
    // cut a number in two: "1" is no town in "12-3", while "12" is.
    for (size_t i = 0; i < len; ++i)
        if (!isDigit(tail[i]))
            return true;
    return false;
}

// The floor at the end of a dictionary's town ("15階", "地下2階", "地階"),
// and where it starts.
bool floorSuffix(std::string_view t, int16_t& floor, size_t& start) {
    constexpr std::string_view kai = "階", chi = "地", chika = "地下";
    if (!endsWith(t, kai))
        return false;
    const size_t end = t.size() - kai.size();
    size_t d = end;
    while (d > 0 && isDigit(t[d - 1]))
        --d;
    // Without a number before 階 only "地階" is a floor; any other name ending in 階 is left as an
    // ordinary town.
    if (d == end) {
        if (end < chi.size() || t.substr(end - chi.size(), chi.size()) != chi)
            return false;
        floor = kBasement;
        start = end - chi.size();
        return true;
    }
    // Longer numbers are not taken as floors, which also keeps the value within 16 bits.
    if (end - d > 3)
        return false;
    const int n = std::stoi(std::string(t.substr(d, end - d)));
    if (d >= chika.size() && t.substr(d - chika.size(), chika.size()) == chika) {
        floor = static_cast<int16_t>(-n);
        start = d - chika.size();
    } else {
        floor = static_cast<int16_t>(n);
        // For "サンシャイン60-10階" the number begins at byte 21 and the start moves back to 20, leaving
        // "サンシャイン60" as the building.
        start = d;
        // "サンシャイン６０　１０階": the blank that parted the numbers.
        if (start > 0 && t[start - 1] == '-')
            --start;
    }
    // A text that is nothing but a floor names no building.
    return start > 0;
}

// The floor an address writes right after a building's name: "15階",
// "15F", "地下1階", "B1F", "地階"; 0 when none.
int writtenFloor(std::string_view s) {
    // The building's name and the floor may be parted by a "-", which is not part of either.
    if (startsWith(s, "-"))
        s.remove_prefix(1);
    if (startsWith(s, "地階"))
        return kBasement;
    bool under = false;
    if (startsWith(s, "地下")) {
        under = true;
        s.remove_prefix(std::string_view("地下").size());
    } else if (startsWith(s, "B")) {
        under = true;
        s.remove_prefix(1);
    }
    size_t d = 0;
    int n = 0;
    // For "B1F" this gives 1, returned as -1. At most three digits are read, so "1234F" stops
    // before "4F" and is no floor.
    while (d < s.size() && d < 3 && isDigit(s[d]))
        n = n * 10 + (s[d++] - '0');
    // The mark behind the number is required, or the block number in "-12番地" would pass for the
    // twelfth floor.
    if (d == 0 || n == 0 || (!startsWith(s.substr(d), "階") && !startsWith(s.substr(d), "F")))
        return 0;
    return under ? -n : n;
}

// The block number right after a town, and whether there is one.
bool leadingNumber(std::string_view s, uint32_t& n) {
    // Nine digits at most are read, so the value fits in 32 bits. Without a digit n is set to 0,
    // whatever it held before.
    size_t d = 0;
    n = 0;
    while (d < s.size() && d < 9 && isDigit(s[d]))
        n = n * 10 + static_cast<uint32_t>(s[d++] - '0');
    return d > 0;
}

// Kyoto's streets compared whatever way 上る, 上ル and 上がる are written.
std::string foldStreet(std::string_view s) {
    // Both "上る" and "上ル" become "上". る and ル go wherever they stand, which is no loss as both
    // sides of a comparison are folded alike; ケ goes only right after 上 or 下, so that other names
    // keep theirs.
    std::string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        const size_t at = pos;
        const char32_t c = nextCodePoint(s, pos);
        if (c == U'る' || c == U'ル')
            continue;
        if (c == U'ケ' && (endsWith(out, "上") || endsWith(out, "下")))
            continue;
        out.append(s.substr(at, pos - at));
    }
    return out;
}

std::string buildingKey(uint32_t city, std::string_view town) {
    // The tab parts the number from the text: city 1 with "2町" and city 12 with "町" would
    // otherwise share a key.
    std::string key = std::to_string(city);
    key += '\t';
    key += town;
    return key;
}

// The block numbers at the start of a text ("3丁目12番地", "3-12"), up to three.
std::vector<uint32_t> blockNumbers(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size() && out.size() < 3;) {
        if (isDigit(s[i])) {
            uint32_t n = 0;
            // Digits after the ninth are passed over but still belong to the same number; stopping
            // at nine would start a second number in the middle of it.
            for (int d = 0; i < s.size() && isDigit(s[i]); ++i, ++d)
                if (d < 9)
                    n = n * 10 + static_cast<uint32_t>(s[i] - '0');
            out.push_back(n);
            continue;
        }
        bool parted = false;
        // "番地" has to come before "番", which would match first and leave "地" to end the list.
        // "3丁目12番地" gives 3 and 12.
        for (std::string_view m : {"-", "丁目", "番地", "番", "号", "の"})
            if (s.compare(i, m.size(), m) == 0) {
                i += m.size();
                parted = true;
                break;
            }
        if (!parted)
            break;
    }
    return out;
}

size_t codePointCount(std::string_view s) {
    size_t n = 0;
    // Counts the bytes that begin a character; in UTF-8 the bytes that continue one have the top
    // bits 10.
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// A business's name shorter than this (its kind of company left out) is
// found only as a whole line, so that a short word cannot match by chance.
constexpr size_t kNameInLine = 3;

bool nameInLine(std::string_view name, std::string_view line) {
    // An empty name would otherwise equal an empty address line.
    if (name.empty())
        return false;
    if (codePointCount(name) < kNameInLine)
        return line == name;
    return line.find(name) != std::string_view::npos;
}

} // namespace

// Sorts the areas into Plain, Building and Ranged and works out what the address questions need
// for each kind. Floors and block ranges are read from the towns first, since the later passes ask
// which areas are still Plain and which buildings are known. Everything it fills is reset at the
// start. m_towns must be sorted already, as townRange searches it.
void Index::derive() {
    m_extra.assign(m_areas.size(), Extra{});
    // Text 0 is the empty one, so that 0 can stand for no building and no street.
    m_texts.assign(1, std::string());
    m_buildings.clear();
    m_cityBuildings.assign(m_cities.size(), 0);
    m_ranged.clear();
    std::unordered_map<std::string, uint32_t> stems; // city and building: its text
    std::vector<uint32_t> buildings;
    std::vector<size_t> stemLen(m_areas.size(), 0);
    for (uint32_t i = 0; i < m_areas.size(); ++i) {
        Extra& x = m_extra[i];
        const std::string_view t = get(m_areas[i].normTown);
        // The whole town at first; the passes below shorten it to the part an address has to carry
        // before its block number or building.
        x.townLen = static_cast<uint16_t>(std::min<size_t>(t.size(), 0xFFFF));
        size_t start = 0;
        if (floorSuffix(t, x.floor, start)) {
            x.kind = Building;
            stemLen[i] = start;
            // The 0 marks a building whose base town is not worked out yet. The entry alone
            // already lets the next pass recognise the same name without a floor.
            stems.try_emplace(buildingKey(m_areas[i].city, t.substr(0, start)), 0);
            buildings.push_back(i);
            continue;
        }
        // All the forms handled below contain 番地, so ordinary towns leave here after one search.
        if (t.find("番地") == std::string_view::npos)
            continue;
        // "小菅村の次に1〜663番地がくる場合", "玖珂町番地のみ", "下増田南原無番地":
        // the town, then which block numbers it takes.
        const size_t next = t.find("の次に");
        if (next != std::string_view::npos && t.find("くる場合") != std::string_view::npos) {
            x.kind = Ranged;
            const std::string_view town = t.substr(0, next);
            // When the city's name ends in this town, as for the village 小菅村 itself, an address
            // goes straight from the city to the number, so no town is required.
            x.townLen = endsWith(get(m_cities[m_areas[i].city].norm), town) ? 0 : static_cast<uint16_t>(town.size());
            std::string_view range = t.substr(next + std::string_view("の次に").size());
            uint32_t lo = 1, hi = UINT32_MAX;
            // From "1〜663番地" this reads lo 1 and hi 663; "番地以降" after the first number leaves hi
            // open.
            if (leadingNumber(range, lo)) {
                size_t d = 0;
                while (d < range.size() && isDigit(range[d]))
                    ++d;
                range.remove_prefix(d);
                if (!startsWith(range, "番地以降")) {
                    while (!range.empty() && !isDigit(range[0]) && !startsWith(range, "番地"))
                        range.remove_prefix(1);
                    // leadingNumber has set hi to 0 when it found no digit, and a hi of 0 would
                    // switch off the number test in townFits and search.
                    if (!leadingNumber(range, hi))
                        hi = UINT32_MAX;
                }
            }
            x.lo = lo;
            x.hi = hi;
            m_ranged.push_back(i);
        } else {
            for (std::string_view suffix : {std::string_view("番地のみ"), std::string_view("無番地")})
                if (endsWith(t, suffix)) {
                    x.kind = Ranged;
                    // "玖珂町番地のみ" keeps "玖珂町" as the text to match.
                    x.townLen = static_cast<uint16_t>(t.size() - suffix.size());
                    m_ranged.push_back(i);
                    break;
                }
        }
    }
    // A building's own code without a floor ("（地階・階層不明）") is its name alone.
    std::vector<uint8_t> floorCities(m_cities.size(), 0);
    // Marks the cities with a floor town, so that the next loop makes a key only for their areas.
    for (uint32_t i : buildings)
        floorCities[m_areas[i].city] = 1;
    for (uint32_t i = 0; i < m_areas.size(); ++i) {
        if (!floorCities[m_areas[i].city] || m_extra[i].kind != Plain || m_areas[i].normTown.len == 0)
            continue;
        if (stems.count(buildingKey(m_areas[i].city, get(m_areas[i].normTown)))) {
            m_extra[i].kind = Building;
            stemLen[i] = m_areas[i].normTown.len;
            buildings.push_back(i);
        }
    }
    // The building stands in the longest listed town that begins it (worked
    // out once per building, whose floors share it).
    std::unordered_map<uint32_t, size_t> baseOf; // building's text: its base town's length
    for (uint32_t i : buildings) {
        const Area& a = m_areas[i];
        const City& c = m_cities[a.city];
        const std::string_view stem = get(a.normTown).substr(0, stemLen[i]);
        uint32_t& text = stems[buildingKey(a.city, stem)];
        // Floors of one building share a stem, so only the first of them searches for the base
        // town.
        if (text == 0) {
            size_t base = 0;
            std::vector<size_t> lengths;
            forEachPrefix(stem, stem.size(), [&](size_t l) {
                if (l < stem.size())
                    lengths.push_back(l);
                return false;
            });
            // Only a Plain area can be the base, so another building or a block range never is. If
            // 中央町 is a plain town, "中央町青空ビル15階" gives the base "中央町" and the building "青空ビル".
            // Without such a town the base stays 0 and the whole stem is the building's text.
            for (auto l = lengths.rbegin(); l != lengths.rend() && base == 0; ++l) {
                const auto [lo, hi] = townRange(c, stem.substr(0, *l));
                for (uint32_t k = lo; k < hi; ++k)
                    if (m_extra[m_towns[k]].kind == Plain) {
                        base = *l;
                        break;
                    }
            }
            text = static_cast<uint32_t>(m_texts.size());
            m_texts.emplace_back(stem.substr(base));
            baseOf[text] = base;
        }
        const size_t base = baseOf[text];
        Extra& x = m_extra[i];
        x.townLen = static_cast<uint16_t>(base);
        x.building = text;
        // Filed under the base town, so that townFits and search can go from a town they matched
        // to the buildings in it.
        m_buildings[buildingKey(a.city, stem.substr(0, base))].push_back(i);
        // Lets both skip making a key in cities without buildings.
        m_cityBuildings[a.city] = 1;
    }
    // Kyoto's towns of one name under several codes of a ward are told apart by their streets.
    for (const City& c : m_cities) {
        if (!c.kyoto)
            continue;
        // Equal names stand side by side in the sorted towns, so k to e is one name. Only names
        // with different codes need telling apart.
        for (uint32_t k = c.townsBegin; k < c.townsEnd;) {
            uint32_t e = k + 1;
            const std::string_view name = get(m_areas[m_towns[k]].normTown);
            bool several = false;
            while (e < c.townsEnd && get(m_areas[m_towns[e]].normTown) == name) {
                several |= m_areas[m_towns[e]].code != m_areas[m_towns[k]].code;
                ++e;
            }
            if (several && !name.empty())
                for (uint32_t j = k; j < e; ++j) {
                    const uint32_t i = m_towns[j];
                    const std::string whole = normaliseAddress(get(m_areas[i].rawTown));
                    Extra& x = m_extra[i];
                    x.sameName = true;
                    // The street is what stands before the name: "小川通夷川下る" for "下丸屋町", folded to
                    // "小川通夷川下". A row without a street keeps text 0 and is not tested by street.
                    if (whole.size() > name.size() && endsWith(whole, name)) {
                        x.street = static_cast<uint32_t>(m_texts.size());
                        m_texts.push_back(foldStreet(std::string_view(whole).substr(0, whole.size() - name.size())));
                    }
                }
            k = e;
        }
    }
}

// Prepares the city renames that the dictionary does not know yet. It needs the city keys, and
// replaces the earlier list, so it may be called again with another date.
void Index::setDate(YearMonth date) {
    m_date = date;
    m_renames.clear();
    for (const Rename& r : knownRenames()) {
        // A rename of the dictionary's own month or earlier counts as already in its data.
        if (!(date < r.date))
            continue;
        const int pref = prefectureAt(r.pref);
        const auto it = m_cityKeys.find(normaliseAddress(r.oldCity));
        if (it == m_cityKeys.end())
            continue;
        for (uint32_t id : it->second) {
            // The keys ignore the prefecture, so a city of the same name elsewhere is passed over
            // here.
            if (m_cities[id].pref != pref)
                continue;
            CityRename cr;
            cr.oldCity = id;
            cr.newRaw = r.newCity;
            cr.newNorm = normaliseAddress(r.newCity);
            const size_t shi = cr.newNorm.find(kShi);
            if (endsWith(cr.newNorm, kKu) && shi != std::string::npos)
                cr.newWard = cr.newNorm.substr(shi + kShi.size());
            // An empty list leaves cr.towns empty, which renameCovers takes as the whole city.
            for (size_t from = 0; from < r.towns.size();) {
                size_t to = r.towns.find("、", from);
                if (to == std::string_view::npos)
                    to = r.towns.size();
                cr.towns.push_back(normaliseAddress(r.towns.substr(from, to - from)));
                from = to + std::string_view("、").size();
            }
            cr.exceptTowns = r.exceptTowns;
            cr.date = r.date;
            m_renames.push_back(std::move(cr));
        }
    }
}

bool Index::renameCovers(const CityRename& r, std::string_view town) const {
    if (r.towns.empty())
        return true;
    const bool listed = std::find(r.towns.begin(), r.towns.end(), town) != r.towns.end();
    // With exceptTowns the list names the towns left out, so a listed town gives true against true
    // and is not covered.
    return listed != r.exceptTowns;
}

std::pair<uint32_t, uint32_t> Index::townRange(const City& c, std::string_view key) const {
    // Positions in m_towns come back, not areas; both are equal when the city has no such town.
    // The comparison must match the sort in finish, and the key must be normalised.
    const auto lo = std::lower_bound(m_towns.begin() + c.townsBegin, m_towns.begin() + c.townsEnd, key,
                                     [&](uint32_t i, std::string_view k) { return get(m_areas[i].normTown) < k; });
    auto hi = lo;
    while (hi != m_towns.begin() + c.townsEnd && get(m_areas[*hi].normTown) == key)
        ++hi;
    return {static_cast<uint32_t>(lo - m_towns.begin()), static_cast<uint32_t>(hi - m_towns.begin())};
}

size_t Index::longestTown(uint32_t cityId, std::string_view tail) const {
    const City& c = m_cities[cityId];
    // A fixed array spares an allocation per call, as townFits asks this for each area it tries.
    // Its 128 places also limit how many characters of the tail are tried.
    size_t lengths[128];
    size_t n = 0;
    forEachPrefix(tail, c.maxTown, [&](size_t l) {
        lengths[n++] = l;
        return n == std::size(lengths);
    });
    size_t best = 0;
    for (size_t k = n; k-- > 0 && best == 0;) {
        const size_t l = lengths[k];
        if (!endsTown(tail, l))
            continue;
        const auto [lo, hi] = townRange(c, tail.substr(0, l));
        // A row counts only if its townLen covers its full text, so a building's floor is not
        // taken for a town.
        for (uint32_t j = lo; j < hi; ++j)
            if (m_extra[m_towns[j]].townLen == l) {
                best = l;
                break;
            }
    }
    // Towns with block ranges are listed with the range in their text, so the search above cannot
    // find them by name alone. They are compared by their shortened text instead.
    for (uint32_t i : m_ranged) {
        const std::string_view t = matchTown(i);
        if (m_areas[i].city == cityId && t.size() > best && startsWith(tail, t) && endsTown(tail, t.size()))
            best = t.size();
    }
    return best;
}

std::string Index::addressOf(uint32_t i, bool newNames) const {
    const Area& a = m_areas[i];
    const City& c = m_cities[a.city];
    std::string address(prefectureName(c.pref));
    std::string_view city = get(c.raw);
    if (newNames)
        for (const CityRename& r : m_renames)
            if (r.oldCity == a.city && renameCovers(r, matchTown(i))) {
                city = r.newRaw;
                break;
            }
    address += city;
    address += get(a.rawTown);
    return address;
}

// The rows come in order of code and their texts are views into the pool, so they must not outlive
// the index.
std::vector<Index::AreaView> Index::areaViews() const {
    std::vector<AreaView> out;
    out.reserve(m_areas.size());
    for (const Area& a : m_areas) {
        const City& c = m_cities[a.city];
        out.push_back({a.code, prefectureName(c.pref), get(c.raw), get(a.rawTown)});
    }
    return out;
}

std::vector<Place> Index::businesses() const {
    std::vector<Place> out;
    out.reserve(m_businesses.size());
    for (const Business& b : m_businesses)
        out.push_back({b.code, true, std::string(get(b.name)), std::string(get(b.address))});
    return out;
}

// Areas come before businesses, each in the order finish gave them. An unknown code gives an empty
// list.
std::vector<Place> Index::places(uint32_t code, bool newNames) const {
    std::vector<Place> out;
    const auto [a0, a1] = areaRange(code);
    for (size_t i = a0; i < a1; ++i)
        out.push_back({code, false, {}, addressOf(static_cast<uint32_t>(i), newNames)});
    const auto [b0, b1] = businessRange(code);
    for (size_t i = b0; i < b1; ++i)
        out.push_back({code, true, std::string(get(m_businesses[i].name)), std::string(get(m_businesses[i].address))});
    return out;
}

// Nothing comes back when the address names another prefecture. An address without one is accepted
// and returned whole, since many people leave it out.
std::optional<std::string_view> Index::afterPref(std::string_view s, int pref) const {
    size_t length = 0;
    const int found = prefAt(s, length);
    if (found >= 0 && found != pref)
        return std::nullopt;
    return s.substr(length);
}

int Index::prefAt(std::string_view s, size_t& length) const {
    for (int i = 0; i < 47; ++i)
        if (startsWith(s, m_prefNorm[static_cast<size_t>(i)])) {
            length = m_prefNorm[static_cast<size_t>(i)].size();
            return i;
        }
    length = 0;
    return -1;
}

bool Index::cityAt(std::string_view& rest, const City& c, bool wardToo) const {
    // The full name is tried before its shorter forms. On success rest moves behind the name;
    // otherwise it stays as it was.
    for (Str key : {c.norm, c.noGun, wardToo ? c.ward : Str{}}) {
        if (key.len && startsWith(rest, get(key))) {
            rest.remove_prefix(key.len);
            return true;
        }
    }
    return false;
}

// Whether the address is that of the business itself, for letters that do not write its name as
// listed. Its own address is looked up with search to learn its city and town, the written address
// must reach the same town, and then the block numbers are compared.
bool Index::businessAt(uint32_t b, const AddressText& address) const {
    const std::string own = normaliseAddress(get(m_businesses[b].address));
    std::string_view ownNumbers;
    std::vector<std::string_view> written; // the address after the business's town, where it fits
    const Match m = search(own);
    // Found down to a town; a whole city's code would let any of its towns pass.
    if (!m.areas.empty() && !matchTown(m.areas.front()).empty()) {
        size_t ownPref = 0;
        prefAt(own, ownPref);
        // search counts its length from behind the prefecture, so the prefecture's own length is
        // added to reach the text after the match.
        ownNumbers = std::string_view(own).substr(std::min(own.size(), ownPref + m.length));
        const uint32_t i = m.areas.front();
        const City& c = m_cities[m_areas[i].city];
        const std::string_view town = matchTown(i);
        const std::optional<std::string_view> afterPrefecture = afterPref(address.joined, c.pref);
        if (!afterPrefecture)
            return false;
        std::string_view rest = *afterPrefecture;
        // The city may be missing only when there is a town to compare instead.
        if (!cityAt(rest, c, true) && town.empty())
            return false;
        std::vector<size_t> starts{0};
        if (c.kyoto)
            for (size_t p : kyotoTownStarts(rest))
                starts.push_back(p);
        for (size_t p : starts)
            if (startsWith(rest.substr(p), town))
                written.push_back(rest.substr(p + town.size()));
    } else {
        // No area begins it: compare up to its first digit.
        const size_t digit = own.find_first_of("0123456789");
        const std::string_view head = std::string_view(own).substr(0, digit);
        if (head.empty() || !startsWith(address.joined, head))
            return false;
        ownNumbers = std::string_view(own).substr(head.size());
        written.push_back(std::string_view(address.joined).substr(head.size()));
    }
    // Another business of the town has another block: the numbers that
    // follow must agree, after any 字 name before them ("大浦字上谷地114-2").
    auto numbersOf = [](std::string_view t) {
        const size_t digit = t.find_first_of("0123456789");
        return digit == std::string_view::npos ? std::vector<uint32_t>() : blockNumbers(t.substr(digit));
    };
    const std::vector<uint32_t> numbers = numbersOf(ownNumbers);
    for (std::string_view w : written) {
        // The written numbers must begin with the listed ones: for 3-12, an address with 3-12-5
        // fits and one with 3 alone does not. A listed address without numbers asks for none.
        const std::vector<uint32_t> theirs = numbersOf(w);
        if (theirs.size() >= numbers.size() && std::equal(numbers.begin(), numbers.end(), theirs.begin()))
            return true;
    }
    return false;
}

// Here rest is the address behind the city and tail the place in it where the town should begin.
// They differ only in Kyoto, where the street lies between them and is needed for the last test.
bool Index::townFits(uint32_t i, std::string_view rest, std::string_view tail) const {
    const Area& a = m_areas[i];
    const Extra& x = m_extra[i];
    const std::string_view town = matchTown(i);
    if (!startsWith(tail, town) || !endsTown(tail, town.size()))
        return false;
    // Japan Post's longest town wins: a shorter one is another code's.
    if (longestTown(a.city, tail) > town.size())
        return false;
    const std::string_view after = tail.substr(town.size());
    uint32_t number = 0;
    // With the range 1 to 663, block 663 fits, while 664 or no number at all does not. A hi of 0
    // asks for no number.
    if (x.kind == Ranged)
        return x.hi == 0 || (leadingNumber(after, number) && number >= x.lo && number <= x.hi);
    if (x.kind == Building) {
        const std::string& name = m_texts[x.building];
        // The name may stand anywhere behind the town, since a block number often comes between
        // them.
        const size_t at = after.find(name);
        if (at == std::string_view::npos)
            return false;
        // A floor's code wants its floor written; the building's own code
        // stands for the basement or a floor not written.
        const int written = writtenFloor(after.substr(at + name.size()));
        if (x.floor == 0 || x.floor == kBasement)
            return written <= 0;
        if (written == 0)
            return false;
        // A numbered basement also accepts a plain "地階", which does not say which one is meant.
        return written == x.floor || (x.floor < 0 && written == kBasement);
    }
    // A building with codes of its own is not the town's.
    if (m_cityBuildings[a.city]) {
        // An address that writes such a building belongs to the building's codes, even though the
        // town itself matches.
        const auto it = m_buildings.find(buildingKey(a.city, town));
        if (it != m_buildings.end())
            for (uint32_t j : it->second)
                if (after.find(m_texts[m_extra[j].building]) != std::string_view::npos)
                    return false;
    }
    // A village's own code gives way to a row that takes the block number: with 小菅村 listed for 1
    // to 663, block 100 is not the village's general code.
    if (town.empty() && leadingNumber(after, number))
        for (uint32_t j : m_ranged)
            if (m_areas[j].city == a.city && m_extra[j].townLen == 0 && m_extra[j].hi != 0 && number >= m_extra[j].lo &&
                number <= m_extra[j].hi)
                return false;
    // An address that writes no street cannot be told apart and passes.
    if (x.sameName && x.street && !kyotoTownStarts(rest).empty())
        return foldStreet(rest).find(m_texts[x.street]) != std::string::npos;
    return true;
}

// Strips the prefecture and the city from the address and leaves the rest to townFits. singleCity
// says that all areas of the code lie in one city, which allows the ward alone or, with a town, no
// city at all.
bool Index::fitsArea(uint32_t i, const AddressText& address, bool singleCity) const {
    const Area& a = m_areas[i];
    const City& c = m_cities[a.city];
    const std::string_view town = matchTown(i);
    const std::optional<std::string_view> afterPrefecture = afterPref(address.joined, c.pref);
    if (!afterPrefecture)
        return false;
    std::string_view rest = *afterPrefecture;
    std::string_view after = rest;
    bool city = cityAt(after, c, singleCity);
    // New names are tried only when the dictionary's name did not match, and only for towns the
    // rename covers.
    for (size_t r = 0; !city && r < m_renames.size(); ++r) {
        const CityRename& cr = m_renames[r];
        if (cr.oldCity != a.city || !renameCovers(cr, town))
            continue;
        for (std::string_view name : {std::string_view(cr.newNorm), singleCity ? std::string_view(cr.newWard) : ""})
            if (!city && !name.empty() && startsWith(rest, name)) {
                after = rest.substr(name.size());
                city = true;
            }
    }
    if (!city && (!singleCity || town.empty()))
        return false;
    if (!c.kyoto)
        return townFits(i, after, after);
    const std::vector<size_t> starts = kyotoTownStarts(after);
    if (town.empty() && m_extra[i].kind == Plain) {
        // A whole ward's code: no listed town after any street.
        for (size_t p : starts)
            if (longestTown(a.city, after.substr(p)) > 0)
                return false;
    }
    // The town may follow the ward directly or stand behind a street part, and the last of several
    // parts need not be the right one, so each start is tried.
    if (townFits(i, after, after))
        return true;
    for (size_t p : starts)
        if (townFits(i, after, after.substr(p)))
            return true;
    return false;
}

bool Index::fits(uint32_t code, const AddressText& address) const {
    const auto [a0, a1] = areaRange(code);
    // Stays true for a code without areas; the loop does not run then, so m_areas[a0] is not read.
    bool singleCity = true;
    for (size_t i = a0 + 1; i < a1; ++i)
        singleCity &= m_areas[i].city == m_areas[a0].city;
    for (size_t i = a0; i < a1; ++i)
        if (fitsArea(static_cast<uint32_t>(i), address, singleCity))
            return true;
    const auto [b0, b1] = businessRange(code);
    for (size_t i = b0; i < b1; ++i) {
        const Business& b = m_businesses[i];
        const std::string_view name = get(b.normName);
        // The name is enough by itself, whatever the address says; businessAt is the slower test
        // and comes second.
        for (const std::string& line : address.lines)
            if (nameInLine(name, line))
                return true;
        if (businessAt(static_cast<uint32_t>(i), address))
            return true;
    }
    return false;
}

std::pair<std::string_view, YearMonth> Index::newerName(const AddressText& address) const {
    // The new name may stand anywhere in the address, and the towns a rename covers are not looked
    // at. That is enough for postalReasons, which uses it only to word its doubt.
    for (const CityRename& r : m_renames)
        if (address.joined.find(r.newNorm) != std::string::npos)
            return {r.newRaw, r.date};
    return {{}, {}};
}

bool Index::isBusinessOf(uint32_t code, std::string_view utf8Name) const {
    const std::string name = normaliseName(utf8Name);
    const auto [b0, b1] = businessRange(code);
    // The listed name is looked for in the given one, so a longer text, such as a company with its
    // department, passes as well.
    for (size_t i = b0; i < b1; ++i)
        if (nameInLine(get(m_businesses[i].normName), name))
            return true;
    return false;
}

// Finds the areas that match the longest part of a normalised address, counted from behind the
// prefecture. Old city names are tried first, then new ones, and consider keeps the best of all.
// Match.renames runs beside Match.areas and holds the rename's position, or -1 for the
// dictionary's own name.
Index::Match Index::search(std::string_view n) const {
    Match best;
    size_t prefLen = 0;
    const int pref = prefAt(n, prefLen);
    const std::string_view rest = n.substr(prefLen);
    auto consider = [&](size_t length, const std::vector<uint32_t>& areas, int rename) {
        // Shorter matches are dropped, a longer one replaces the list and an equal one joins it,
        // so one address can give several codes.
        if (areas.empty() || (length < best.length && !best.areas.empty()))
            return;
        if (length > best.length || best.areas.empty()) {
            best.length = length;
            best.areas.clear();
            best.renames.clear();
        }
        for (uint32_t a : areas) {
            best.areas.push_back(a);
            best.renames.push_back(rename);
        }
    };
    auto inCity = [&](uint32_t id, size_t len, std::string_view after, int rename) {
        const City& c = m_cities[id];
        // Under a new name only the towns that moved to it may match.
        auto covered = [&](uint32_t area) {
            return rename < 0 || renameCovers(m_renames[static_cast<size_t>(rename)], matchTown(area));
        };
        std::vector<size_t> starts{0};
        if (c.kyoto)
            for (size_t s : kyotoTownStarts(after))
                starts.push_back(s);
        bool found = false;
        for (size_t s : starts) {
            const std::string_view tail = after.substr(s);
            // The longest town that begins the tail.
            std::vector<size_t> lengths;
            forEachPrefix(tail, c.maxTown, [&](size_t l) {
                lengths.push_back(l);
                return false;
            });
            for (auto l = lengths.rbegin(); l != lengths.rend(); ++l) {
                // Longest first, and the first length with areas ends the loop, so a shorter town
                // is reached only when no longer one matches.
                if (!endsTown(tail, *l))
                    continue;
                const std::string_view key = tail.substr(0, *l);
                const auto [lo, hi] = townRange(c, key);
                std::vector<uint32_t> areas;
                for (uint32_t k = lo; k < hi; ++k)
                    if (covered(m_towns[k]))
                        areas.push_back(m_towns[k]);
                if (areas.empty())
                    continue;
                const std::string_view behind = tail.substr(*l);
                // A building named after its town gives its own codes, its floor's when written.
                if (m_cityBuildings[id]) {
                    const auto it = m_buildings.find(buildingKey(id, key));
                    if (it != m_buildings.end()) {
                        size_t longest = 0;
                        uint32_t text = 0;
                        int floor = 0;
                        for (uint32_t j : it->second) {
                            const std::string& b = m_texts[m_extra[j].building];
                            const size_t at = behind.find(b);
                            // The longest name wins when one building's name is part of another's,
                            // and the floor is read behind that name.
                            if (at != std::string_view::npos && b.size() > longest) {
                                longest = b.size();
                                text = m_extra[j].building;
                                floor = writtenFloor(behind.substr(at + b.size()));
                            }
                        }
                        if (text) {
                            std::vector<uint32_t> own, general;
                            for (uint32_t j : it->second) {
                                const Extra& x = m_extra[j];
                                if (x.building != text || !covered(j))
                                    continue;
                                // The general codes serve a floor that is not written or has no
                                // code of its own; "地階" joins them when a basement is written.
                                if (x.floor == 0 || (x.floor == kBasement && floor < 0))
                                    general.push_back(j);
                                if (floor != 0 && (x.floor == floor || (floor == kBasement && x.floor < 0)))
                                    own.push_back(j);
                            }
                            // An exact floor comes first, then the building's general code, then
                            // the town's areas. For a written 15階 only the row of floor 15
                            // remains, if there is one.
                            areas = !own.empty() ? own : !general.empty() ? general : areas;
                        }
                    }
                }
                // Kyoto: a street written picks among the towns of one name.
                if (c.kyoto && m_extra[areas.front()].sameName && !kyotoTownStarts(after).empty()) {
                    const std::string folded = foldStreet(after);
                    std::vector<uint32_t> onStreet;
                    for (uint32_t a : areas)
                        if (m_extra[a].street && folded.find(m_texts[m_extra[a].street]) != std::string::npos)
                            onStreet.push_back(a);
                    // When no listed street matches, all towns of the name stay as choices.
                    if (!onStreet.empty())
                        areas = onStreet;
                }
                // The start is part of the length, so in Kyoto a town behind the street beats one
                // that matches at the front.
                consider(len + s + *l, areas, rename);
                found = true;
                break;
            }
            // The towns read with their block numbers.
            for (uint32_t i : m_ranged) {
                if (m_areas[i].city != id || !covered(i))
                    continue;
                const std::string_view t = matchTown(i);
                const Extra& x = m_extra[i];
                uint32_t number = 0;
                if (!startsWith(tail, t) || !endsTown(tail, t.size()))
                    continue;
                const std::string_view behind = tail.substr(t.size());
                if (x.hi != 0 && (!leadingNumber(behind, number) || number < x.lo || number > x.hi))
                    continue;
                size_t digits = 0;
                // The number counts towards the length: a town of 9 bytes followed by 100 makes
                // 12, and so beats the plain town of the same name with 9.
                while (x.hi != 0 && digits < behind.size() && isDigit(behind[digits]))
                    ++digits;
                consider(len + s + t.size() + digits, {i}, rename);
                found = true;
            }
        }
        if (!found) {
            // The city's own codes (no town) come first in its sorted towns.
            std::vector<uint32_t> own;
            // Reached only when no town matched, so the city's general codes never stand beside a
            // town's.
            for (uint32_t k = c.townsBegin; k < c.townsEnd && m_areas[m_towns[k]].normTown.len == 0; ++k)
                if (covered(m_towns[k]))
                    own.push_back(m_towns[k]);
            consider(len, own, rename);
        }
    };
    // The walk goes on after a hit, as one city's name may begin another's; the longest match in
    // total decides. Without a prefecture in the address, cities of all prefectures are tried.
    forEachPrefix(rest, m_maxCityKey, [&](size_t len) {
        const auto it = m_cityKeys.find(rest.substr(0, len));
        if (it == m_cityKeys.end())
            return false;
        for (uint32_t id : it->second)
            if (pref < 0 || m_cities[id].pref == pref)
                inCity(id, len, rest.substr(len), -1);
        return false;
    });
    // New names are not among the city keys, so they are compared one by one. The towns are still
    // looked up under the old city's id.
    for (size_t r = 0; r < m_renames.size(); ++r) {
        const CityRename& cr = m_renames[r];
        if ((pref < 0 || m_cities[cr.oldCity].pref == pref) && startsWith(rest, cr.newNorm))
            inCity(cr.oldCity, cr.newNorm.size(), rest.substr(cr.newNorm.size()), static_cast<int>(r));
    }
    return best;
}

std::vector<Place> Index::areasForAddress(std::string_view utf8Address) const {
    const Match m = search(normaliseAddress(utf8Address));
    std::vector<std::pair<uint32_t, int>> found;
    for (size_t k = 0; k < m.areas.size(); ++k)
        found.emplace_back(m.areas[k], m.renames[k]);
    // Areas are stored by code, so sorting by position puts equal codes side by side for the test
    // below. For one area found both ways, -1 sorts first and the dictionary's name is shown.
    std::sort(found.begin(), found.end());
    std::vector<Place> out;
    for (const auto& [i, rename] : found) {
        const Area& a = m_areas[i];
        if (!out.empty() && out.back().code == a.code)
            continue;
        // The city is shown under its new name when that is how the address was matched.
        out.push_back({a.code, false, {}, addressOf(i, rename >= 0)});
    }
    return out;
}

} // namespace penko::postal
