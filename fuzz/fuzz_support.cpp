/*
 * Backs the fuzz targets with the parts of the in-memory platform that need its full definition,
 * and with real files in a per-process folder. A print surface keeps no state of its own: dialog
 * counts and operations land in the platform, where a target compares them after an event and
 * clears them before the next.
 */
#include "fuzz_support.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace penko::fuzz {

std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so a byte from 0x80 up cannot give a negative index; 0x1a becomes "1a".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool MemSurface::choosePrinter() {
    // Counted before the answer, so a cancelled dialog still shows as one.
    ++m_platform.printDialogs;
    return m_platform.printerConfirms;
}

void MemSurface::record(SurfaceOp op) { m_platform.ops.push_back(std::move(op)); }

namespace {

struct Scratch {
    std::filesystem::path path;
    Scratch() {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        // libFuzzer ends a timed run with _Exit, which skips the destructor
        // below, so folders of processes that are gone are removed here.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("penko-fuzz-", 0) != 0)
                continue;
            const long pid = std::strtol(name.c_str() + 11, nullptr, 10);
            // Signal 0 only probes. ESRCH alone means gone; EPERM would be a live process. A name
            // without digits parses as 0, which kill would take as the caller's own group.
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ec);
        }
        path = base / ("penko-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::filesystem::path& scratchFolder() {
    // Built on the first call and shared by every later input, so files persist between runs.
    static const Scratch scratch;
    return scratch.path;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_EXPECT(out.good());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace penko::fuzz
