// The real fiximp under the signals that stop a batch import from outside
// (Ctrl+C, SIGTERM, SIGHUP) and those a failing write raises (SIGPIPE,
// SIGXFSZ): the first end the import like Ctrl+C, the others never kill.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fiximp/shell/testing/testing_e2e.h"

namespace fiximp {
namespace {

using testing::FieldLayout;
using testing::makeSpec;
using testing::Outcome;
using testing::ScratchDir;
using testing::StartedChild;

const std::vector<FieldLayout> kFields = {{"Name", "A10", "1", "10"}, {"Amount", "$", "11", "9"}};
constexpr const char* kRecordLength = "19";

std::string record(const char* name, const char* amount) {
  char text[40];
  std::snprintf(text, sizeof text, "%-10s%9s", name, amount);
  return text;
}

std::string lines(int count, const char* amount) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += record("Name", amount) + "\r\n";
  return bytes;
}

const std::string kEnd = "End Spec Editor\n";

std::string importing(const char* source) {
  return std::string("Importing Source File ") + source + " to Table SALES\nAction = Create\n";
}

std::string summary(long records, long errors) {
  char text[120];
  std::snprintf(text, sizeof text, "\nImport Complete\n%5ld Records Imported\n%5ld Errors Detected\n\n",
                records, errors);
  return text;
}

bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The line of /proc/PID/status that begins with `key`, without the key.
std::string statusLine(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return "";
}

// The import loop has begun once fiximp catches SIGINT: nothing else in a
// batch run does.
bool catchesCtrlC(pid_t pid) {
  const unsigned long long caught = std::strtoull(statusLine(pid, "SigCgt:").c_str(), nullptr, 16);
  return (caught >> (SIGINT - 1) & 1) != 0;
}

// Asleep at every look for a while: held in a wait, not passing through one.
bool heldAsleep(pid_t pid) {
  for (int look = 0; look < 5; ++look) {
    if (statusLine(pid, "State:").find('S') == std::string::npos) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The breaks arrive as they would from a shell: with default handling.
void defaultSignals() {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) signal(signalNumber, SIG_DFL);
}

class ImportSignalE2E : public ::testing::Test {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }  // a FIFO fiximp left
  void TearDown() override { signal(SIGPIPE, SIG_DFL); }
  StartedChild start(const char* source, const std::vector<std::string>& extraArgs = {},
                     const std::vector<std::string>& env = {}) {
    dir.writeSpec("IMPORT.SPC", makeSpec("SALES", "Create", source, kRecordLength, kFields));
    std::vector<std::string> args{"IMPORT.SPC"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return dir.startFiximp(args, env, defaultSignals);
  }
  std::string rows() {
    const Outcome read = dir.tabread({"--csv", "SALES"});
    EXPECT_EQ(read.status, 0) << read.err;
    return read.out.substr(read.out.find('\n') + 1);
  }
  ScratchDir dir;
};

// The record being read when the signal comes is finished with what was
// read of it, even though its line never ends: the writer of the FIFO
// stays silent after half a line.
TEST_F(ImportSignalE2E, BreakSignalsEndARecordThatNeverEnds) {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signalNumber));
    ::unlink((dir.path() / "FEED.TXT").c_str());
    ::unlink((dir.path() / "SALES.db").c_str());
    ASSERT_EQ(mkfifo((dir.path() / "FEED.TXT").c_str(), 0600), 0);
    StartedChild fiximp = start("FEED.TXT");
    const int feed = open((dir.path() / "FEED.TXT").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    const std::string half = record("Smith", "1");
    ASSERT_EQ(write(feed, half.data(), half.size()), static_cast<ssize_t>(half.size()));
    EXPECT_TRUE(eventually([&] {
      int unread = -1;
      return ioctl(feed, FIONREAD, &unread) == 0 && unread == 0 && catchesCtrlC(fiximp.pid());
    }));
    ASSERT_EQ(kill(fiximp.pid(), signalNumber), 0);
    const Outcome run = fiximp.finish();
    close(feed);
    EXPECT_EQ(run.status, 128 + signalNumber) << run.err;
    EXPECT_EQ(run.out, importing("FEED.TXT") + summary(1, 0) + kEnd);
    EXPECT_EQ(rows(), "Smith,1.00\n");
  }
}

// /dev/zero never blocks and never ends a line: the break is seen when the
// reader goes back to the file for more.
TEST_F(ImportSignalE2E, CtrlCEndsAnEndlessSource) {
  StartedChild fiximp = start("/dev/zero");
  EXPECT_TRUE(eventually([&] { return catchesCtrlC(fiximp.pid()); }));
  ASSERT_EQ(kill(fiximp.pid(), SIGINT), 0);
  const Outcome run = fiximp.finish();
  EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
  EXPECT_NE(run.out.find("\nImport Complete\n    1 Records Imported\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - kEnd.size()), kEnd);
}

// The printer command never reads, so fiximp is held inside the record it
// is reporting: a first Ctrl+C can only wait for it, a second one ends the
// program at once.
TEST_F(ImportSignalE2E, SecondCtrlCWhileFinishingEndsAtOnce) {
  dir.write("BAD.TXT", lines(20000, "(1)"));  // reports of ~1 MB, more than a pipe holds
  StartedChild fiximp = start("BAD.TXT", {"-PRINT"}, {"DOS_PRN=|sleep 5"});
  EXPECT_TRUE(eventually([&] { return catchesCtrlC(fiximp.pid()) && heldAsleep(fiximp.pid()); }));
  ASSERT_EQ(kill(fiximp.pid(), SIGINT), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  EXPECT_EQ(waitpid(fiximp.pid(), &status, WNOHANG), 0) << "the first Ctrl+C waits for the record";
  ASSERT_EQ(kill(fiximp.pid(), SIGINT), 0);
  const Outcome run = fiximp.finish();
  EXPECT_EQ(run.status, 128 + SIGINT);
  EXPECT_EQ(run.out.find("Import Complete"), std::string::npos) << run.out;
}

TEST_F(ImportSignalE2E, FileSizeLimitIsAWriteErrorNotADeath) {
  dir.writeSpec("IMPORT.SPC", makeSpec("SALES", "Create", "BIG.TXT", kRecordLength, kFields));
  dir.write("BIG.TXT", lines(20000, "1"));
  const auto smallFileLimit = [] {
    defaultSignals();
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  const Outcome run = dir.startFiximp({"IMPORT.SPC"}, {}, smallFileLimit).finish();
  EXPECT_NE(run.status, 128 + SIGXFSZ);
  EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
}

// Standard output is a pipe whose reader is gone: the output is lost, the
// import is not.
TEST_F(ImportSignalE2E, ClosedOutputPipeIsNoDeath) {
  const auto intoClosedPipe = [] {
    defaultSignals();
    int ends[2];
    if (pipe(ends) != 0) _exit(125);
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
  };
  dir.writeSpec("IMPORT.SPC", makeSpec("SALES", "Create", "SALES.TXT", kRecordLength, kFields));
  dir.write("SALES.TXT", lines(3, "1"));
  const Outcome run = dir.startFiximp({"IMPORT.SPC"}, {}, intoClosedPipe).finish();
  EXPECT_NE(run.status, 128 + SIGPIPE);
  EXPECT_EQ(rows(), "Name,1.00\nName,1.00\nName,1.00\n");
  EXPECT_NE(dir.tabread({"SALES"}, intoClosedPipe).status, 128 + SIGPIPE);
}

}  // namespace
}  // namespace fiximp
