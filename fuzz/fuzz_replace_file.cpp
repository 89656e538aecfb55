// replaceFile under its faults: an old file or none, of any mode and owner;
// temporary files left by saves of ended processes, of a running one and of
// this one; every temporary name taken; a file size limit that cuts the
// write off. Either the new bytes are there with the old file's mode, owner
// and group (a new file: the umask's mode), the litter of ended saves gone
// and nothing new left beside them; or the refusal names what happened (a
// read-only file, the size limit, the names taken) and the folder is exactly
// as it was.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// A process id that no longer runs: a child that has ended and been reaped.
pid_t endedPid() {
    static const pid_t pid = [] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    return pid;
}

struct Entry {
    bool directory = false;
    std::string bytes;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

std::map<std::string, Entry> snapshot(const fs::path& folder) {
    std::map<std::string, Entry> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        struct stat st {};
        FUZZ_EXPECT(::lstat(e.path().c_str(), &st) == 0);
        Entry entry{S_ISDIR(st.st_mode), {}, st.st_mode & 07777, st.st_uid, st.st_gid};
        if (!entry.directory)
            entry.bytes = penko::fuzz::readFile(e.path());
        out[e.path().filename().string()] = entry;
    }
    return out;
}

bool sameEntry(const Entry& a, const Entry& b) {
    return a.directory == b.directory && a.bytes == b.bytes && a.mode == b.mode && a.uid == b.uid && a.gid == b.gid;
}

const mode_t kModes[] = {0600, 0640, 0644, 0660, 0604, 0400, 0444, 0000, 0200, 0666, 0700, 02640};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)endedPid();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const fs::path folder = penko::fuzz::scratchFolder() / "replace";
    fs::remove_all(folder);
    fs::create_directory(folder);
    const fs::path path = folder / "p.CFG";
    const std::string tempHead = ".p.CFG.";
    const bool root = ::geteuid() == 0;

    const bool oldExists = in.ConsumeBool();
    mode_t oldMode = 0;
    if (oldExists) {
        oldMode = kModes[in.ConsumeIntegralInRange<size_t>(0, std::size(kModes) - 1)];
        penko::fuzz::writeFile(path, in.ConsumeRandomLengthString(300));
        if (root && in.ConsumeBool())
            FUZZ_EXPECT(::chown(path.c_str(), 65534, 65534) == 0);
        FUZZ_EXPECT(::chmod(path.c_str(), oldMode) == 0);
    }
    // Every name this process could take, taken by folders no save removes.
    const bool allTaken = in.ConsumeIntegralInRange(0, 15) == 0;
    if (allTaken)
        for (int n = 0; n < 100; ++n)
            fs::create_directory(folder / (tempHead + std::to_string(::getpid()) + "." + std::to_string(n)));
    // Litter: of an ended process, of this one, of a running one (the parent).
    std::map<std::string, pid_t> litter; // name -> whose
    for (int k = in.ConsumeIntegralInRange(0, 4); k > 0; --k) {
        const int whose = in.ConsumeIntegralInRange(0, 2);
        const pid_t pid = whose == 0 ? endedPid() : whose == 1 ? ::getpid() : ::getppid();
        const std::string name =
            tempHead + std::to_string(pid) + "." + std::to_string(in.ConsumeIntegralInRange(0, 120));
        if (fs::exists(folder / name))
            continue;
        penko::fuzz::writeFile(folder / name, "left");
        litter[name] = pid;
    }
    const bool limited = in.ConsumeIntegralInRange(0, 3) == 0;
    const rlim_t limit = in.ConsumeIntegralInRange<rlim_t>(0, 400);
    const std::string content = in.ConsumeRemainingBytesAsString();

    const auto before = snapshot(folder);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    rlimit saved{};
    FUZZ_EXPECT(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // As the program does, so the write fails with EFBIG; libFuzzer's own
    // handler comes back after.
    struct sigaction ignore {
    }, fuzzers{};
    ignore.sa_handler = SIG_IGN;
    FUZZ_EXPECT(::sigaction(SIGXFSZ, &ignore, &fuzzers) == 0);
    if (limited) {
        const rlimit lim{limit, saved.rlim_max};
        FUZZ_EXPECT(::setrlimit(RLIMIT_FSIZE, &lim) == 0);
    }
    std::string refusal;
    try {
        penko::replaceFile(path, content);
    } catch (const penko::Error& e) {
        refusal = e.text();
    }
    // Restored before libFuzzer writes a corpus file.
    FUZZ_EXPECT(::setrlimit(RLIMIT_FSIZE, &saved) == 0);
    FUZZ_EXPECT(::sigaction(SIGXFSZ, &fuzzers, nullptr) == 0);

    const bool readOnly = oldExists && (oldMode & 0222) == 0;
    const bool tooLarge = limited && content.size() > limit;
    const auto after = snapshot(folder);
    // A save removes what this process or one no longer running left. The
    // ended child's number may have gone to a new process meanwhile.
    const auto mustGo = [&litter](const std::string& name) {
        if (!litter.contains(name))
            return false;
        const pid_t pid = litter.at(name);
        return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
    };
    if (!refusal.empty()) {
        const std::string expected =
            readOnly ? penko::sj("書き込みできません。読み取り専用のファイルです。")
            : allTaken ? penko::sj("書き込みできません。一時ファイルの名前 (ファイル名の前に「.」"
                                   "、後ろに番号) がすべて使われています。")
                       : penko::sj("ファイルが大きくなりすぎます。ファイルの大きさの上限を超えます。");
        if (refusal != expected || !(readOnly || allTaken || tooLarge)) {
            std::fprintf(stderr, "refused: %s\n", penko::codec::toUtf8(refusal).c_str());
            FUZZ_EXPECT(!"a refusal only for a read-only file, the names taken or the size limit, and saying which");
        }
        // Litter may have gone; everything else is as it was.
        for (const auto& [name, entry] : before) {
            const auto it = after.find(name);
            if (mustGo(name) && it == after.end())
                continue;
            FUZZ_EXPECT(it != after.end() && sameEntry(entry, it->second));
        }
        FUZZ_EXPECT(after.size() <= before.size());
        return 0;
    }
    FUZZ_EXPECT(!readOnly && !allTaken && !tooLarge);
    FUZZ_EXPECT(after.contains("p.CFG"));
    const Entry& now = after.at("p.CFG");
    FUZZ_EXPECT(!now.directory && now.bytes == content);
    if (oldExists) {
        const Entry& was = before.at("p.CFG");
        FUZZ_EXPECT(now.mode == was.mode && now.uid == was.uid && now.gid == was.gid);
    } else {
        FUZZ_EXPECT(now.mode == (0666 & ~mask) && now.uid == ::geteuid());
    }
    for (const auto& [name, entry] : after) {
        if (name == "p.CFG")
            continue;
        // Nothing new, and no litter of an ended save.
        if (!before.contains(name) || !sameEntry(before.at(name), entry) || mustGo(name)) {
            std::fprintf(stderr, "left beside p.CFG: %s (ended process %d, this one %d)\n", name.c_str(),
                         static_cast<int>(endedPid()), static_cast<int>(::getpid()));
            FUZZ_EXPECT(!"nothing new left, and no litter of an ended save");
        }
    }
    return 0;
}
