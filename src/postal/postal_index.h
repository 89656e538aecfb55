#pragma once
// The dictionary in memory: the codes in sorted arrays (code to its areas and
// businesses), every text in one pool, and per city its towns sorted for the
// search from an address to its codes. Texts are UTF-8.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "postal/postal_readers.h"

namespace penko::postal {

// One thing a code stands for: an area (address only) or a business (its
// name and its address).
struct Place {
    uint32_t code = 0;
    bool business = false;
    std::string name;
    std::string address;
    bool operator==(const Place&) const = default;
};

// An address from the form, normalised once for every comparison: the lines
// joined (an address may go on below its first line) and each line alone.
struct AddressText {
    std::string joined;
    std::vector<std::string> lines; // each normalised as a business's name is
};
AddressText prepareAddress(const std::vector<std::string>& utf8Lines);

class Index {
public:
    Index();
    // Rows in any order; then finish() once, before any question.
    void addArea(const AreaRow& row);
    void addBusiness(const BusinessRow& row);
    void finish();

    size_t codeCount() const { return m_codeCount; }
    size_t areaCount() const { return m_areas.size(); }
    size_t businessCount() const { return m_businesses.size(); }
    bool empty() const { return m_areas.empty() && m_businesses.empty(); }
    // Bytes the index holds, for the memory figure.
    size_t bytes() const;
    // The finished index as bytes for a cache file, and back; nothing from
    // bytes that are not a whole index of this build.
    std::string serialise() const;
    static std::shared_ptr<Index> deserialise(std::string_view bytes);

    // The month of the dictionary the index was read from: the renames
    // after it apply to every question.
    void setDate(YearMonth date);
    YearMonth date() const { return m_date; }

    // Every area as the dictionary parts it, for a reader of the whole.
    struct AreaView {
        uint32_t code;
        std::string_view pref, city, town;
    };
    std::vector<AreaView> areaViews() const;
    std::vector<Place> businesses() const;

    bool hasCode(uint32_t code) const;
    // Areas first, then businesses, each in the order of their files; with
    // newNames, an area renamed after the dictionary under its new name.
    std::vector<Place> places(uint32_t code, bool newNames = false) const;
    // Whether one of the code's areas or businesses fits the address: it
    // begins with the area's prefecture (which may be left out), city (its
    // 郡 may be left out, and the whole city where the code names one city
    // alone; a renamed city by its new name too) and town, no longer town of
    // the city begins it, and a building with codes of its own is named
    // exactly when the code is one of the building's; or, for a business,
    // with its address down to the town and its block numbers, or one line
    // holds the business's name. False for an unknown code.
    bool fits(uint32_t code, const AddressText& address) const;
    // The new name of a place renamed after the dictionary that the address
    // uses ("浜松市中央区"), with the rename's month; empty when none.
    std::pair<std::string_view, YearMonth> newerName(const AddressText& address) const;
    // Whether the business's name (normalised) is one of the code's.
    bool isBusinessOf(uint32_t code, std::string_view utf8Name) const;
    // The codes of the areas that begin the address: the longest match
    // wins, and every code that matches that far is given, in code order;
    // a building and floor named after the town give the floor's code.
    std::vector<Place> areasForAddress(std::string_view utf8Address) const;

private:
    struct Str {
        uint32_t off = 0, len = 0;
    };
    struct City {
        int pref = 0;
        Str raw, norm, noGun, ward;
        uint32_t townsBegin = 0, townsEnd = 0;
        uint32_t maxTown = 0;
        uint8_t kyoto = 0; // a byte, not a bool, as the cache's bytes come back into it
    };
    struct Area {
        uint32_t code = 0;
        uint32_t city = 0;
        Str rawTown, normTown;
    };
    struct Business {
        uint32_t code = 0;
        Str name, normName, address;
    };
    struct Pending {
        uint32_t code;
        int pref;
        Str city, town; // city.len == 0: town holds both
    };
    struct Match {
        size_t length = 0;
        std::vector<uint32_t> areas;
        std::vector<int> renames; // beside areas: the rename that found it, or -1
    };
    // What the index reads from an area's town beyond its name, worked out
    // from the stored towns whenever the index is made or read back.
    enum Kind : uint8_t { Plain, Building, Ranged };
    struct Extra {
        uint16_t townLen = 0; // the town's bytes at the start of normTown
        uint8_t kind = Plain;
        bool sameName = false;             // Kyoto: the ward has this town under other codes too
        int16_t floor = 0;                 // Building: 0 the building's own code, N階, -N 地下N階, kAnyBasement
        uint32_t lo = 0, hi = 0;           // Ranged: the block numbers after the town; hi 0: the town alone
        uint32_t building = 0, street = 0; // in m_texts
    };
    static constexpr int16_t kAnyBasement = -1000;
    struct CityRename {
        uint32_t oldCity = 0;
        std::string newNorm, newWard, newRaw;
        std::vector<std::string> towns;
        bool exceptTowns = false;
        YearMonth date;
    };

    Str put(std::string_view s);
    std::string_view get(Str s) const { return std::string_view(m_pool).substr(s.off, s.len); }
    // The city's id, made (its texts appended to extra) when it is new.
    uint32_t cityOf(int pref, std::string_view raw, std::string& extra);
    bool cityAt(std::string_view& rest, const City& c, bool wardToo) const;
    bool fitsArea(uint32_t area, const AddressText& address, bool singleCity) const;
    bool businessAt(uint32_t business, const AddressText& address) const;
    bool townFits(uint32_t area, std::string_view rest, std::string_view tail) const;
    std::string_view matchTown(uint32_t area) const {
        return get(m_areas[area].normTown).substr(0, m_extra[area].townLen);
    }
    size_t longestTown(uint32_t city, std::string_view tail) const;
    std::pair<uint32_t, uint32_t> townRange(const City& c, std::string_view key) const;
    bool renameCovers(const CityRename& r, std::string_view town) const;
    std::string addressOf(uint32_t area, bool newNames) const;
    Match search(std::string_view normalised) const;
    void indexCities();
    void derive();
    std::pair<size_t, size_t> areaRange(uint32_t code) const;
    std::pair<size_t, size_t> businessRange(uint32_t code) const;
    int prefAt(std::string_view normalised, size_t& length) const;
    // The address without its prefecture; none when another prefecture begins it.
    std::optional<std::string_view> afterPref(std::string_view normalised, int pref) const;

    std::string m_pool;
    std::vector<Pending> m_pending;
    std::string m_lastPref;
    int m_lastPrefId = -1;
    std::vector<City> m_cities;
    std::unordered_map<std::string, uint32_t> m_cityIds; // pref + raw name while building
    std::vector<Area> m_areas;
    std::vector<uint32_t> m_areaCodes;
    std::vector<Business> m_businesses;
    std::vector<uint32_t> m_businessCodes;
    std::vector<uint32_t> m_towns;
    std::unordered_map<std::string_view, std::vector<uint32_t>> m_cityKeys;
    size_t m_maxCityKey = 0;
    std::vector<std::string> m_prefNorm;
    size_t m_codeCount = 0;
    // Worked out by derive(), never stored in the cache.
    std::vector<Extra> m_extra;
    std::vector<std::string> m_texts;
    std::unordered_map<std::string, std::vector<uint32_t>> m_buildings; // city and base town: the buildings' areas
    std::vector<uint8_t> m_cityBuildings;
    std::vector<uint32_t> m_ranged;
    YearMonth m_date;
    std::vector<CityRename> m_renames;
};

} // namespace penko::postal
