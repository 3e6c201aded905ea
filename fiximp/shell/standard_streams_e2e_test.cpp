// The real programs started with standard streams closed, or with a drive
// map they cannot use in full: no output lands in a table, and a file on a
// drive whose directory is missing is explained.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fiximp/shell/testing/testing_e2e.h"

namespace fiximp {
namespace {

using testing::FieldLayout;
using testing::makeSpec;
using testing::Outcome;
using testing::ScratchDir;

const std::vector<FieldLayout> kFields = {{"Name", "A10", "1", "10"}, {"Amount", "$", "11", "9"}};

void closeOutput() { close(STDOUT_FILENO); }
void closeInputAndOutput() {
  close(STDIN_FILENO);
  close(STDOUT_FILENO);
}

// Output is buffered: only more of it than a buffer holds is written while
// the table is open.
std::string lines(const char* line, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += line;
  return bytes;
}

// A table SALES, made by fiximp, whose listing fills several buffers.
void makeTable(const ScratchDir& dir) {
  dir.writeSpec("MAKE.SPC", makeSpec("SALES", "Create", "FIRST.TXT", "19", kFields));
  dir.write("FIRST.TXT", lines("First             1\r\n", 1000));
  ASSERT_EQ(dir.fiximp({"MAKE.SPC"}).status, 0);
}

TEST(StandardStreamsE2E, TableReaderWithoutStandardOutputLeavesTheTable) {
  ScratchDir dir;
  makeTable(dir);
  const std::string before = dir.read("SALES.db");
  const Outcome run = dir.tabread({"SALES"}, closeOutput);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.read("SALES.db"), before);
}

// The exception report of an Append goes to standard output, which is
// closed: the table comes out byte for byte as it does with the streams open.
TEST(StandardStreamsE2E, AppendWithoutStandardStreamsWritesOnlyTheTable) {
  ScratchDir closed, open;
  makeTable(closed);
  open.write("SALES.db", closed.read("SALES.db"));
  for (const ScratchDir* dir : {&closed, &open}) {
    dir->writeSpec("MORE.SPC", makeSpec("SALES", "Append", "MORE.TXT", "19", kFields));
    dir->write("MORE.TXT", lines("Second      (12.00)\r\nThird             3\r\n", 500));
  }
  const Outcome withStreams = open.fiximp({"MORE.SPC"});
  ASSERT_NE(withStreams.out.find("Exception - Record:     1 - Field: Amount"), std::string::npos)
      << withStreams.out;
  const Outcome without = closed.startFiximp({"MORE.SPC"}, {}, closeInputAndOutput).finish();
  EXPECT_EQ(withStreams.status, 6);
  EXPECT_EQ(without.status, 7) << without.err;  // the report went nowhere
  EXPECT_NE(without.err.find("standard output (it was closed)"), std::string::npos) << without.err;
  EXPECT_EQ(closed.read("SALES.db"), open.read("SALES.db"));
}

TEST(StandardStreamsE2E, DriveMapProblemsAreNamedOnStandardError) {
  ScratchDir dir;
  const std::string here = "C=" + dir.path().string();
  dir.writeSpec("IMPORT.SPC", makeSpec("SALES", "Create", "D:\\SALES.TXT", "19", kFields));
  const std::string map = "bad," + here + ",D=" + (dir.path() / "GONE").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* out;
    std::string why;  // the line of standard error that says why the run failed
  } cases[] = {
      {"source on the drive", {"IMPORT.SPC"},
       "Cannot find source file D:\\SALES.TXT\nPress any key to continue....\n",
       "Cannot find source file D:\\SALES.TXT: No such file or directory"},
      {"spec file on the drive", {"D:\\IMPORT.SPC"}, "Cannot Open Spec File D:\\IMPORT.SPC\n",
       "D:\\IMPORT.SPC: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = dir.fiximp(c.args, {"DOS_DRIVES=" + map});
    EXPECT_EQ(run.out.substr(0, run.out.find('\n', std::string(c.out).size() - 1) + 1), c.out);
    EXPECT_EQ(run.err, "fiximp: DOS_DRIVES: ignored \"bad\" (each entry is LETTER=DIRECTORY or "
                       "LETTER=IMAGE|IMAGE...)\n"
                       "fiximp: " + c.why + " (drive D: is mapped to " +
                           (dir.path() / "GONE").string() + ", which is missing)\n");
  }
}

}  // namespace
}  // namespace fiximp
