#pragma once
// Waits on the user-interface thread that keep the window painted.
#include <chrono>

namespace penko {

// One step of a wait (a lock another program holds, a print job followed):
// the window repaints what needs it, then the rest of step is slept. Input,
// timers and the closing of windows wait until the waiting event has
// returned, so no event runs inside another and the hourglass keeps its word.
void pauseKeepingPainted(std::chrono::milliseconds step);

} // namespace penko
