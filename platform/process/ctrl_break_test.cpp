#include "platform/process/ctrl_break.h"

#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/process/exit_hooks.h"

namespace platform {
namespace {

volatile std::sig_atomic_t flag = 0;

void sayUndo(bool fromSignal) { std::fputs(fromSignal ? "undo(signal) " : "undo ", stderr); }

TEST(CtrlBreakDeathTest, EachBreakSignalSetsTheFlagAndIsNamed) {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          catchBreak(&flag, BreakSignals::CtrlCAndEnd);
          std::raise(signalNumber);
          _exit(flag == 1 && breakSignal() == signalNumber ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << strsignal(signalNumber);
  }
}

TEST(CtrlBreakDeathTest, SecondBreakEndsTheProgramAfterTheUndos) {
  EXPECT_EXIT(
      {
        pushUndo(sayUndo);
        catchBreak(&flag, BreakSignals::CtrlCAndEnd);
        std::raise(SIGTERM);
        std::raise(SIGINT);
        _exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "^undo\\(signal\\) $");
}

// SIGTERM is no break interactively: it ends the program as it always did.
TEST(CtrlBreakDeathTest, CtrlCAloneLeavesSigtermFatal) {
  EXPECT_EXIT(
      {
        catchBreak(&flag, BreakSignals::CtrlC);
        std::raise(SIGTERM);
        _exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// A pipe whose writer stays silent: the wait returns once a break comes,
// also one sent while the waiting thread is about to wait.
TEST(CtrlBreakDeathTest, BreakEndsTheWaitForInput) {
  EXPECT_EXIT(
      {
        int ends[2];
        if (pipe(ends) != 0) _exit(2);
        catchBreak(&flag);
        const pthread_t waiter = pthread_self();
        std::thread breaker([waiter] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          pthread_kill(waiter, SIGINT);
        });
        const bool input = awaitInputOrBreak(ends[0]);
        breaker.join();
        const bool again = awaitInputOrBreak(ends[0]);  // no wait at all now
        if (write(ends[1], "x", 1) != 1) _exit(2);
        flag = 0;
        _exit(!input && !again && awaitInputOrBreak(ends[0]) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
