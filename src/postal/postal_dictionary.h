#pragma once
// The postal dictionary as the form, the batch and the notice reader use it:
// one object shared by shared_ptr, which finds its sources, builds the index
// on its first use (never at start-up) and hands it out. Without any source
// it has no index, and every check is off.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "postal/postal_index.h"
#include "postal/postal_readers.h"

namespace penko::postal {

// Where the sources are looked for.
struct Sources {
    std::filesystem::path dataDir; // Japan Post's files, as imported: ~/.local/share/penko
    std::filesystem::path skkDir;  // Debian's skkdic-extra: /usr/share/skk
    // The built index, kept for the next run while the sources' sizes and
    // times stay the same; none when empty.
    std::filesystem::path cacheDir;
    // $XDG_DATA_HOME/penko (or ~/.local/share/penko), /usr/share/skk, and
    // $XDG_CACHE_HOME/penko (or ~/.cache/penko).
    static Sources system();
};

// One source in use: its file, what it is, its date and how many codes it gave.
struct SourceInfo {
    std::filesystem::path file;
    std::string what; // UTF-8: "Debian skkdic-extra (SKK-JISYO.zipcode)", ...
    YearMonth date;
    size_t codes = 0;
    bool business = false;
};

struct DictionaryInfo {
    std::vector<SourceInfo> sources; // empty: no dictionary
    size_t codeCount = 0;
    YearMonth date; // of the areas' source (the businesses' when there is none)
    std::vector<Problem> problems;
    bool fromCache = false; // read from the cache file rather than built
};

class Dictionary {
public:
    explicit Dictionary(Sources sources);
    // Waits for a cache file still being written.
    ~Dictionary();
    static std::shared_ptr<Dictionary> system() { return std::make_shared<Dictionary>(Sources::system()); }

    // The index, built now if it is not yet; null when there is no source.
    // A holder keeps its index even when an import replaces it.
    std::shared_ptr<const Index> index();
    DictionaryInfo info();
    // The date the reasons name (see DictionaryInfo::date).
    YearMonth date();
    // The problems of the last build that nobody has been told of yet, so
    // that a notice appears once per build.
    std::vector<Problem> takeNewProblems();

    // Japan Post's utf_all.csv, KEN_ALL.CSV or JIGYOSYO.CSV, or a zip file
    // holding one, read, checked and copied into dataDir; the next use
    // builds the index again. Returns what was imported, or why not (UTF-8),
    // with ok false.
    struct ImportResult {
        bool ok = false;
        std::string message;
    };
    ImportResult importFile(const std::filesystem::path& file);

    const Sources& sources() const { return m_sources; }

private:
    void build();
    // The cache file when it stands for the sources as key names them
    // (whole and of this build); a file with problems is never cached, so
    // they are told of on each run.
    bool loadCache(const std::filesystem::path& file, const std::string& key);
    void writeCache(const std::filesystem::path& file, const std::string& key);
    static void writeCacheFile(const std::filesystem::path& file, const std::string& key, const DictionaryInfo& info,
                               const Index& index);

    Sources m_sources;
    std::mutex m_mutex;
    bool m_built = false;
    std::shared_ptr<const Index> m_index;
    DictionaryInfo m_info;
    std::vector<Problem> m_newProblems;
    std::thread m_writer;
};

// The date as the reasons write it: "2022年5月".
std::string dateText(YearMonth date);

// The cache file: a versioned head, the file's length and a CRC-32 of all
// that follows, then the key (the sources it stands for), the info and the
// index. A file that fails any of these is not read further.
struct CacheContent {
    std::string key;
    DictionaryInfo info;
    std::shared_ptr<Index> index;
};
std::string cacheFileBytes(const std::string& key, const DictionaryInfo& info, const Index& index);
// Never throws: whatever the bytes, a content or nothing.
std::optional<CacheContent> readCacheBytes(std::string_view bytes) noexcept;
// The head, length and checksum put before a body, as the writer does.
std::string sealCache(std::string_view body);
// The largest file imported or read as a source, and the largest entry
// inflated from a zip file: Japan Post's largest file is about 18 MB.
inline constexpr std::uintmax_t kImportMaxBytes = 64u << 20;
// The largest cache file read; the index of all Japan's codes takes a few MB.
inline constexpr std::uintmax_t kCacheMaxBytes = 64u << 20;

} // namespace penko::postal
