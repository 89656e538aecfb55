// The sample data files users try first: well-formed Shift-JIS with CR LF,
// and the full-auto sample steps through all its competitions.
#include <algorithm>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/file_io.h"
#include "common/sjis.h"
#include "datafiles/entry_cutter.h"

namespace penko {
namespace {

std::string sample(const char* name) {
    return readWholeFile(std::filesystem::path(PENKO_SOURCE_DIR) / "examples" / name);
}

// Both conversions must leave the bytes as they are: a byte that does not survive the way to UTF-8
// and back, or an LF without its CR, changes the result and fails the comparison.
void expectCp932WithCrLf(const std::string& bytes) {
    EXPECT_GE(bytes.size(), 50u);
    EXPECT_LE(bytes.size(), 32000u);
    EXPECT_EQ(codec::fromUtf8(codec::toUtf8(bytes)), bytes) << "not clean CP932";
    EXPECT_EQ(lfToCrlf(bytes), bytes) << "a lone LF";
    EXPECT_TRUE(bytes.ends_with("\r\n"));
}

TEST(Samples, FullAutoFileStepsThroughItsCompetitions) {
    const std::string text = sample("zenjidou.txt");
    expectCp932WithCrLf(text);

    std::vector<std::string> heads;
    EntryCut cut = cutFirstEntry(text, 1);
    for (;;) {
        ASSERT_FALSE(cut.text.empty());
        const std::string_view head = lineAt(cut.text, 2);
        EXPECT_TRUE(isHeadLine(head)) << codec::toUtf8(head);
        // The head is copied into a string because the view points into cut.text, which the next
        // step replaces.
        heads.emplace_back(head);
        if (cut.end == 1)
            break;
        cut = stepEntry(text, cut.line);
        // Bounds the loop, should the end flag never come.
        ASSERT_LE(heads.size(), 20u);
    }
    EXPECT_GE(heads.size(), 5u);
    EXPECT_LE(heads.size(), 7u);
    for (const char* kind : {"☆", "===", "+++"}) {
        const std::string mark = sj(kind);
        EXPECT_TRUE(std::any_of(heads.begin(), heads.end(), [&](const std::string& h) { return h.starts_with(mark); }))
            << kind;
    }

    // Every one of the twelve markers opens a line somewhere.
    for (const char* opener : {"【", "［", "●", "■"}) {
        for (const char* family : {"答", "応", "全"}) {
            // Four openers with three second characters give the twelve markers; each has to start
            // some line of the file, not just appear in it.
            const std::string marker = sj(opener) + sj(family);
            bool found = false;
            for (size_t n = 1; n <= lineCount(text); ++n)
                found = found || lineAt(text, n).starts_with(marker);
            EXPECT_TRUE(found) << opener << family;
        }
    }
}

TEST(Samples, SingleNoticeIsPlainText) {
    const std::string text = sample("kenshou.txt");
    expectCp932WithCrLf(text);
    // With no head line in it, the full-auto cutter would treat this file as one single entry.
    for (size_t n = 1; n <= lineCount(text); ++n)
        EXPECT_FALSE(isHeadLine(lineAt(text, n)));
}

} // namespace
} // namespace penko
