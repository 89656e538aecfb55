// RIREKI read back as the appender writes it: every line end it accepts,
// the counts the list and the batch rely on, and the file's own limits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/sjis.h"
#include "desk/history_reader.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

TEST(HistoryFile, CrLfLfAndALoneCrEachEndARecordsLine) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"CR LF", "26/04/01,A,p,x\r\n26/04/02,A,q,one\r\ntwo\r\n26/04/03,B,p,z\r\n"},
        {"LF", "26/04/01,A,p,x\n26/04/02,A,q,one\ntwo\n26/04/03,B,p,z\n"},
        {"a lone CR", "26/04/01,A,p,x\r26/04/02,A,q,one\rtwo\r26/04/03,B,p,z"},
        {"mixed, as an editor and the appender leave it",
         "26/04/01,A,p,x\n26/04/02,A,q,one\rtwo\r\n26/04/03,B,p,z\x1a"},
    };
    // The four texts hold the same three records. "two" does not begin like a record, so it
    // continues the second one's answer and the count stays 3.
    for (const Case& c : cases) {
        const HistoryFile file(c.text);
        ASSERT_EQ(file.size(), 3u) << c.what;
        EXPECT_EQ(file.organiser(2), "B") << c.what;
        EXPECT_EQ(file.answer(1), "one\r\ntwo") << c.what << ": an answer's lines joined by CR LF";
        EXPECT_EQ(file.answerFirstLine(1), "one") << c.what;
        // Without a third field to match, both records of A count. With q only the second does,
        // and B with q gives 0 because B's record holds p.
        EXPECT_EQ(file.countPrinted("A", std::nullopt).count, 2) << c.what;
        EXPECT_EQ(file.countPrinted("A", "q").lastDate, "26/04/02") << c.what;
        EXPECT_EQ(file.countPrinted("B", "q").count, 0) << c.what;
        // The two ways of reading must give equal rows, also for the case that ends in 0x1A.
        EXPECT_EQ(readHistory(c.text), (std::vector<HistoryRow>{file.row(0), file.row(1), file.row(2)})) << c.what;
    }
}

TEST(HistoryFile, TheSplitterAndTheAppenderAgreeOnTheLastLine) {
    // Whatever ends the last line, the appended record starts a line of its
    // own and reads back as the next record.
    test::TempFolder folder;
    for (const char* tail : {"", "\r", "\n", "\r\n"}) {
        folder.write("RIREKI", std::string("26/04/01,A,p,x") + tail);
        appendRecord(folder / "RIREKI", "26/04/02,B,q,y\r\n");
        const HistoryFile file = HistoryFile::load(folder / "RIREKI");
        // Shows the first byte of the tail: 0 for the empty one, 10 for LF, 13 for CR and CR LF
        // alike.
        ASSERT_EQ(file.size(), 2u) << int(tail[0]);
        EXPECT_EQ(file.answer(0), "x");
        EXPECT_EQ(file.organiser(1), "B");
    }
    // CR LF ends c once, while the two CRs after it end a line each and give the two empty
    // strings. d has no line end and is closed by the end of the text.
    const std::string text = "a\rb\nc\r\n\r\rd";
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const FileLine l = nextFileLine(text, at);
        lines.emplace_back(text.substr(l.begin, l.end - l.begin));
        // Going on from l.end instead would meet the same line end again.
        at = l.next;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "", "d"}));
}

TEST(HistoryFile, AMissingFileIsEmptyAndOneOverTheLimitIsRefusedUnread) {
    test::TempFolder folder;
    EXPECT_EQ(HistoryFile::load(folder / "RIREKI").size(), 0u);
    // resize_file works on an existing file only, so an empty one is made first.
    std::ofstream(folder / "RIREKI").close();
    std::filesystem::resize_file(folder / "RIREKI", kMaxHistoryBytes + 1);
    EXPECT_THROW(HistoryFile::load(folder / "RIREKI"), Error);
    std::filesystem::remove(folder / "RIREKI");
    // The name was freed above because mkfifo fails on an existing one. Nothing writes to the
    // pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((folder / "RIREKI").c_str(), 0600), 0);
    EXPECT_THROW(HistoryFile::load(folder / "RIREKI"), Error) << "a pipe is refused, not waited on";
}

} // namespace
} // namespace penko
