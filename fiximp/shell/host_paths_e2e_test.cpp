// Runs the real fiximp on names that hold a '/': paths of this system,
// taken as they are, relative to the working directory or absolute, of any
// length where the command line gives them; and the names a script gives
// for one run (--source, --table).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fiximp/shell/testing/testing_e2e.h"

namespace fiximp {
namespace {

namespace fs = std::filesystem;
using testing::FieldLayout;
using testing::makeSpec;
using testing::Outcome;
using testing::ScratchDir;

const std::vector<FieldLayout> kFields = {{"Name", "A10", "1", "10"}, {"Qty", "N", "11", "5"}};
const std::string kSource = "Smith         3\r\nJones        12\r\n";
const std::string kRows = "Smith,3\nJones,12\n";
const std::string kEnd = "End Spec Editor\n";

std::string report(const std::string& source, const std::string& table, long records) {
  return "Importing Source File " + source + " to Table " + table + "\nAction = Create\n" +
         "\nImport Complete\n    " + std::to_string(records) +
         " Records Imported\n    0 Errors Detected\n\n" + kEnd;
}

// dir/work is the working directory; the files lie beside it.
class HostPathsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "work");
    fs::create_directories(dir.path() / "out");
    dir.write("data/sales_2025.txt", kSource);
  }
  Outcome fiximp(const std::vector<std::string>& args) const {
    return platform::testing::runProgram(FIXIMP_BINARY, args, {.directory = dir.path() / "work"});
  }
  Outcome shell(const std::string& line) const {
    return platform::testing::runProgram("/bin/sh", {"-c", line},
                                         {.directory = dir.path() / "work"});
  }
  // The table's rows as CSV, without the line of field names.
  std::string rows(const std::string& tableFile) const {
    const fs::path table = (dir.path() / tableFile).replace_extension();
    const Outcome read = dir.tabread({"--csv", table.string()});
    EXPECT_EQ(read.status, 0) << read.err;
    return read.out.substr(read.out.find('\n') + 1);
  }
  ScratchDir dir;
};

TEST_F(HostPathsE2E, ASpecNamesItsSourceAndTableByRelativePaths) {
  dir.writeSpec("work/IMPORT.SPC",
                makeSpec("../out/sales_2025", "Create", "../data/sales_2025.txt", "15", kFields));
  const Outcome run = fiximp({"IMPORT.SPC"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, report("../data/sales_2025.txt", "../out/sales_2025", 2));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(rows("out/sales_2025.db"), kRows);
  // A host path without a file there is said as a DOS name is, with the reason.
  dir.writeSpec("work/MISSING.SPC", makeSpec("T", "Create", "../data/none.txt", "15", kFields));
  const Outcome missing = fiximp({"MISSING.SPC"});
  EXPECT_EQ(missing.status, 4);
  EXPECT_EQ(missing.out.rfind("Cannot find source file ../data/none.txt\n", 0), 0u) << missing.out;
  EXPECT_EQ(missing.err,
            "fiximp: Cannot find source file ../data/none.txt: No such file or directory\n");
}

// A spec file may hold any byte in its names; a host path is used only
// without control characters, and nothing is touched before that is known.
TEST_F(HostPathsE2E, AHostPathWithAControlCharacterIsRefused) {
  dir.writeSpec("work/IMPORT.SPC",
                makeSpec("../out/t", "Create", "../data/sales\x1b[2J.txt", "15", kFields));
  const Outcome source = fiximp({"IMPORT.SPC"});
  EXPECT_EQ(source.status, 4);
  EXPECT_EQ(source.out, "Invalid Source File Name\nPress any key to continue....\n" + kEnd);
  EXPECT_EQ(source.err, "fiximp: Invalid Source File Name\n");
  dir.writeSpec("work/IMPORT.SPC",
                makeSpec("../out/t\x07", "Create", "../data/sales_2025.txt", "15", kFields));
  const Outcome table = fiximp({"IMPORT.SPC"});
  EXPECT_EQ(table.status, 4);
  EXPECT_EQ(table.err, "fiximp: Invalid Table Name\n");
  EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
}

TEST_F(HostPathsE2E, ASpecFileNamedByAPathOf60Characters) {
  const std::string specPath = "../specs/quarterly/sales_by_region/imports_sales_2025_q1.spc";
  ASSERT_EQ(specPath.size(), 60u);
  fs::create_directories(dir.path() / "specs/quarterly/sales_by_region");
  dir.writeSpec(specPath.substr(3),
                makeSpec("../out/q1", "Create", "../data/sales_2025.txt", "15", kFields));
  const Outcome run = fiximp({specPath});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, report("../data/sales_2025.txt", "../out/q1", 2));
  EXPECT_EQ(rows("out/q1.db"), kRows);
}

// A script imports another day's file into another table with the same
// spec file, which stays as it was; the source may come down a pipe.
TEST_F(HostPathsE2E, SourceFromAPipeIntoATableNamedOnTheCommandLine) {
  dir.writeSpec("work/IMPORT.SPC", makeSpec("SALES", "Create", "SALES.TXT", "15", kFields));
  const std::string specBytes = dir.read("work/IMPORT.SPC");
  const std::string table = "../out/archive_of_the_regional_sales_2025/by_quarter/q1_sales";
  fs::create_directories(dir.path() / "out/archive_of_the_regional_sales_2025/by_quarter");
  const std::string fiximpCommand = std::string("'") + FIXIMP_BINARY + "'";
  const Outcome run = shell("cat ../data/sales_2025.txt | " + fiximpCommand +
                            " --source - --table " + table + " IMPORT.SPC");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, report("-", table, 2));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(rows("out/archive_of_the_regional_sales_2025/by_quarter/q1_sales.db"), kRows);
  EXPECT_EQ(dir.read("work/IMPORT.SPC"), specBytes) << "the spec file is not changed";
  EXPECT_FALSE(fs::exists(dir.path() / "work/SALES.db"));

  // With standard input as the source, a refusal waits for no key.
  const Outcome again = shell("printf 'Late  1\\r\\n' | " + fiximpCommand +
                              " --source=- --table=" + table + " IMPORT.SPC");
  EXPECT_EQ(again.status, 4);
  EXPECT_EQ(again.out, "Table " + table + " already exists -- cannot create\n" + kEnd);
  EXPECT_EQ(again.err, "fiximp: Table " + table + " already exists -- cannot create\n");

  // The dry run of the same, with a file as the source.
  const Outcome check = fiximp({"--check", "--source", "../data/sales_2025.txt", "--table",
                                "../out/new_table", "IMPORT.SPC"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, report("../data/sales_2025.txt", "../out/new_table", 2));
  EXPECT_EQ(check.err, "fiximp: dry run: nothing was written\n");
  EXPECT_FALSE(fs::exists(dir.path() / "out/new_table.db"));
}

}  // namespace
}  // namespace fiximp
