#include "platform/process/ctrl_break.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>

#include "platform/process/exit_hooks.h"

namespace platform {
namespace {

volatile std::sig_atomic_t* breakFlag = nullptr;
volatile std::sig_atomic_t flagSignal = 0;
bool endSignalsCaught = false;  // SIGTERM and SIGHUP are breaks too

constexpr int kEndSignals[] = {SIGTERM, SIGHUP};

sigset_t caughtSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  if (endSignalsCaught)
    for (int signalNumber : kEndSignals) sigaddset(&set, signalNumber);
  return set;
}

// Ends the program the way SIG_DFL would, once the undos have run.
void endOnBreak(int signalNumber) {
  runUndosFromSignal();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signalNumber, &fallback, nullptr);
  raise(signalNumber);  // pending until this handler returns, then fatal
}

void setBreakFlag(int signalNumber) {
  if (breakFlag == nullptr) return;
  if (*breakFlag) {
    endOnBreak(signalNumber);
    return;
  }
  flagSignal = signalNumber;
  *breakFlag = 1;
}

void setHandler(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = caughtSignals();  // one break handler at a time
  action.sa_flags = flags;
  sigaction(signalNumber, &action, nullptr);
}

bool ignored(int signalNumber) {
  struct sigaction current {};
  sigaction(signalNumber, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

}  // namespace

void catchBreak(volatile std::sig_atomic_t* flag, BreakSignals signals) {
  breakFlag = flag;
  flagSignal = 0;
  if (endSignalsCaught && signals == BreakSignals::CtrlC) {
    for (int signalNumber : kEndSignals) setHandler(signalNumber, endOnBreak, SA_RESETHAND);
    endSignalsCaught = false;
  }
  if (signals == BreakSignals::CtrlCAndEnd) {
    endSignalsCaught = true;
    for (int signalNumber : kEndSignals)
      if (!ignored(signalNumber)) setHandler(signalNumber, setBreakFlag, SA_RESTART);
  }
  setHandler(SIGINT, setBreakFlag, SA_RESTART);
}

int breakSignal() { return flagSignal; }

void defaultBreak() {
  // The undos must run before the program dies, so "default" is a handler of
  // our own that ends the program the way SIG_DFL would.
  setHandler(SIGINT, endOnBreak, SA_RESETHAND);
  if (endSignalsCaught)
    for (int signalNumber : kEndSignals)
      if (!ignored(signalNumber)) setHandler(signalNumber, endOnBreak, SA_RESETHAND);
}

bool awaitInputOrBreak(int fd) {
  // The break signals are held back while the flag is looked at and let in
  // only inside ppoll, so a break that comes in between still ends the wait.
  const sigset_t breaks = caughtSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &breaks, &previous);
  bool input = true;
  for (;;) {
    if (breakFlag != nullptr && *breakFlag) {
      input = false;
      break;
    }
    pollfd waiting{fd, POLLIN, 0};
    if (ppoll(&waiting, 1, nullptr, &previous) >= 0 || errno != EINTR) break;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return input;
}

}  // namespace platform
