#include "platform/process/worker_thread.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace platform {

// A new thread takes the signal mask of the one that starts it.
std::thread startWorkerThread(std::function<void()> work) {
  sigset_t every, kept;
  sigfillset(&every);
  pthread_sigmask(SIG_SETMASK, &every, &kept);
  try {
    std::thread thread(std::move(work));
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    return thread;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    throw;
  }
}

}  // namespace platform
