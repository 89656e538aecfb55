// Waits on the user-interface thread: while RIREKI is locked by another
// program, the window keeps painting, and input given meanwhile is not taken.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "common/file_io.h"
#include "qt/qt_platform.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using Clock = std::chrono::steady_clock;

// Counts the paint events a widget gets while a wait is under way.
class PaintCount : public QObject {
public:
    std::atomic<bool> waiting{false};
    int paintsWhileWaiting = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && waiting)
            ++paintsWhileWaiting;
        return false;
    }
};

TEST(Waits, TheWindowPaintsWhileRirekiIsLockedAndTakesNoInput) {
    test::TempFolder folder;
    folder.write("RIREKI", "old\r\n");
    QtPlatform platform;
    QLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    PaintCount count;
    edit.installEventFilter(&count);

    // Another program holds the lock for 800 ms; 300 ms in, the window is
    // asked to repaint and a key is posted to it.
    const int other = ::open((folder / "RIREKI").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    count.waiting = true;
    // Made here: a key event made on another thread would make Qt's keyboard there.
    auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QMetaObject::invokeMethod(
            &edit, [&edit] { edit.update(); }, Qt::QueuedConnection);
        QCoreApplication::postEvent(&edit, key);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        count.waiting = false;
        ::flock(other, LOCK_UN);
    });
    const auto start = Clock::now();
    appendRecord(folder / "RIREKI", "new\r\n", std::chrono::seconds(3),
                 [&platform](std::chrono::milliseconds step) { platform.pause(step); });
    const auto waited = Clock::now() - start;
    holder.join();
    ::close(other);

    EXPECT_GE(waited, std::chrono::milliseconds(700));
    EXPECT_EQ(folder.read("RIREKI"), "old\r\nnew\r\n");
    EXPECT_GE(count.paintsWhileWaiting, 1) << "the window did not paint during the wait";
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), "") << "a key given during the wait was taken";
}

} // namespace
} // namespace penko
