// A thread of the program's own for work beside its main thread. Signals
// stay with the main thread: the worker blocks every one, so that a break
// (Ctrl+C) always reaches the thread whose waits it is meant to end.
#pragma once

#include <functional>
#include <thread>

namespace platform {

// Starts `work` on a new thread; throws std::system_error when the system
// has no thread to give.
std::thread startWorkerThread(std::function<void()> work);

}  // namespace platform
