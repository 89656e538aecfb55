#include "postal/postal_dictionary.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

namespace penko::postal {

namespace fs = std::filesystem;

namespace {

struct Candidate {
    fs::path file;
    enum Kind { SkkAreas, SkkOffices, Utf8Areas, KenAll, Jigyosyo } kind;
};

std::optional<std::string> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return std::move(s).str();
}

int64_t modifiedTime(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_mtime);
}

YearMonth monthOf(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1};
}

// The SKK file's own date, from its head, without reading the rest.
YearMonth skkDate(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(2048, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    std::vector<Problem> ignored;
    const std::string utf8 = decodeLines(head.substr(0, head.rfind('\n') + 1), "EUC-JISX0213", {}, ignored);
    const auto date = readSkk(
        utf8, {}, [](const AreaRow&) {}, [](const BusinessRow&) {}, ignored);
    return date ? *date : monthOf(modifiedTime(file));
}

YearMonth dateOf(const Candidate& c) {
    if (c.kind == Candidate::SkkAreas || c.kind == Candidate::SkkOffices)
        return skkDate(c.file);
    return monthOf(modifiedTime(c.file));
}

std::string whatOf(const Candidate& c) {
    const std::string name = c.file.filename().string();
    switch (c.kind) {
    case Candidate::SkkAreas:
    case Candidate::SkkOffices:
        return "Debian skkdic-extra (" + name + ")";
    default:
        return "日本郵便 " + name;
    }
}

const char* encodingOf(Candidate::Kind kind) {
    switch (kind) {
    case Candidate::SkkAreas:
    case Candidate::SkkOffices:
        return "EUC-JISX0213";
    case Candidate::Utf8Areas:
        return "UTF-8";
    default:
        return "CP932";
    }
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

Sources Sources::system() {
    Sources s;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        s.dataDir = fs::path(xdg) / "penko";
    else if (const char* home = std::getenv("HOME"); home && *home)
        s.dataDir = fs::path(home) / ".local/share/penko";
    s.skkDir = "/usr/share/skk";
    return s;
}

Dictionary::Dictionary(Sources sources) : m_sources(std::move(sources)) {}

std::string dateText(YearMonth date) { return std::to_string(date.year) + "年" + std::to_string(date.month) + "月"; }

void Dictionary::build() {
    // The newer of each kind is used; Japan Post's own file wins a tie, as
    // the user imported it on purpose.
    auto pick = [&](std::vector<Candidate> candidates) -> std::optional<std::pair<Candidate, YearMonth>> {
        std::optional<std::pair<Candidate, YearMonth>> best;
        std::error_code ec;
        for (const Candidate& c : candidates) {
            if (c.file.empty() || !fs::is_regular_file(c.file, ec))
                continue;
            const YearMonth d = dateOf(c);
            if (!best || d > best->second)
                best = {c, d};
        }
        return best;
    };
    const fs::path& data = m_sources.dataDir;
    const fs::path& skk = m_sources.skkDir;
    auto in = [](const fs::path& dir, const char* name) { return dir.empty() ? fs::path() : dir / name; };
    const auto areas = pick({{in(data, "utf_all.csv"), Candidate::Utf8Areas},
                             {in(data, "KEN_ALL.CSV"), Candidate::KenAll},
                             {in(skk, "SKK-JISYO.zipcode"), Candidate::SkkAreas}});
    const auto offices = pick({{in(data, "JIGYOSYO.CSV"), Candidate::Jigyosyo},
                               {in(skk, "SKK-JISYO.office.zipcode"), Candidate::SkkOffices}});

    auto index = std::make_shared<Index>();
    DictionaryInfo info;
    const std::optional<std::pair<Candidate, YearMonth>>* chosenOnes[] = {&areas, &offices};
    for (const auto* chosenOne : chosenOnes) {
        const auto& chosen = *chosenOne;
        if (!chosen)
            continue;
        const Candidate& c = chosen->first;
        const std::string file = c.file.string();
        const auto bytes = readAll(c.file);
        if (!bytes) {
            info.problems.push_back({file, 0, "読めません"});
            continue;
        }
        const size_t areasBefore = index->areaCount(), businessesBefore = index->businessCount();
        std::vector<uint32_t> codes;
        const std::string utf8 = decodeLines(*bytes, encodingOf(c.kind), file, info.problems);
        auto area = [&](const AreaRow& r) {
            index->addArea(r);
            codes.push_back(r.code);
        };
        auto business = [&](const BusinessRow& r) {
            index->addBusiness(r);
            codes.push_back(r.code);
        };
        switch (c.kind) {
        case Candidate::SkkAreas:
        case Candidate::SkkOffices:
            readSkk(utf8, file, area, business, info.problems);
            break;
        case Candidate::Utf8Areas:
        case Candidate::KenAll:
            readKenAll(utf8, file, area, info.problems);
            break;
        case Candidate::Jigyosyo:
            readJigyosyo(utf8, file, business, info.problems);
            break;
        }
        std::sort(codes.begin(), codes.end());
        const size_t distinct = static_cast<size_t>(std::unique(codes.begin(), codes.end()) - codes.begin());
        if (index->areaCount() == areasBefore && index->businessCount() == businessesBefore)
            continue;
        info.sources.push_back({c.file, whatOf(c), chosen->second, distinct, chosenOne == &offices});
    }
    index->finish();
    if (!info.sources.empty())
        info.date = info.sources.front().date;
    info.codeCount = index->codeCount();
    m_index = index->empty() ? nullptr : std::move(index);
    m_newProblems = info.problems;
    m_info = std::move(info);
    m_built = true;
}

std::shared_ptr<const Index> Dictionary::index() {
    std::lock_guard lock(m_mutex);
    if (!m_built)
        build();
    return m_index;
}

DictionaryInfo Dictionary::info() {
    std::lock_guard lock(m_mutex);
    if (!m_built)
        build();
    return m_info;
}

YearMonth Dictionary::date() {
    std::lock_guard lock(m_mutex);
    if (!m_built)
        build();
    return m_info.date;
}

std::vector<Problem> Dictionary::takeNewProblems() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_newProblems, {});
}

