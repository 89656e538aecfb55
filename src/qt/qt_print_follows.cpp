#include "qt/qt_print_follows.h"

#include <QEvent>
#include <QMetaObject>

#include "common/codec.h"
#include "qt/qt_wait.h"

namespace penko {

PrintFollows::~PrintFollows() {
    for (auto& f : m_queue)
        if (f->thread.joinable())
            f->thread.join();
}

void PrintFollows::add(std::unique_ptr<PrintJob> job, Then then, Failed failed) {
    auto follow = std::make_unique<Follow>();
    follow->then = std::move(then);
    follow->failed = std::move(failed);
    Follow* f = follow.get();
    if (job) {
        f->job = std::move(job);
        f->thread = std::thread([this, f] {
            try {
                f->job->follow();
            } catch (const Error& e) {
                f->error = e;
            } catch (const std::exception& e) {
                f->error = Error(ErrInternal, sj("内部エラーです。") + " (" + e.what() + ")", {});
            }
            f->ended.store(true, std::memory_order_release);
            QMetaObject::invokeMethod(
                this, [this] { runEnded(); }, Qt::QueuedConnection);
        });
    } else {
        f->ended.store(true, std::memory_order_release);
    }
    m_queue.push_back(std::move(follow));
    // Nothing before it to wait for: its turn is now, once this event returns.
    if (!f->job)
        QMetaObject::invokeMethod(
            this, [this] { runEnded(); }, Qt::QueuedConnection);
}

void PrintFollows::runEnded() {
    // What comes after a follow may show a message box, whose loop would
    // come back here; the outer call goes on with the rest.
    if (m_running)
        return;
    m_running = true;
    while (!m_queue.empty() && m_queue.front()->ended.load(std::memory_order_acquire)) {
        std::unique_ptr<Follow> f = std::move(m_queue.front());
        m_queue.pop_front();
        if (f->thread.joinable())
            f->thread.join();
        if (f->error) {
            if (f->failed)
                f->failed(*f->error);
        } else if (f->then) {
            f->then();
        }
    }
    m_running = false;
}

void PrintFollows::finish() {
    if (m_running)
        return; // called from what comes after a follow: that call goes on with the rest
    while (!m_queue.empty()) {
        if (m_queue.front()->ended.load(std::memory_order_acquire))
            runEnded();
        else
            pauseKeepingPainted(std::chrono::milliseconds(10));
    }
}

bool PrintFollows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched->isWidgetType())
        finish();
    return false;
}

} // namespace penko
