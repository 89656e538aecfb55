#pragma once
// The jobs handed to the spooler, each followed on a thread of its own while
// the window goes on. What comes after each (its card's record, or the
// report of its failure) runs on the window's thread, in the order the
// jobs were handed over, however their follows end.
#include <QObject>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "common/error.h"
#include "common/platform.h"

namespace penko {

class PrintFollows : public QObject {
public:
    PrintFollows() = default;
    // Waits for the follows still running; what would come after them is dropped.
    ~PrintFollows() override;

    using Then = std::function<void()>;
    using Failed = std::function<void(const Error&)>;
    // Follows job (none: nothing to follow) and then runs then, or failed
    // with the job's error, once every job added before has had its turn.
    void add(std::unique_ptr<PrintJob> job, Then then, Failed failed);
    // Waits for every follow still running (each at most its moment, the
    // window painted meanwhile) and runs what comes after each.
    void finish();
    bool empty() const { return m_queue.empty(); }
    // Finishes before window closes.
    void finishBeforeClose(QObject& window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Follow {
        std::unique_ptr<PrintJob> job;
        std::thread thread;
        std::atomic<bool> ended{false};
        std::optional<Error> error;
        Then then;
        Failed failed;
    };
    // Runs what comes after the first follows that have ended.
    void runEnded();

    std::deque<std::unique_ptr<Follow>> m_queue;
    bool m_running = false;
};

} // namespace penko
