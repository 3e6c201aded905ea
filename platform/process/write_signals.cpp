/*
 * Switches SIGPIPE and SIGXFSZ between ignored and default handling, in this process or, through
 * spawn attributes, only in a started program. defaultWriteSignals returns the earlier handling,
 * which its caller passes to restoreWriteSignals if exec fails.
 */
#include "platform/process/write_signals.h"

#include <signal.h>

namespace platform {
namespace {

sigset_t writeSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  sigaddset(&set, SIGXFSZ);
  return set;
}

}  // namespace

void ignoreWriteSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void defaultWriteSignalsOnSpawn(posix_spawnattr_t& attributes) {
  const sigset_t set = writeSignals();
  posix_spawnattr_setsigdefault(&attributes, &set);
  // The signal set has no effect without POSIX_SPAWN_SETSIGDEF; the flags are read first so that
  // those already set survive.
  short flags = 0;
  posix_spawnattr_getflags(&attributes, &flags);
  posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF));
}

WriteSignalHandling defaultWriteSignals() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  WriteSignalHandling saved{};
  sigaction(SIGPIPE, &byDefault, &saved.pipe);
  sigaction(SIGXFSZ, &byDefault, &saved.fileSize);
  return saved;
}

void restoreWriteSignals(const WriteSignalHandling& saved) {
  sigaction(SIGPIPE, &saved.pipe, nullptr);
  sigaction(SIGXFSZ, &saved.fileSize, nullptr);
}

}  // namespace platform
