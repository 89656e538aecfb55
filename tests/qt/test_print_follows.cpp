// Jobs followed in the background: what comes after each runs in the order
// the jobs were handed over, a failed one runs nothing but its report, and
// closing the window or quitting waits for the follows still running.
#include <QApplication>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "common/codec.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_follows.h"
#include "sample_window.h"

namespace penko {
namespace {

// A job that takes its time and then prints, or fails.
class ScriptedJob : public PrintJob {
public:
    ScriptedJob(std::chrono::milliseconds takes, bool fails) : m_takes(takes), m_fails(fails) {}
    void follow() override {
        std::this_thread::sleep_for(m_takes);
        if (m_fails)
            throw Error(ErrPrinter, "stopped", "QUEUE");
    }

private:
    std::chrono::milliseconds m_takes;
    bool m_fails;
};

std::unique_ptr<PrintJob> job(int ms, bool fails = false) {
    return std::make_unique<ScriptedJob>(std::chrono::milliseconds(ms), fails);
}

TEST(PrintFollows, RunWhatComesAfterInTheOrderOfTheJobs) {
    PrintFollows follows;
    std::string log;
    const auto then = [&log](const char* name) { return [&log, name] { log += name; }; };
    const auto failed = [&log](const char* name) {
        return [&log, name](const Error& e) { log += std::string(name) + "!" + e.text(); };
    };
    // The first is the slowest; the later ones end first and wait for it.
    follows.add(job(300), then("A"), failed("A"));
    follows.add(nullptr, then("B"), failed("B"));
    follows.add(job(0, true), then("C"), failed("C"));
    follows.add(job(0), then("D"), failed("D"));
    EXPECT_EQ(log, "") << "nothing runs inside the press";
    QTest::qWait(100);
    EXPECT_EQ(log, "") << "all wait for the first";
    follows.finish();
    EXPECT_EQ(log, "ABC!stoppedD");
    EXPECT_TRUE(follows.empty());

    // Without finish, the window's loop runs each in its turn.
    log.clear();
    follows.add(job(0), then("E"), failed("E"));
    EXPECT_EQ(log, "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return log == "E"; }, 5000)) << log;
}

TEST(PrintFollows, ClosingTheWindowWritesTheRecordOfAJobStillFollowed) {
    test::SampleWindow w;
    ASSERT_TRUE(w.start());
    bool written = false;
    w.platform.afterPrint(job(300), sj("裏印字"), [&written] { written = true; });
    EXPECT_FALSE(written);
    w.platform.window().close();
    EXPECT_TRUE(written);
}

} // namespace
} // namespace penko
