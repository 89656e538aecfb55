/*
 * Turns postal-code files into one in-memory index, built at the first query and kept on disk for
 * later runs. A query takes the lock and, if nothing is built yet, picks the newest file of each
 * kind, then loads the stored index if it was made from exactly those files, or else parses them
 * and lets a background thread write the store. An import checks a file with the same readers,
 * copies it into the data folder and drops the built state, so the next query builds again. The
 * index is handed out as a shared pointer, so callers and the writer thread keep theirs across
 * such a rebuild.
 */
#include "postal/postal_dictionary.h"

#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"

namespace penko::postal {

namespace fs = std::filesystem;

namespace {

// A file that may serve as a source. The kind decides its encoding, its reader and where its date
// comes from.
struct Candidate {
    fs::path file;
    enum Kind { SkkAreas, SkkOffices, Utf8Areas, KenAll, Jigyosyo } kind;
};

// A source or a file to import: a plain file, opened without waiting, its
// size judged before any byte is read.
std::optional<std::string> readAll(const fs::path& file) {
    std::string bytes;
    try {
        if (readFileUpTo(file, kImportMaxBytes, bytes) > kImportMaxBytes)
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return bytes;
}

// Seconds since 1970, or 0 when the file cannot be examined, which makes it look very old rather
// than failing.
int64_t modifiedTime(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_mtime);
}

// The month in local time. tm_year counts from 1900 and tm_mon from 0, so 124 and 4 become 2024
// and 5.
YearMonth monthOf(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1};
}

// The SKK file's own date, from its head, without reading the rest.
YearMonth skkDate(const fs::path& file) {
    std::string head;
    try {
        head = readFileHead(file, 2048);
    } catch (const std::exception&) {
    }
    // Problems are dropped here; if the file is chosen, build() reads it whole and reports them
    // then.
    std::vector<Problem> ignored;
    // Cut after the last newline, so a line or a multi-byte character split at byte 2048 is not
    // decoded. Without a newline rfind gives npos, npos + 1 wraps to 0, and the head is empty.
    const std::string utf8 = decodeLines(head.substr(0, head.rfind('\n') + 1), "EUC-JISX0213", {}, ignored);
    const auto date = readSkk(
        utf8, {}, [](const AreaRow&) {}, [](const BusinessRow&) {}, ignored);
    // A head that is unreadable or holds no date falls back on the file's modification time.
    return date ? *date : monthOf(modifiedTime(file));
}

// The other kinds go by modification time, which importFile() sets to that of the file or zip
// entry it took in.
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

// build() and importFile() both ask here, so a file is checked in the encoding it is later read
// in.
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

// ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 names, stay as they
// are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

namespace {

// A HOME that does not exist (a service account's /nonexistent) gets no
// folders made under it: PENKO then runs without a cache and an import.
std::optional<fs::path> existingHome() {
    const char* home = std::getenv("HOME");
    struct stat st {};
    if (!home || !*home || ::stat(home, &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return fs::path(home);
}

} // namespace

// The XDG variables win over HOME and are taken without a look at the disk. Where neither helps,
// the folder stays empty, which later means no import or no cache.
Sources Sources::system() {
    Sources s;
    const auto home = existingHome();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        s.dataDir = fs::path(xdg) / "penko";
    else if (home)
        s.dataDir = *home / ".local/share/penko";
    s.skkDir = "/usr/share/skk";
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        s.cacheDir = fs::path(xdg) / "penko";
    else if (home)
        s.cacheDir = *home / ".cache/penko";
    return s;
}

Dictionary::Dictionary(Sources sources) : m_sources(std::move(sources)) {}

// The month is not padded: {2024, 5} gives 2024年5月.
std::string dateText(YearMonth date) { return std::to_string(date.year) + "年" + std::to_string(date.month) + "月"; }

// Runs with m_mutex held by its caller. Either the cache or a fresh build fills m_index, m_info
// and m_newProblems, and m_built is then set even if no source was found.
void Dictionary::build() {
    // The newer of each kind is used; Japan Post's own file wins a tie, as
    // the user imported it on purpose.
    auto pick = [&](std::vector<Candidate> candidates) -> std::optional<std::pair<Candidate, YearMonth>> {
        std::optional<std::pair<Candidate, YearMonth>> best;
        std::error_code ec;
        for (const Candidate& c : candidates) {
            // The error_code form makes a missing file a plain "no" instead of an exception.
            if (c.file.empty() || !fs::is_regular_file(c.file, ec))
                continue;
            const YearMonth d = dateOf(c);
            // Only a strictly newer month replaces the best so far, so on a tie the candidate
            // listed first stays. The order of the lists below is therefore part of the rule.
            if (!best || d > best->second)
                best = {c, d};
        }
        return best;
    };
    const fs::path& data = m_sources.dataDir;
    const fs::path& skk = m_sources.skkDir;
    // An empty folder must give an empty path, which pick() skips; joining it with the name would
    // give a relative path and look in the current directory.
    auto in = [](const fs::path& dir, const char* name) { return dir.empty() ? fs::path() : dir / name; };
    const auto areas = pick({{in(data, "utf_all.csv"), Candidate::Utf8Areas},
                             {in(data, "KEN_ALL.CSV"), Candidate::KenAll},
                             {in(skk, "SKK-JISYO.zipcode"), Candidate::SkkAreas}});
    const auto offices = pick({{in(data, "JIGYOSYO.CSV"), Candidate::Jigyosyo},
                               {in(skk, "SKK-JISYO.office.zipcode"), Candidate::SkkOffices}});

    // Areas stand before offices, so the first entry of info.sources, which gives the dictionary
    // its date, is the area file whenever that yielded rows.
    const std::optional<std::pair<Candidate, YearMonth>>* chosenOnes[] = {&areas, &offices};
    // The cache stands for exactly these files as they are now.
    std::string key;
    for (const auto* chosen : chosenOnes) {
        if (!*chosen)
            continue;
        std::error_code ec;
        const auto size = fs::file_size((*chosen)->first.file, ec);
        const auto time = fs::last_write_time((*chosen)->first.file, ec).time_since_epoch().count();
        // One line per chosen file: path, size and modification time. Replacing, adding or losing
        // a file changes the key, and the old cache no longer matches.
        key += (*chosen)->first.file.string() + "\t" + std::to_string(size) + "\t" + std::to_string(time) + "\n";
    }
    const fs::path cacheFile = m_sources.cacheDir.empty() ? fs::path() : m_sources.cacheDir / "postal-index.bin";
    if (!key.empty() && !cacheFile.empty() && loadCache(cacheFile, key))
        return;

    // Filled locally and moved into m_index only when complete.
    auto index = std::make_shared<Index>();
    DictionaryInfo info;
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
        // The code of every row, repeats included, to count the distinct ones once the file is
        // read.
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
        // std::unique only drops neighbours, hence the sort. Codes 20, 10, 20 become 10, 20, 20
        // and count as 2.
        std::sort(codes.begin(), codes.end());
        const size_t distinct = static_cast<size_t>(std::unique(codes.begin(), codes.end()) - codes.begin());
        // A file without a single usable row is not named as a source, though its problems stay in
        // the list.
        if (codes.empty())
            continue;
        info.sources.push_back({c.file, whatOf(c), chosen->second, distinct, chosenOne == &offices});
    }
    // Comes after the last row of both files and before the index is counted, published or cached.
    index->finish();
    if (!info.sources.empty())
        info.date = info.sources.front().date;
    index->setDate(info.date);
    info.codeCount = index->codeCount();
    // An index without entries becomes a null pointer, so callers of index() must be ready for
    // null. The date and the count have to be taken before this move.
    m_index = index->empty() ? nullptr : std::move(index);
    // Copied before info is moved away on the next line.
    m_newProblems = info.problems;
    m_info = std::move(info);
    m_built = true;
    // The cache does not store problems, so a build that had some is not cached: a later run then
    // reads the files again and reports them again. m_info and m_index must already be set, as
    // writeCache() copies both.
    if (!cacheFile.empty() && m_index && m_info.problems.empty())
        writeCache(cacheFile, key);
    // The files' text and the rows were only needed while building: give
    // their pages back, so the program keeps only the index.
    malloc_trim(0);
}

namespace {

// A new field or a new layout is a new number here: an older file then
// fails the head and is built again.
constexpr std::string_view kCacheHead = "PENKO postal cache 2\n";
// The head's 21 bytes, 8 for the length and 4 for the checksum: 33 bytes before the body.
constexpr size_t kSealBytes = kCacheHead.size() + sizeof(uint64_t) + sizeof(uint32_t);

// Eight bytes of length in the machine's own byte order, then the bytes themselves: "abc" takes
// 11.
void putBlock(std::string& out, std::string_view block) {
    const uint64_t n = block.size();
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out.append(block);
}

// Takes one block of putBlock() off the front of in. The result points into the same bytes and
// must not outlive them.
std::optional<std::string_view> takeBlock(std::string_view& in) {
    uint64_t n = 0;
    if (in.size() < sizeof n)
        return std::nullopt;
    std::memcpy(&n, in.data(), sizeof n);
    in.remove_prefix(sizeof n);
    // Compared with what is left after the length itself, so a block can never reach past the end.
    if (n > in.size())
        return std::nullopt;
    const std::string_view block = in.substr(0, n);
    in.remove_prefix(n);
    return block;
}

// Gives at least one field, so f[0] exists even for an empty line. Empty fields are kept: "a",
// tab, tab, "b" gives three.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> f;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        f.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return f;
        start = tab + 1;
    }
}

// Digits only, whole, within the type: anything else is a damaged file.
template <typename T>
std::optional<T> numberOf(std::string_view s) {
    T value{};
    // from_chars would take a minus sign for a signed type, so signs are turned away first.
    if (s.empty() || s.front() == '-' || s.front() == '+')
        return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be used up: "12x" stops at the x and is refused.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<YearMonth> yearMonthOf(std::string_view year, std::string_view month) {
    const auto y = numberOf<int>(year);
    const auto m = numberOf<int>(month);
    if (!y || !m || *m < 1 || *m > 12)
        return std::nullopt;
    return YearMonth{*y, *m};
}

// The checksum is carried from piece to piece, so the result equals that of one pass: 2.5 GiB goes
// through as 1, 1 and 0.5 GiB.
uint32_t crcOf(std::string_view bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt at a time.
    while (!bytes.empty()) {
        const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n));
        bytes.remove_prefix(n);
    }
    return static_cast<uint32_t>(crc);
}

