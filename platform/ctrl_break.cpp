#include "platform/ctrl_break.h"

#include <signal.h>

#include "platform/exit_hooks.h"

namespace platform {
namespace {

volatile std::sig_atomic_t* breakFlag = nullptr;

void setBreakFlag(int) {
  if (breakFlag != nullptr) *breakFlag = 1;
}

void endOnBreak(int signalNumber) {
  runUndosFromSignal();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void setHandler(void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

void catchBreak(volatile std::sig_atomic_t* flag) {
  breakFlag = flag;
  setHandler(setBreakFlag, SA_RESTART);
}

void defaultBreak() {
  // The undos must run before the program dies, so "default" is a handler of
  // our own that ends the program the way SIG_DFL would.
  setHandler(endOnBreak, SA_RESETHAND);
}

}  // namespace platform
