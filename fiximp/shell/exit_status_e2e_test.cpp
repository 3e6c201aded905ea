// The exit statuses of fiximp, one end-to-end case each: the real binary,
// run as a script would run it, and what its status promises checked.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fiximp/shell/testing/testing_e2e.h"
#include "fiximp/spec/spec_file_format.h"

namespace fiximp {
namespace {

using testing::makeSpec;
using testing::Outcome;
using testing::Output;
using testing::ScratchDir;
using testing::StartedChild;

const std::vector<testing::FieldLayout> kFields = {{"Name", "A10", "1", "10"},
                                                   {"Qty", "N", "11", "5"}};

std::string record(const char* name, const char* qty) {
  char text[40];
  std::snprintf(text, sizeof text, "%-10s%5s\r\n", name, qty);
  return text;
}

const std::string kGoodSource = record("Smith", "3") + record("Jones", "12");

ImportSpec specOf(const char* action) {
  return makeSpec("SALES", action, "SALES.TXT", "15", kFields);
}

// IMPORT.SPC and SALES.TXT for a run of `action`.
void writeImport(const ScratchDir& dir, const char* action, const std::string& source) {
  dir.writeSpec("IMPORT.SPC", specOf(action));
  dir.write("SALES.TXT", source);
}

// A table SALES whose header says that every block number is taken: the
// first record appended to it finds no room.
void writeFullTable(const ScratchDir& dir) {
  dir.writeSpec("MAKE.SPC", specOf("Create"));
  dir.write("SALES.TXT", "");
  ASSERT_EQ(dir.fiximp({"MAKE.SPC"}).status, 0);
  claimEveryBlockNumber(dir, "SALES.db");
}

// The table's records as CSV lines, without the line of field names.
std::string rows(const ScratchDir& dir) {
  const Outcome read = dir.tabread({"--csv", "SALES"});
  EXPECT_EQ(read.status, 0) << read.err;
  return read.out.substr(read.out.find('\n') + 1);
}

struct StatusCase {
  const char* name;
  std::function<void(const ScratchDir&)> prepare;
  std::vector<std::string> args;
  std::vector<std::string> env;
  Output output;
  int status;
  const char* out;  // a part of standard output
  const char* err;  // a part of standard error; nullptr: nothing there
  const char* rows; // the table afterwards; nullptr: not looked at
};

TEST(FiximpExitStatus, EachEndHasItsOwnStatus) {
  const std::vector<uint8_t> goodSpec = encodeSpecFile(specOf("Create"));
  std::vector<uint8_t> badCount = goodSpec;
  badCount[8 + 4] = '3';  // CN says 3 for two field specs
  const std::string invalidSpec(badCount.begin(), badCount.end());
  const std::string cutSpec(goodSpec.begin(), goodSpec.end() - 8);
  const auto importOf = [](const char* action, std::string source) {
    return [action, source](const ScratchDir& dir) { writeImport(dir, action, source); };
  };
  const std::vector<std::string> batch{"IMPORT.SPC"};
  const StatusCase cases[] = {
      {"clean import", importOf("Create", kGoodSource), batch, {}, Output::Collected, 0,
       "    2 Records Imported\n    0 Errors Detected\n\nEnd Spec Editor\n", nullptr,
       "Smith,3\nJones,12\n"},
      {"command-line error", nullptr, {"a", "b", "c"}, {}, Output::Collected, 1,
       "Invalid Number of Command Arguments", "fiximp: Invalid Number of Command Arguments\n",
       nullptr},
      {"invalid spec file", [&](const ScratchDir& dir) { dir.write("IMPORT.SPC", invalidSpec); },
       batch, {}, Output::Collected, 1, "File IMPORT.SPC contains invalid data",
       "fiximp: File IMPORT.SPC contains invalid data\n", nullptr},
      {"spec file missing", nullptr, {"NOSUCH.SPC"}, {}, Output::Collected, 1,
       "Cannot Open Spec File NOSUCH.SPC\n", "fiximp: NOSUCH.SPC: No such file or directory\n",
       nullptr},
      {"no full screen", nullptr, {}, {"TERM=dumb"}, Output::Collected, 2, "",
       "fiximp: Cannot start the full screen: ", nullptr},
      {"spec file cut short", [&](const ScratchDir& dir) { dir.write("IMPORT.SPC", cutSpec); },
       batch, {}, Output::Collected, 3, "", "fiximp: Invalid Read: ", nullptr},
      {"spec file a directory",
       [](const ScratchDir& dir) { std::filesystem::create_directory(dir.path() / "IMPORT.SPC"); },
       batch, {}, Output::Collected, 3, "", "fiximp: Cannot Open Input File: Is a directory\n",
       nullptr},
      {"source not found",
       [](const ScratchDir& dir) { dir.writeSpec("IMPORT.SPC", specOf("Create")); }, batch, {},
       Output::Collected, 4, "Cannot find source file SALES.TXT\n",
       "fiximp: Cannot find source file SALES.TXT: No such file or directory\n", nullptr},
      {"table exists on Create",
       [](const ScratchDir& dir) {
         writeImport(dir, "Create", kGoodSource);
         ASSERT_EQ(dir.fiximp({"IMPORT.SPC"}).status, 0);
       },
       batch, {}, Output::Collected, 4, "Table SALES already exists -- cannot create\n",
       "fiximp: Table SALES already exists -- cannot create\n", "Smith,3\nJones,12\n"},
      {"invalid action", importOf("Delete", kGoodSource), batch, {}, Output::Collected, 4,
       "Invalid Import Action: Delete\n", "fiximp: Invalid Import Action: Delete\n", nullptr},
      {"table full",
       [](const ScratchDir& dir) {
         writeFullTable(dir);
         writeImport(dir, "Append", kGoodSource);
       },
       batch, {}, Output::Collected, 5,
       "Fatal Error: Out of Table Range\nExecution Terminated\nPress any key to continue....\n",
       "fiximp: Fatal Error: Out of Table Range\n", ""},
      {"data exceptions", importOf("Create", record("Smith", "x") + record("Jones", "12")), batch,
       {}, Output::Collected, 6,
       "Exception - Record:     1 - Field: Qty\r\nValue: x\r\n", nullptr, "Smith,\nJones,12\n"},
      {"standard output full", importOf("Create", kGoodSource), batch, {}, Output::FullDevice, 7,
       "", "fiximp: could not write to standard output (No space left on device)",
       "Smith,3\nJones,12\n"},
      {"standard output a broken pipe", importOf("Create", kGoodSource), batch, {},
       Output::BrokenPipe, 7, "", "fiximp: could not write to standard output (Broken pipe)",
       "Smith,3\nJones,12\n"},
      {"exceptions, standard output full", importOf("Create", record("Smith", "x")), batch, {},
       Output::FullDevice, 7, "", "(No space left on device)", "Smith,\n"},
      {"not run, standard output full", importOf("Delete", kGoodSource), batch, {},
       Output::FullDevice, 4, "", "(No space left on device)", nullptr},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.prepare) c.prepare(dir);
    const Outcome run = dir.fiximp(c.args, c.env, c.output);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    if (c.err == nullptr) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    // A script reads why a run failed from one line; a file error adds the
    // line that the program ended abnormally.
    if (c.output == Output::Collected && c.status >= 1 && c.status <= 5 && c.status != 2) {
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.status == 3 ? 2 : 1) << run.err;
      EXPECT_EQ(run.err.rfind("fiximp: ", 0), 0u) << run.err;
    }
    if (c.rows != nullptr) {
      EXPECT_EQ(rows(dir), c.rows);
    }
  }
}