// Undoes sealCache() and cacheFileBytes(). The cheap checks come first, and any mismatch refuses
// the whole file, which leads build() back to the sources.
std::optional<CacheContent> parseCache(std::string_view bytes) {
    if (bytes.size() < kSealBytes || bytes.substr(0, kCacheHead.size()) != kCacheHead)
        return std::nullopt;
    uint64_t length = 0;
    uint32_t crc = 0;
    // Copied with memcpy because these fields stand at offsets 21 and 29, which are not aligned
    // for their types.
    std::memcpy(&length, bytes.data() + kCacheHead.size(), sizeof length);
    std::memcpy(&crc, bytes.data() + kCacheHead.size() + sizeof length, sizeof crc);
    std::string_view in = bytes.substr(kSealBytes);
    // The length covers the whole file, seal included, so a file cut short is refused before its
    // checksum is worked out. The checksum covers only what follows the seal.
    if (length != bytes.size() || crc != crcOf(in))
        return std::nullopt;
    // The blocks come in the order they were written: key, info text, and then the index, which
    // takes all the rest.
    const auto storedKey = takeBlock(in);
    const auto infoText = takeBlock(in);
    if (!storedKey || !infoText)
        return std::nullopt;
    CacheContent content;
    content.key = std::string(*storedKey);
    DictionaryInfo& info = content.info;
    info.fromCache = true;
    // Exactly one "codes" line is wanted; a second one falls through to the refusal below.
    bool counted = false;
    std::string_view text = *infoText;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        const std::vector<std::string_view> f = fieldsOf(text.substr(0, nl));
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (f[0] == "codes" && f.size() == 4 && !counted) {
            const auto codes = numberOf<size_t>(f[1]);
            const auto date = yearMonthOf(f[2], f[3]);
            if (!codes || !date)
                return std::nullopt;
            info.codeCount = *codes;
            info.date = *date;
            counted = true;
        } else if (f[0] == "source" && f.size() == 7 && (f[1] == "0" || f[1] == "1")) {
            // After the tag come the office flag, year, month, distinct codes, description and
            // path. A path with a tab in it makes more than seven fields, so that cache is refused
            // and the index built afresh.
            const auto date = yearMonthOf(f[2], f[3]);
            const auto codes = numberOf<size_t>(f[4]);
            if (!date || !codes || f[6].empty())
                return std::nullopt;
            info.sources.push_back({fs::path(f[6]), std::string(f[5]), *date, *codes, f[1] == "1"});
        } else {
            return std::nullopt;
        }
    }
    if (!counted || info.sources.empty())
        return std::nullopt;
    content.index = Index::deserialise(in);
    // The count in the text must agree with the index that was read, as a check of one part
    // against the other.
    if (!content.index || content.index->codeCount() != info.codeCount)
        return std::nullopt;
    return content;
}

