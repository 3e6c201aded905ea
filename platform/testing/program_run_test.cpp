// The guards of a child run (a hang ends in a failure, a child that a test
// drops is not left running) and what a run collects.
#include "platform/testing/program_run.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace platform::testing {
namespace {

TEST(ProgramRun, AHungProgramIsEndedByItsAlarm) {
  const Outcome run = runProgram("/bin/sleep", {"30"}, {.alarmSeconds = 1});
  EXPECT_TRUE(run.signalled);
  EXPECT_EQ(run.status, 128 + SIGALRM);
}

TEST(ProgramRun, AChildDroppedUnfinishedIsKilledAndReaped) {
  pid_t pid = -1;
  {
    StartedChild child = startProgram("/bin/sleep", {"30"}, {});
    pid = child.pid();
  }
  errno = 0;
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(ProgramRun, StreamsEnvironmentAndDirectory) {
  const Outcome run = runProgram(
      "/bin/sh", {"-c", "pwd; echo \"$EXTRA${DOS_DRIVES-none}\"; cat; echo oops >&2; exit 3"},
      {.directory = "/", .env = {"EXTRA=extra-"}});
  EXPECT_FALSE(run.signalled);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "/\nextra-none\n");  // standard input is empty
  EXPECT_EQ(run.err, "oops\n");
}

}  // namespace
}  // namespace platform::testing