// Waits until `done` holds, for at most ten seconds.
bool waitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 10000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// The source is a FIFO the test feeds: a few records, then Ctrl+C while
// fiximp waits for more, then one more line so that its read returns and
// the loop sees the flag. The summary is written and the status says why
// the import stopped.
TEST(FiximpExitStatus, CtrlCAfterTheSummaryIs130) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo((dir.path() / "SALES.TXT").c_str(), 0600), 0);
  dir.writeSpec("IMPORT.SPC", specOf("Create"));
  signal(SIGPIPE, SIG_IGN);
  StartedChild fiximp = dir.startFiximp({"IMPORT.SPC"});
  int feed = -1;
  // A write end opens without blocking only once fiximp holds the read end.
  ASSERT_TRUE(waitUntil([&] {
    feed = open((dir.path() / "SALES.TXT").c_str(), O_WRONLY | O_NONBLOCK);
    return feed >= 0;
  }));
  fcntl(feed, F_SETFL, 0);
  const std::string first = record("One", "1") + record("Two", "2") + record("Three", "3");
  ASSERT_EQ(write(feed, first.data(), first.size()), static_cast<ssize_t>(first.size()));
  // Drained: fiximp has read them, in the loop with its Ctrl+C handler set.
  ASSERT_TRUE(waitUntil([&] {
    int unread = 0;
    return ioctl(feed, FIONREAD, &unread) == 0 && unread == 0;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // and is waiting for more
  // Ctrl+C ends the wait for more at once; the writer stays open.
  ASSERT_EQ(kill(fiximp.pid(), SIGINT), 0);
  const Outcome run = fiximp.finish();
  EXPECT_EQ(run.status, 130) << run.out << run.err;
  EXPECT_FALSE(run.signalled) << "fiximp ended itself, after its summary";
  long imported = -1;
  const size_t at = run.out.find("\nImport Complete\n");
  ASSERT_NE(at, std::string::npos) << run.out;
  ASSERT_EQ(std::sscanf(run.out.c_str() + at, "\nImport Complete\n%ld", &imported), 1);
  EXPECT_EQ(imported, 3) << "every record fed before Ctrl+C";
  EXPECT_EQ(run.out.substr(run.out.size() - 16), "End Spec Editor\n");
  EXPECT_EQ(rows(dir), "One,1\nTwo,2\nThree,3\n");
  close(feed);
}

}  // namespace
}  // namespace fiximp