// The temporary files of an earlier writer ("postal-index.bin.<pid>.new"),
// left by a full disk or a kill: removed once their process is gone.
void removeOldTemporaries(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".";
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // At least one character must stand between the prefix and ".new". "postal-index.bin.new"
        // passes both name tests but has 20 characters against 17 + 4, and the subtraction below
        // would wrap around.
        if (!name.starts_with(prefix) || !name.ends_with(".new") || name.size() <= prefix.size() + 4)
            continue;
        const auto pid = numberOf<int>(std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4));
        // For kill() a pid of 0 means the caller's whole process group, not one process.
        if (!pid || *pid <= 0)
            continue;
        struct stat st {};
        // Signal 0 only asks whether the process exists. ESRCH alone means it is gone; a refusal
        // for lack of rights means it is alive. A file with our own pid counts as left over, since
        // writeCacheFile() calls this before it writes.
        const bool dead = *pid == ::getpid() || (::kill(*pid, 0) != 0 && errno == ESRCH);
        // lstat does not follow a symbolic link, so a link with such a name is left alone.
        if (dead && ::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            (void)::unlink(it->path().c_str());
    }
}

} // namespace

std::string sealCache(std::string_view body) {
    std::string out(kCacheHead);
    // The length of the finished file, not of the body: a body of 100 bytes stores 133.
    const uint64_t length = kSealBytes + body.size();
    const uint32_t crc = crcOf(body);
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out.append(reinterpret_cast<const char*>(&crc), sizeof crc);
    out.append(body);
    return out;
}