Dictionary::ImportResult Dictionary::importFile(const fs::path& file) {
    const std::string shown = file.string();
    auto bytes = readAll(file);
    if (!bytes)
        return {false, shown + " を読めません。"};
    std::string name = lower(file.filename().string());
    int64_t modified = modifiedTime(file);
    if (bytes->compare(0, 4, "PK\x03\x04") == 0) {
        auto entry = unzipEntry(*bytes, {"utf_all.csv", "utf_ken_all.csv", "ken_all.csv", "jigyosyo.csv"});
        if (!entry)
            return {false,
                    shown + " に utf_all.csv、KEN_ALL.CSV、JIGYOSYO.CSV のどれも見つからないか、展開できません。"};
        name = lower(entry->name);
        *bytes = std::move(entry->content);
        modified = entry->modified;
    }
    Candidate::Kind kind;
    const char* target;
    if (name == "utf_all.csv" || name == "utf_ken_all.csv") {
        kind = Candidate::Utf8Areas;
        target = "utf_all.csv";
    } else if (name == "ken_all.csv") {
        kind = Candidate::KenAll;
        target = "KEN_ALL.CSV";
    } else if (name == "jigyosyo.csv") {
        kind = Candidate::Jigyosyo;
        target = "JIGYOSYO.CSV";
    } else {
        return {false, shown + " は utf_all.csv、KEN_ALL.CSV、JIGYOSYO.CSV（またはその zip ファイル）ではありません。"};
    }
    // Read it as the dictionary will, so that a wrong file is refused here.
    std::vector<Problem> problems;
    const std::string utf8 = decodeLines(*bytes, encodingOf(kind), shown, problems);
    size_t rows = 0;
    if (kind == Candidate::Jigyosyo)
        readJigyosyo(
            utf8, shown, [&](const BusinessRow&) { ++rows; }, problems);
    else
        readKenAll(
            utf8, shown, [&](const AreaRow&) { ++rows; }, problems);
    if (rows == 0)
        return {false, shown + " に読める郵便番号の行がありません。"};
    if (m_sources.dataDir.empty())
        return {false, "取り込み先のフォルダーがわかりません（HOME が空です）。"};
    std::error_code ec;
    fs::create_directories(m_sources.dataDir, ec);
    const fs::path dest = m_sources.dataDir / target;
    const fs::path temp = m_sources.dataDir / (std::string(target) + ".new");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        out.close();
        if (!out)
            return {false, temp.string() + " に書けません。"};
    }
    // The file keeps Japan Post's date, which says how new its data is.
    fs::last_write_time(temp,
                        fs::file_time_type::clock::now() +
                            std::chrono::seconds(modified - static_cast<int64_t>(std::time(nullptr))),
                        ec);
    fs::rename(temp, dest, ec);
    if (ec)
        return {false, dest.string() + " に書けません。"};
    {
        std::lock_guard lock(m_mutex);
        m_built = false;
        m_index.reset();
    }
    std::string message = shown + " を " + dest.string() + " に取り込みました（" + std::to_string(rows) + " 行";
    if (!problems.empty())
        message += "、読めない行 " + std::to_string(problems.size()) + " 行";
    return {true, message + "）。"};
}

} // namespace penko::postal
