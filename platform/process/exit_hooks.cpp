#include "platform/process/exit_hooks.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace platform {
namespace {

// A plain array and a sig_atomic_t count, so that a signal handler can walk
// the stack while the program is anywhere.
UndoAction undoStack[kMaxUndoActions];
volatile std::sig_atomic_t undoCount = 0;
volatile std::sig_atomic_t undoing = 0;
bool handlersInstalled = false;

void runAll(bool fromSignal) {
  if (undoing) return;  // a signal during the undos must not repeat them
  undoing = 1;
  while (undoCount > 0) {
    UndoAction action = undoStack[undoCount - 1];
    undoCount = undoCount - 1;
    action(fromSignal);
  }
  undoing = 0;
}

void onFatalSignal(int signalNumber) {
  runAll(true);
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

void installHandler(int signalNumber, bool onlyIfDefault) {
  struct sigaction current {};
  sigaction(signalNumber, nullptr, &current);
  if (current.sa_handler == SIG_IGN) return;  // the parent wants it ignored
  if (onlyIfDefault && ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)) return;
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(signalNumber, &action, nullptr);
}

void runUndosAtExit() { runAll(false); }

}  // namespace

void installFatalSignalHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT, SIGABRT}) installHandler(signalNumber, false);
  // A sanitizer reports faults from its own handler; leave those to it.
  for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) installHandler(signalNumber, true);
  std::atexit(runUndosAtExit);
}

void pushUndo(UndoAction action) {
  installFatalSignalHandlers();
  if (undoCount >= kMaxUndoActions) {
    std::fputs("internal error: too many undo actions\n", stderr);
    std::abort();
  }
  undoStack[undoCount] = action;
  undoCount = undoCount + 1;
}

void popUndo(UndoAction action) {
  for (int i = undoCount - 1; i >= 0; --i) {
    if (undoStack[i] != action) continue;
    for (int j = i; j + 1 < undoCount; ++j) undoStack[j] = undoStack[j + 1];
    undoCount = undoCount - 1;
    return;
  }
}

void runUndos() { runAll(false); }

void runUndosFromSignal() { runAll(true); }

[[noreturn]] void exitProgram(int status) {
  runAll(false);
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace platform