// The text lines must keep the field order and count that parseCache() expects.
std::string cacheFileBytes(const std::string& key, const DictionaryInfo& info, const Index& index) {
    std::string text = "codes\t" + std::to_string(info.codeCount) + "\t" + std::to_string(info.date.year) + "\t" +
                       std::to_string(info.date.month) + "\n";
    for (const SourceInfo& s : info.sources)
        text += "source\t" + std::string(s.business ? "1" : "0") + "\t" + std::to_string(s.date.year) + "\t" +
                std::to_string(s.date.month) + "\t" + std::to_string(s.codes) + "\t" + s.what + "\t" + s.file.string() +
                "\n";
    std::string body;
    putBlock(body, key);
    putBlock(body, text);
    body += index.serialise();
    return sealCache(body);
}

std::optional<CacheContent> readCacheBytes(std::string_view bytes) noexcept {
    try {
        return parseCache(bytes);
    } catch (const std::exception&) {
        // Out of memory for a length the checksum happened to pass.
        return std::nullopt;
    }
}

// On false no member has been touched, so build() can simply go on with the source files.
bool Dictionary::loadCache(const fs::path& file, const std::string& key) {
    std::string bytes;
    try {
        // Opened without waiting and refused unless a plain file: a pipe or
        // a device at this path must not hang the first postal use.
        if (readFileUpTo(file, kCacheMaxBytes, bytes) > kCacheMaxBytes)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    auto content = readCacheBytes(bytes);
    // Another key means the chosen files have changed since the cache was written.
    if (!content || content->key != key)
        return false;
    content->index->setDate(content->info.date);
    m_index = std::move(content->index);
    m_info = std::move(content->info);
    // Only a build without problems is cached, so there is nothing to report.
    m_newProblems.clear();
    m_built = true;
    return true;
}

// Destroying a std::thread that is still joinable ends the program, so the destructor waits for
// the write to finish.
Dictionary::~Dictionary() {
    if (m_writer.joinable())
        m_writer.join();
}

// An earlier write is waited for, as assigning to a joinable thread would also end the program.
void Dictionary::writeCache(const fs::path& file, const std::string& key) {
    // Written beside the first use rather than in it, which is waiting.
    if (m_writer.joinable())
        m_writer.join();
    // The thread gets its own copies and a share of the index, and no pointer to this object, so
    // an import may reset m_index while the write goes on.
    m_writer = std::thread([file, key, info = m_info, index = m_index] { writeCacheFile(file, key, info, *index); });
}

// Runs on the writer thread without the lock and touches no member. Exceptions stop here, because
// one that left the thread would end the program.
void Dictionary::writeCacheFile(const fs::path& file, const std::string& key, const DictionaryInfo& info,
                                const Index& index) {
    // A cache that cannot be written only costs the next run its build.
    try {
        std::string out = cacheFileBytes(key, info, index);
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        removeOldTemporaries(file);
        // A temporary file per process, removed on any failure; two PENKOs
        // may write at once, and the later rename wins whole.
        replaceFile(file, out);
    } catch (const std::exception&) {
    }
    // The file's bytes were freed at the end of the try block; this hands their pages back.
    malloc_trim(0);
}

// The first call does the whole build while holding the lock, and other callers wait for it. The
// result is null when no source gave any rows.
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

// Hands each problem over once and leaves the list empty. It does not start a build, so it gives
// nothing before the first query.
std::vector<Problem> Dictionary::takeNewProblems() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_newProblems, {});
}

