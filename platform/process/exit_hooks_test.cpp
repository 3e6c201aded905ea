/*
 * Each death test runs its statement in a child process, where the undos print to standard error,
 * and checks how the child ended together with all it printed. The anchors ^ and $ make a missing,
 * repeated or misordered undo fail the test.
 */
#include "platform/process/exit_hooks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/process/ctrl_break.h"

namespace platform {
namespace {

// The undos say on standard error that they ran, so that a death test can
// see the order in which they did.
void sayFirst(bool fromSignal) { std::fputs(fromSignal ? "first(signal) " : "first ", stderr); }
void saySecond(bool fromSignal) { std::fputs(fromSignal ? "second(signal) " : "second ", stderr); }

TEST(ExitHooksDeathTest, ExitProgramRunsTheUndosNewestFirst) {
  EXPECT_EXIT(
      {
        pushUndo(sayFirst);
        pushUndo(saySecond);
        exitProgram(3);
      },
      ::testing::ExitedWithCode(3), "^second first $");
}

// sayFirst lies below saySecond, so this also takes popUndo through closing the gap in the stack.
TEST(ExitHooksDeathTest, PoppedUndoDoesNotRun) {
  EXPECT_EXIT(
      {
        pushUndo(sayFirst);
        pushUndo(saySecond);
        popUndo(sayFirst);
        exitProgram(0);
      },
      ::testing::ExitedWithCode(0), "^second $");
}

// Nothing here calls the undos: the atexit hook that the first pushUndo registered runs them.
TEST(ExitHooksDeathTest, PlainExitRunsThemToo) {
  EXPECT_EXIT(
      {
        pushUndo(sayFirst);
        std::exit(4);
      },
      ::testing::ExitedWithCode(4), "^first $");
}

TEST(ExitHooksDeathTest, FatalSignalRunsThemAndStillKills) {
  EXPECT_EXIT(
      {
        pushUndo(sayFirst);
        std::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "^first\\(signal\\) $");
}

// runUndos empties the stack, so neither exitProgram nor the atexit hook after it finds anything
// to run.
TEST(ExitHooksDeathTest, UndosRunOnceOnly) {
  EXPECT_EXIT(
      {
        pushUndo(sayFirst);
        runUndos();
        exitProgram(0);
      },
      ::testing::ExitedWithCode(0), "^first $");
}

TEST(CtrlBreakTest, CaughtBreakOnlySetsTheFlag) {
  static volatile std::sig_atomic_t flag = 0;
  catchBreak(&flag);
  std::raise(SIGINT);
  EXPECT_EQ(flag, 1);
  std::signal(SIGINT, SIG_DFL);
}

// pushUndo installs no handler for SIGINT, so the undo depends on what defaultBreak sets up.
TEST(CtrlBreakDeathTest, DefaultBreakEndsTheProgramAfterTheUndos) {
  EXPECT_EXIT(
      {
        pushUndo(sayFirst);
        defaultBreak();
        std::raise(SIGINT);
      },
      ::testing::KilledBySignal(SIGINT), "^first\\(signal\\) $");
}

}  // namespace
}  // namespace platform
