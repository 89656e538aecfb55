// The file of what was typed into the list, on the real file system: two
// PENKOs at once, a link in its place, a file far too large.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/codec.h"
#include "common/error.h"
#include "desk/entry_fills.h"
#include "support/child_process.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using test::inProcesses;

// Every key carries the number of its process, so the two write different keys and the file must
// end with 2 × 25 = 50 fills. A save that wrote back a list read before the other process's save
// would drop a fill and lower the count.
TEST(EntryFillsFile, TwoProcessesSavingAtOnceKeepEveryFill) {
    test::TempFolder folder;
    const auto file = folder / "week.txt";
    constexpr int kEach = 25;
    EXPECT_EQ(inProcesses(2,
                          [&](int who) {
                              for (int i = 0; i < kEach; ++i)
                                  saveFill(file, std::to_string(who) + "-" + std::to_string(i), {"prize", "", ""});
                              return std::string();
                          }),
              "");
    EXPECT_EQ(loadFills(file).size(), 2u * kEach);
}

TEST(EntryFillsFile, ALinkIsWrittenThroughAndAHugeFileRefusedUnread) {
    test::TempFolder folder;
    const auto file = folder / "week.txt";
    saveFill(folder / "real.txt", "a", {"A", "", ""});
    // The fills of a text lie beside it under the added ending .penko, so the link has to carry
    // that name; saving for week.txt then lands in the file of real.txt.
    std::filesystem::create_symlink(folder / "real.txt.penko", folder / "week.txt.penko");
    const EntryFills now = saveFill(file, "b", {"B", "", ""});
    EXPECT_EQ(now.size(), 2u) << "what the target held stays";
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "week.txt.penko"));
    EXPECT_EQ(loadFills(folder / "real.txt").size(), 2u);
    // One byte past the limit, reached through the link when week.txt is loaded.
    std::filesystem::resize_file(folder / "real.txt.penko", kMaxFillsBytes + 1);
    try {
        loadFills(file);
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const Error& e) {
        // The message has to name the limit in digits.
        EXPECT_NE(codec::toUtf8(e.text()).find(std::to_string(kMaxFillsBytes)), std::string::npos)
            << codec::toUtf8(e.text());
    }
}

} // namespace
} // namespace penko
