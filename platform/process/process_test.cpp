// Programs run and waited for, and started in place of the caller: how
// they ended, where they ran, what became of their output and of the write
// signals that our programs ignore.
#include "platform/process/process.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/process/write_signals.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"

namespace platform {
namespace {

using testing::Outcome;
using testing::runInChild;
using testing::ScratchDirectory;

// An empty directory leaves the script in the caller's own. inputFromNull is not given and stays
// false.
ProgramCall shell(const std::string& script, const std::string& directory = "") {
  return {"/bin/sh", {"-c", script}, directory};
}

// Records, in the directory it runs in, where that is and which signals
// the program found ignored (the SigIgn mask of /proc).
constexpr const char* kRecordPlaceAndSignals =
    "pwd > where; sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > ignored";

// True if either signal is ignored, so an EXPECT_FALSE on it demands that both are at their
// default. Signal n has bit n - 1 in the hexadecimal mask: SIGPIPE, 13 on Linux, is 0x1000. The
// script must have run in `dir` first, as std::stoull throws when it finds no digits.
bool writeSignalsIgnored(const ScratchDirectory& dir) {
  const unsigned long long mask = std::stoull(dir.read("ignored"), nullptr, 16);
  const auto bit = [](int signal) { return 1ULL << (signal - 1); };
  return (mask & (bit(SIGPIPE) | bit(SIGXFSZ))) != 0;
}

TEST(RunProgram, TellsExitStatusesFromSignals) {
  struct Case {
    const char* script;
    ProgramEnd end;
    int exitStatus;
    int signal;
  };
  // In the last case $$ is the shell's own process id, so the shell itself dies of SIGTERM instead
  // of reporting a status for a child of its own.
  const Case cases[] = {
      {"exit 0", ProgramEnd::Exited, 0, 0},
      {"exit 3", ProgramEnd::Exited, 3, 0},
      {"kill -TERM $$", ProgramEnd::Signalled, 0, SIGTERM},
  };
  for (const Case& c : cases) {
    const ProgramOutcome run = runProgramAndWait(shell(c.script));
    EXPECT_EQ(run.end, c.end) << c.script;
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.script;
    EXPECT_EQ(run.signal, c.signal) << c.script;
    EXPECT_EQ(run.succeeded(), c.end == ProgramEnd::Exited && c.exitStatus == 0) << c.script;
  }
}

// The outcome must be NotStarted with the errno value, not an exit status such as the 127 a shell
// gives for a missing command.
TEST(RunProgram, AProgramThatCannotStartGivesItsErrno) {
  ScratchDirectory dir;
  // This file exists but may not be executed, which sets EACCES apart from the ENOENT of the
  // missing paths.
  dir.write("plain.txt", "not a program\n");
  struct Case {
    const char* what;
    ProgramCall call;
    int error;
  };
  const Case cases[] = {
      {"missing program", {"/nonexistent/unzip.exe", {}, ""}, ENOENT},
      {"missing directory", shell("exit 0", (dir.path() / "gone").string()), ENOENT},
      {"not executable", {(dir.path() / "plain.txt").string(), {}, ""}, EACCES},
  };
  for (const Case& c : cases) {
    const ProgramOutcome run = runProgramAndWait(c.call);
    EXPECT_EQ(run.end, ProgramEnd::NotStarted) << c.what;
    EXPECT_EQ(run.error, c.error) << c.what;
    EXPECT_FALSE(run.succeeded()) << c.what;
  }
}

// The run happens inside a child whose own streams are captured: "kept" shows up there because the
// shell inherits standard error, while "hidden" is lost in /dev/null.
TEST(RunProgram, StandardOutputGoesToTheNullDeviceAndErrorStays) {
  const Outcome child = runInChild({}, [] {
    return runProgramAndWait(shell("echo hidden; echo kept >&2; exit 5")).exitStatus;
  });
  EXPECT_EQ(child.status, 5);
  EXPECT_EQ(child.out, "");
  EXPECT_EQ(child.err, "kept\n");
}

// The script writes 6 + 10000 bytes to standard error, of which the first 4096 are kept. Status 3
// shows that the shell still ran to its end after the limit was passed. The child's own standard
// error stays empty, since the pipe took everything.
TEST(RunProgram, StandardErrorCanBeCollectedUpToItsLimit) {
  const Outcome child = runInChild({}, [] {
    std::string errors;
    ProgramOutcome run = runProgramAndWait(shell("echo hidden; echo first >&2; head -c 10000 /dev/zero >&2; exit 3"), errors);
    return run.exitStatus == 3 && errors.size() == kErrorOutputKept && errors.starts_with("first\n") ? 0 : 1;
  });
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out, "");
  EXPECT_EQ(child.err, "");
}

TEST(RunProgram, RunsInTheGivenDirectoryWithWriteSignalsAtDefault) {
  ScratchDirectory dir;
  const Outcome child = runInChild({}, [&] {
    // Ignored signals stay ignored across exec, so without this call the check of the mask could
    // pass even if the spawn attributes did nothing.
    ignoreWriteSignals();
    const ProgramOutcome run = runProgramAndWait(shell(kRecordPlaceAndSignals, dir.path().string()));
    return run.succeeded() ? 0 : 1;
  });
  ASSERT_EQ(child.status, 0) << child.err;
  EXPECT_EQ(dir.read("where"), dir.path().string() + "\n");
  EXPECT_FALSE(writeSignalsIgnored(dir));
}

// SIGCHLD ignored: the child is reaped by the system and cannot be waited for.
TEST(RunProgram, AnEndThatCannotBeLearntIsToldApart) {
  // The ignored SIGCHLD stays confined to this child, so the other tests can still wait for
  // theirs. waitpid then fails with ECHILD once the shell has ended.
  const Outcome child = runInChild({}, [] {
    ::signal(SIGCHLD, SIG_IGN);
    const ProgramOutcome run = runProgramAndWait(shell("exit 0"));
    return run.end == ProgramEnd::NotWaited && run.error == ECHILD ? 0 : 1;
  });
  EXPECT_EQ(child.status, 0);
}

// The shell replaces the child process, so its status 7 becomes the child's own. "before " comes
// out only because startInPlace flushes stdio first: exec would discard the buffer.
TEST(StartInPlace, TheProgramTakesOverWithBufferedOutputKept) {
  ScratchDirectory dir;
  const Outcome child = runInChild({}, [&] {
    ignoreWriteSignals();
    std::printf("before ");  // still in stdio's buffer: standard output is a pipe
    const std::string script = std::string(kRecordPlaceAndSignals) + "; echo replaced; exit 7";
    startInPlace(shell(script, dir.path().string()));
    // Reached only when the start failed; 99 cannot be mistaken for the script's 7.
    return 99;
  });
  EXPECT_EQ(child.status, 7) << child.err;
  EXPECT_EQ(child.out, "before replaced\n");
  EXPECT_EQ(dir.read("where"), dir.path().string() + "\n");
  EXPECT_FALSE(writeSignalsIgnored(dir));
}

// A start that fails leaves the caller as it was: same directory, write
// signals still ignored.
TEST(StartInPlace, AFailedStartGivesErrnoAndChangesNothing) {
  ScratchDirectory dir;
  struct Case {
    const char* what;
    ProgramCall call;
    int error;
  };
  // The first case enters the directory and fails at exec, so the way back is needed; the second
  // fails at chdir already; the third never changes directory.
  const Case cases[] = {
      {"missing program", {"/nonexistent/brovalt.exe", {}, dir.path().string()}, ENOENT},
      {"missing directory", shell("exit 0", (dir.path() / "gone").string()), ENOENT},
      {"missing program, no directory", {"/nonexistent/brovalt.exe", {}, ""}, ENOENT},
  };
  // Each case gets a child of its own, so a directory or signal handling left changed by one
  // cannot affect the next.
  for (const Case& c : cases) {
    const Outcome child = runInChild({}, [&] {
      ignoreWriteSignals();
      const std::filesystem::path before = std::filesystem::current_path();
      if (startInPlace(c.call) != c.error) return 1;
      if (std::filesystem::current_path() != before) return 2;
      struct sigaction pipe {};
      ::sigaction(SIGPIPE, nullptr, &pipe);
      return pipe.sa_handler == SIG_IGN ? 0 : 3;
    });
    EXPECT_EQ(child.status, 0) << c.what << " (1: errno, 2: directory, 3: signals)";
  }
}

}  // namespace
}  // namespace platform
