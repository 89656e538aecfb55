// The postal index's cache file on the real file system: damaged, replaced
// by what is no file, left half-written, or with nowhere to go.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "postal_fixture.h"
#include "support/child_process.h"

namespace penko {
namespace {

using namespace postal;
namespace fs = std::filesystem;

struct CachedSkk {
    test::SkkFolder skk;
    Sources sources;
    fs::path file;
    CachedSkk() : sources(skk.sources()), file(skk.folder / "cache/postal-index.bin") {
        sources.cacheDir = skk.folder / "cache";
        Dictionary(sources).index(); // its cache is written by the time it is gone
    }
    // A dictionary on the cache as it now stands: whether it came from the
    // file, and that it holds the right codes either way.
    bool loadsFromCache() const {
        Dictionary d(sources);
        const DictionaryInfo info = d.info();
        const auto index = d.index();
        EXPECT_TRUE(index && index->hasCode(1000005) && index->hasCode(9200381));
        EXPECT_EQ(info.codeCount, 12u);
        return info.fromCache;
    }
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(sources.cacheDir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A pid that no process has: a child that has ended and been reaped.
pid_t deadPid() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(PostalCache, EveryChangedByteIsRefusedAndNothingThrows) {
    const CachedSkk c;
    const std::string whole = c.skk.folder.read("cache/postal-index.bin");
    const auto read = readCacheBytes(whole);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->info.codeCount, 12u);
    ASSERT_EQ(read->info.sources.size(), 2u);
    // Each byte changed two ways, and the file cut at each length: the
    // checksum and the length refuse all of them.
    for (size_t at = 0; at < whole.size(); ++at) {
        for (char with : {'x', static_cast<char>(whole[at] ^ 0x01)}) {
            if (with == whole[at])
                continue;
            std::string damaged = whole;
            damaged[at] = with;
            EXPECT_FALSE(readCacheBytes(damaged).has_value()) << at;
        }
        EXPECT_FALSE(readCacheBytes(std::string_view(whole).substr(0, at)).has_value()) << at;
    }
    EXPECT_FALSE(readCacheBytes(whole + "x").has_value());
}

TEST(PostalCache, ABodyWithARightChecksumButWrongFieldsIsRefused) {
    const CachedSkk c;
    const std::string whole = c.skk.folder.read("cache/postal-index.bin");
    // The head, the length and the checksum: 21 + 8 + 4 bytes.
    const std::string body = whole.substr(33);
    ASSERT_TRUE(readCacheBytes(sealCache(body)).has_value()) << "sealing the body again gives the same file";
    ASSERT_EQ(sealCache(body), whole);
    // The info block's numbers as a damaged file may hold them, each sealed
    // with a right checksum, so that only the fields' own checks remain.
    const size_t codes = body.find("codes\t12\t");
    ASSERT_NE(codes, std::string::npos);
    for (const char* bad : {"x", "-1", "99999999999999999999999", "+1", ""}) {
        std::string damaged = body;
        damaged.replace(codes + 6, 2, bad);
        // The block's length moves with its text.
        const size_t infoLengthAt = codes - 8;
        uint64_t n = 0;
        std::memcpy(&n, damaged.data() + infoLengthAt, 8);
        n = n - 2 + std::strlen(bad);
        std::memcpy(damaged.data() + infoLengthAt, &n, 8);
        EXPECT_FALSE(readCacheBytes(sealCache(damaged)).has_value()) << bad;
    }
    // A code count that differs from the index's is refused too.
    std::string miscounted = body;
    miscounted[codes + 7] = '3';
    EXPECT_FALSE(readCacheBytes(sealCache(miscounted)).has_value());
}

TEST(PostalCache, ADamagedFileIsBuiltAgainAndWrittenWhole) {
    CachedSkk c;
    ASSERT_TRUE(c.loadsFromCache());
    const std::string whole = c.skk.folder.read("cache/postal-index.bin");
    // One byte in the info block (as the stoul of an older reader met it),
    // one in the index's names, the old format's head, a cut file.
    const size_t info = whole.find("codes\t");
    ASSERT_NE(info, std::string::npos);
    std::string v1 = whole;
    v1.replace(0, 21, "PENKO postal cache 1\n");
    for (const std::string& damaged :
         {std::string(whole).replace(info + 6, 1, "x"), std::string(whole).replace(whole.size() - 20, 1, "\xe4"),
          std::string(whole).replace(info + 6, 2, "22"), v1, whole.substr(0, whole.size() / 2)}) {
        c.skk.folder.write("cache/postal-index.bin", damaged);
        EXPECT_FALSE(c.loadsFromCache());
        EXPECT_EQ(c.skk.folder.read("cache/postal-index.bin"), whole) << "built again and written whole";
        EXPECT_TRUE(c.loadsFromCache());
    }
}

TEST(PostalCache, WhatIsNoPlainFileAtItsPathIsNeitherReadNorWaitedFor) {
    for (const char* kind : {"fifo", "directory", "oversized"}) {
        CachedSkk c;
        fs::remove(c.file);
        if (std::string(kind) == "fifo")
            ASSERT_EQ(::mkfifo(c.file.c_str(), 0600), 0);
        else if (std::string(kind) == "directory")
            fs::create_directory(c.file);
        else {
            std::ofstream(c.file).close();
            fs::resize_file(c.file, kCacheMaxBytes + 1); // sparse: nothing to read
        }
        // A FIFO opened for reading would wait for a writer: the child's
        // alarm ends the wait and fails the test.
        const std::string complaint = test::inChild(
            [&] {
                Dictionary d(c.sources);
                CHILD_CHECK(d.index() && d.index()->hasCode(1000005), "the index is built from the sources");
                CHILD_CHECK(!d.info().fromCache, "nothing is read from it");
                return std::string();
            },
            10);
        EXPECT_EQ(complaint, "") << kind;
        if (std::string(kind) == "oversized")
            EXPECT_TRUE(c.loadsFromCache()) << "replaced by the cache";
        else
            EXPECT_FALSE(fs::is_regular_file(c.file)) << kind << " is left as it was";
    }
}

TEST(PostalCache, NoTemporaryFileOutlivesAFailedOrKilledWrite) {
    CachedSkk c;
    const std::vector<std::string> clean = c.folderNames();
    ASSERT_EQ(clean, std::vector<std::string>{"postal-index.bin"});
    // Litter of writers killed earlier, the older name and today's, and one
    // of a process still running, which is its own.
    const pid_t dead = deadPid();
    for (const std::string& name :
         {"postal-index.bin." + std::to_string(dead) + ".new", ".postal-index.bin." + std::to_string(dead) + ".0",
          "postal-index.bin." + std::to_string(::getppid()) + ".new"})
        c.skk.folder.write("cache/" + name, std::string(2 << 20, 'x'));
    fs::remove(c.file);
    EXPECT_FALSE(c.loadsFromCache()); // builds and writes again
    EXPECT_EQ(c.folderNames(), (std::vector<std::string>{"postal-index.bin",
                                                         "postal-index.bin." + std::to_string(::getppid()) + ".new"}));
    fs::remove(c.sources.cacheDir / ("postal-index.bin." + std::to_string(::getppid()) + ".new"));

    // A write the file size limit stops, as a full disk does: nothing stays.
    fs::remove(c.file);
    const std::string complaint = test::inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &limit) == 0, "setrlimit");
        Dictionary d(c.sources);
        CHILD_CHECK(d.index() && d.index()->hasCode(1000005), "the index is there without its cache");
        return std::string();
    });
    EXPECT_EQ(complaint, "");
    EXPECT_TRUE(c.folderNames().empty());
}

TEST(PostalCache, AHomeThatDoesNotExistGetsNoFolders) {
    test::TempFolder t;
    const fs::path missing = t / "nonexistent";
    const std::string complaint = test::inChild([&] {
        ::setenv("HOME", missing.c_str(), 1);
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("XDG_DATA_HOME");
        const Sources s = Sources::system();
        CHILD_CHECK(s.cacheDir.empty() && s.dataDir.empty(), "no cache and no data folder under it");
        Dictionary d({s.dataDir, t / "skk", s.cacheDir});
        (void)d.index();
        CHILD_CHECK(!d.importFile(t / "KEN_ALL.CSV").ok, "nowhere to import to");
        return std::string();
    });
    EXPECT_EQ(complaint, "");
    EXPECT_FALSE(fs::exists(missing));
}

} // namespace
} // namespace penko