// Nothing is written until the content has proved readable, and the lock is taken only at the end,
// so queries go on during the check.
Dictionary::ImportResult Dictionary::importFile(const fs::path& file) {
    const std::string shown = file.string();
    const std::string limit = std::to_string(kImportMaxBytes >> 20) + " MiB";
    std::string read;
    try {
        if (readFileUpTo(file, kImportMaxBytes, read) > kImportMaxBytes)
            return {false, shown + " は大きすぎます（取り込めるのは " + limit + " までです）。"};
    } catch (const Error& e) {
        return {false, shown + " を読めません。" + codec::toUtf8(e.text())};
    }
    std::optional<std::string> bytes = std::move(read);
    std::string name = lower(file.filename().string());
    // In seconds since 1970. At the end the copy gets this time as a distance from now, since the
    // file clock may count from another start: a file 100 seconds old is set to now minus 100.
    int64_t modified = modifiedTime(file);
    // A zip file is known by its first four bytes, not by its name.
    if (bytes->compare(0, 4, "PK\x03\x04") == 0) {
        auto entry = unzipEntry(*bytes, {"utf_all.csv", "utf_ken_all.csv", "ken_all.csv", "jigyosyo.csv"},
                                static_cast<size_t>(kImportMaxBytes));
        if (!entry)
            return {false,
                    shown +
                        " に utf_all.csv、KEN_ALL.CSV、JIGYOSYO.CSV のどれも見つからないか、展開できません（展開して " +
                        limit + " までのものを取り込めます）。"};
        // From here name, content and time are those of the entry, so the zip itself may have any
        // name.
        name = lower(entry->name);
        *bytes = std::move(entry->content);
        modified = entry->modified;
    }
    Candidate::Kind kind;
    const char* target;
    if (name == "utf_all.csv" || name == "utf_ken_all.csv") {
        kind = Candidate::Utf8Areas;
        // Both UTF-8 names are stored under this one, as it is the only one build() looks for.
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
    // Rows are counted, not distinct codes, so the number shown can be higher than the codes
    // gained.
    size_t rows = 0;
    if (kind == Candidate::Jigyosyo)
        readJigyosyo(
            utf8, shown, [&](const BusinessRow&) { ++rows; }, problems);
    else
        readKenAll(
            utf8, shown, [&](const AreaRow&) { ++rows; }, problems);
    // One readable row is enough; unreadable ones do not stop the import but are counted in the
    // closing message.
    if (rows == 0)
        return {false, shown + " に読める郵便番号の行がありません。"};
    if (m_sources.dataDir.empty())
        return {false, "取り込み先のフォルダーがわかりません（HOME が空です）。"};
    std::error_code ec;
    fs::create_directories(m_sources.dataDir, ec);
    const fs::path dest = m_sources.dataDir / target;
    // The name an earlier import wrote beside its file, left by a full disk.
    if (struct stat st{}; ::lstat((dest.string() + ".new").c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)::unlink((dest.string() + ".new").c_str());
    try {
        // A temporary file beside it, removed on any failure, renamed over it.
        replaceFile(dest, *bytes);
    } catch (const Error& e) {
        return {false, dest.string() + " に書けません。" + codec::toUtf8(e.text())};
    }
    // The file keeps Japan Post's date, which says how new its data is.
    fs::last_write_time(dest,
                        fs::file_time_type::clock::now() +
                            std::chrono::seconds(modified - static_cast<int64_t>(std::time(nullptr))),
                        ec);
    {
        // Only marks the state as stale; the next query builds. The imported file is used then
        // only if no other candidate of its kind has a newer month.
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
