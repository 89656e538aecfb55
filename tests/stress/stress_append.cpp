// Two processes appending at once, for as long as asked (default a minute):
// records to a RIREKI through appendRecord, entries to a full-auto file
// through 全自動ファイルに追加's function (the file replaced by a rename, under
// its lock). Every record and entry must be there exactly once afterwards,
// and RIREKI must read back as the records written. Not in the default
// suite: run it by hand, `build/default/tests/stress_append [seconds]`.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "common/file_io.h"
#include "datafiles/full_auto_append.h"
#include "desk/history_reader.h"

namespace {

namespace fs = std::filesystem;

// One writer: appends until the time is up; returns how many of each.
std::pair<int, int> write(int who, const fs::path& folder, std::chrono::steady_clock::time_point until) {
    int records = 0, entries = 0;
    const fs::path fullAuto = folder / "week.txt";
    while (std::chrono::steady_clock::now() < until) {
        penko::appendRecord(folder / "RIREKI",
                            "26/04/01,w" + std::to_string(who) + ",n" + std::to_string(records) + ",answer\r\n");
        ++records;
        // The full-auto file holds 32,000 bytes: it is started again when full.
        const std::string entry = "===" + std::to_string(who) + "-" + std::to_string(entries) + "\r\n";
        if (penko::appendToFullAuto(fullAuto, entry).written) {
            ++entries;
        } else {
            const penko::FileLock lock(fullAuto);
            fs::rename(fullAuto, folder / ("week-" + std::to_string(who) + "-" + std::to_string(entries) + ".full"));
        }
    }
    return {records, entries};
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const fs::path folder = fs::temp_directory_path() / ("penko-stress-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int pipes[2][2];
    pid_t pids[2];
    for (int who = 0; who < 2; ++who) {
        if (::pipe(pipes[who]) != 0)
            return 2;
        pids[who] = ::fork();
        if (pids[who] == 0) {
            try {
                const auto [r, e] = write(who, folder, until);
                const std::string said = std::to_string(r) + " " + std::to_string(e);
                (void)!::write(pipes[who][1], said.data(), said.size());
                ::_exit(0);
            } catch (const std::exception& ex) {
                std::fprintf(stderr, "writer %d: %s\n", who, ex.what());
                ::_exit(1);
            }
        }
        ::close(pipes[who][1]);
    }
    int records[2] = {}, entries[2] = {};
    bool failed = false;
    for (int who = 0; who < 2; ++who) {
        char buf[64] = {};
        (void)!::read(pipes[who][0], buf, sizeof buf - 1);
        int status = 0;
        ::waitpid(pids[who], &status, 0);
        failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        std::sscanf(buf, "%d %d", &records[who], &entries[who]);
    }
    // Each record once, in each writer's order.
    const penko::HistoryFile history = penko::HistoryFile::load(folder / "RIREKI");
    int next[2] = {};
    for (size_t i = 0; i < history.size(); ++i) {
        const int who = history.organiser(i) == "w1" ? 1 : 0;
        if (!history.isRecord(i) || history.prize(i) != "n" + std::to_string(next[who])) {
            std::fprintf(stderr, "row %zu out of order or damaged\n", i);
            failed = true;
            break;
        }
        ++next[who];
    }
    // Each entry once, over the full files and the last.
    std::map<std::string, int> seen;
    for (const auto& f : fs::directory_iterator(folder)) {
        const std::string name = f.path().filename().string();
        if (name != "week.txt" && !name.ends_with(".full"))
            continue;
        const std::string text = penko::readWholeFile(f.path());
        for (size_t at = 0; (at = text.find("===", at)) != std::string::npos; at += 3)
            ++seen[text.substr(at + 3, text.find("\r\n", at) - at - 3)];
    }
    int lostOrTwice = 0;
    for (int who = 0; who < 2; ++who)
        for (int e = 0; e < entries[who]; ++e)
            lostOrTwice += seen[std::to_string(who) + "-" + std::to_string(e)] != 1;
    std::printf("%d s: records %d + %d, read back %zu; full-auto entries %d + %d, lost or doubled %d\n", seconds,
                records[0], records[1], history.size(), entries[0], entries[1], lostOrTwice);
    failed |= next[0] != records[0] || next[1] != records[1] || lostOrTwice != 0;
    fs::remove_all(folder);
    std::puts(failed ? "FAILED" : "ok");
    return failed ? 1 : 0;
}
