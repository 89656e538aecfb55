#pragma once
// Waits on the user-interface thread that keep the window painted.
#include <chrono>
#include <functional>

class QString;
class QWidget;

namespace penko {

// One step of a wait (a lock another program holds, a print job followed):
// the window repaints what needs it, then the rest of step is slept. Input,
// timers and the closing of windows wait until the waiting event has
// returned, so no event runs inside another and the hourglass keeps its word.
void pauseKeepingPainted(std::chrono::milliseconds step);

// Runs work on a thread of its own and returns when it has: meanwhile the
// window is painted and timers run, input waits, and past half a second a
// progress window under owner says what is being done. What work throws is
// thrown here, on the user-interface thread.
void runOffThread(QWidget* owner, const QString& doing, const std::function<void()>& work);

} // namespace penko
