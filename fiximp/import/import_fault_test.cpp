// Runs runImport in forked children with one file call made to fail, and
// checks that the program ends with a clear message and that the table
// still opens and holds every record it held before.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fiximp/import/import_driver.h"
#include "fiximp/import/run_flags.h"
#include "fiximp/import/testing_e2e.h"
#include "fiximp/spec/import_spec.h"
#include "platform/dos_path.h"
#include "platform/file_seam.h"
#include "platform/testing/faulty_file_seam.h"

namespace fiximp {
namespace {

using platform::testing::FaultyFileSeam;
using testing::Outcome;
using testing::ScratchDir;

constexpr int kFaultNeverFired = 42;

// Runs the import of `spec` in a child whose file layer fails call number
// `failOn` of the given kind. The child's output goes to files of `dir`.
Outcome importWithFault(const ScratchDir& dir, const ImportSpec& spec, FaultyFileSeam::Call call,
                        int failOn, int error) {
  const std::string out = (dir.path() / "child.out").string();
  const std::string err = (dir.path() / "child.err").string();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    if (chdir(dir.path().c_str()) != 0) _exit(125);
    unsetenv("DOS_DRIVES");
    platform::initDrives();
    FaultyFileSeam faulty(call, failOn, error);
    platform::ScopedFileSeam seam(faulty);
    importSpec = spec;
    batchMode = true;
    runImport();
    std::fflush(nullptr);
    _exit(faulty.fired() ? 0 : kFaultNeverFired);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome outcome;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.out = dir.read("child.out");
  outcome.err = dir.read("child.err");
  return outcome;
}

std::string sourceOf(int records, const char* tag) {
  std::string source;
  for (int i = 0; i < records; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%-12s%8d\r\n", tag, i);
    source += text;
  }
  return source;
}

const std::vector<testing::FieldLayout> kLayout = {{"Tag", "A12", "1", "12"},
                                                   {"Number", "N", "13", "8"}};

// Each write of an append import fails in turn, with a full disk and with an
// I/O error: the run stops with the table's file error, and the table read
// back starts with every record it held before the import.
TEST(ImportFaults, EveryFailedWriteOfAnAppendKeepsTheTable) {
  ScratchDir dir;
  dir.write("OLD.TXT", sourceOf(300, "old"));
  dir.writeSpec("MAKE.SPC", testing::makeSpec("SALES", "Create", "OLD.TXT", "20", kLayout));
  ASSERT_EQ(dir.fiximp({"MAKE.SPC"}).status, 0);
  const std::string table = dir.read("SALES.db");
  const Outcome before = dir.tabread({"--csv", "SALES"});
  ASSERT_EQ(before.status, 0);
  dir.write("NEW.TXT", sourceOf(8000, "new"));  // several 64 KB runs of blocks
  const ImportSpec append = testing::makeSpec("SALES", "Append", "NEW.TXT", "20", kLayout);
  for (const int error : {ENOSPC, EIO}) {
    int failOn = 1;
    for (;; ++failOn) {
      SCOPED_TRACE(std::string(std::strerror(error)) + ", write " + std::to_string(failOn));
      dir.write("SALES.db", table);
      const Outcome run = importWithFault(dir, append, FaultyFileSeam::Call::Write, failOn, error);
      if (run.status == kFaultNeverFired) break;
      EXPECT_EQ(run.status, 3) << run.out << run.err;
      EXPECT_EQ(run.err, std::string("Table Write Error: ") + std::strerror(error) +
                             "\nAbnormal program termination\n");
      EXPECT_EQ(run.out.find("Import Complete"), std::string::npos) << "no summary claims the records";
      const Outcome after = dir.tabread({"--csv", "SALES"});
      EXPECT_EQ(after.status, 0) << after.err;
      EXPECT_EQ(after.out.substr(0, before.out.size()), before.out);
      ASSERT_LT(failOn, 500) << "the import should run out of writes to fail";
    }
    EXPECT_GE(failOn - 1, 3) << "an append of 8,000 records writes several times";
    RecordProperty(error == ENOSPC ? "writes_failed_enospc" : "writes_failed_eio", failOn - 1);
  }
}

TEST(ImportFaults, TableThatVanishesBetweenTheTestAndTheOpen) {
  ScratchDir dir;
  dir.write("OLD.TXT", sourceOf(3, "old"));
  dir.writeSpec("MAKE.SPC", testing::makeSpec("SALES", "Create", "OLD.TXT", "20", kLayout));
  ASSERT_EQ(dir.fiximp({"MAKE.SPC"}).status, 0);
  // Opens: the source, the table in the existence test, the table again.
  const Outcome run = importWithFault(
      dir, testing::makeSpec("SALES", "Append", "OLD.TXT", "20", kLayout),
      FaultyFileSeam::Call::Open, 3, EACCES);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Cannot open table SALES\nPress any key to continue....\n");
}

}  // namespace
}  // namespace fiximp
