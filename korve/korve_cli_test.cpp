// The KORVE program itself: its name in the usage text, a pipe named on the
// command line, standard output on a full device, and --check against a
// report it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::ChildSettings;
using platform::testing::Outcome;
using platform::testing::Output;

// The path of the program under test, supplied by the build as a macro.
const std::string kKorve = KORVE_BINARY;

class KorveProgramTest : public ::testing::Test {
 protected:
  // Runs KORVE in the scratch directory.
  Outcome korve(const std::vector<std::string>& args, ChildSettings settings = {}) {
    // The settings are a copy, so this replaces any directory a test passes in; tests that need
    // another one call runProgram themselves.
    settings.directory = dir_.path();
    return platform::testing::runProgram(kKorve, args, settings);
  }

  platform::testing::ScratchDirectory dir_;
};

TEST_F(KorveProgramTest, UsageShowsTheNameItWasCalledBy) {
  const Outcome run = korve({});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\n\nKORVE  filenames\n"), std::string::npos) << run.out;
  // The directory part of the invocation must not leak into the usage.
  EXPECT_EQ(run.out.find(fs::path(kKorve).parent_path().string()), std::string::npos);
}

// The 300,000 bytes span several blocks, so the pipe has to be read repeatedly and its pieces
// joined without shifting any byte's rotation.
TEST_F(KorveProgramTest, PipeNamedOnTheCommandLineSumsLikeTheFile) {
  std::string bytes(300000, '\0');
  // The i / 251 term shifts the pattern as it goes, so the data does not simply repeat every 256
  // bytes.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  dir_.write("data", bytes);
  const Outcome fromFile = korve({"data"});
  const Outcome fromPipe = platform::testing::runProgram(
      "/bin/sh", {"-c", "cat data | " + kKorve + " /dev/stdin"}, {.directory = dir_.path()});
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  ASSERT_EQ(fromPipe.status, 0) << fromPipe.err;
  // The file lines carry different names, "data" and "/dev/stdin", so only the part from the grand
  // totals on can be compared.
  const auto result = [](const std::string& out) { return out.substr(out.find("Grand")); };
  EXPECT_EQ(result(fromPipe.out), result(fromFile.out));
}

// The bad entry is a warning on standard error; the file is still summed and the status stays 0.
TEST_F(KorveProgramTest, IgnoredDriveMapEntriesAreReported) {
  dir_.write("data", "x");
  const Outcome run = korve({"data"}, {.env = {"DOS_DRIVES=nonsense"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("KORVE: DOS_DRIVES: ignored \"nonsense\""), std::string::npos) << run.err;
}

TEST_F(KorveProgramTest, FullOutputDeviceGivesAMessageAndStatusTwo) {
  dir_.write("data", "some bytes");
  // Only standard output is on the full device, so the message can still be read from standard
  // error.
  const Outcome run = korve({"data", "data"}, {.output = Output::FullDevice});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "KORVE: write error: No space left on device\n");
}

// A report of the three files, saved as a user saves it.
class KorveCheckTest : public KorveProgramTest {
 protected:
  void SetUp() override {
    // 0x5b has five bits set, so eight bytes at all eight rotations sum to 5 * 255 = 1,275. 24,000
    // bytes give 3,000 * 1,275 = 3,825,000, of which the report shows the last four digits, 5000.
    dir_.write("TANGRIM.EXE", std::string(24000, '\x5b'));
    dir_.write("NOTELY", "late news");
    dir_.write("EXAMPLES/README.TXT", "read me");
    // The third name is given in DOS form, so the list holds a backslash path that the check must
    // resolve to the same file.
    const Outcome listed = korve({"TANGRIM.EXE", "NOTELY", "EXAMPLES\\README.TXT"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    dir_.write("LIST", listed.out);
  }
};

TEST_F(KorveCheckTest, FilesAsListedGiveNoLineAndStatusZero) {
  const Outcome run = korve({"--check", "LIST"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST_F(KorveCheckTest, EachFileThatDiffersOrIsMissingHasItsLine) {
  // 17,606 bytes are 2,200 groups of eight, 2,805,000, and six more bytes at rotations 0 to 5: 91
  // + 182 + 109 + 218 + 181 + 107 = 888. The sum 2,805,888 shows as 5888.
  dir_.write("TANGRIM.EXE", std::string(17606, '\x5b'));
  fs::remove(dir_.path() / "NOTELY");
  const Outcome run = korve({"--check", "LIST"});
  EXPECT_EQ(run.status, 1);
  // The lines follow the order of the list, and the unchanged README.TXT has none.
  EXPECT_EQ(run.out,
            "TANGRIM.EXE: differs: cyclic sum 5888, length 17606 (listed: cyclic sum 5000, length 24000)\n"
            "NOTELY: missing\n");
}

TEST_F(KorveCheckTest, AListThatCannotBeReadGivesStatusTwo) {
  dir_.write("NOTES", "not a report\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The cases cover a missing list, a file that is no report, a directory, and too few or too many
  // arguments; all share status 2 and leave standard output empty.
  const std::vector<Case> cases = {
      {{"--check", "NOSUCH"}, "KORVE: NOSUCH: No such file or directory\n"},
      {{"--check", "NOTES"}, "KORVE: NOTES: line 1 is not a line of a checksum report\n"},
      {{"--check", "EXAMPLES"}, "KORVE: EXAMPLES: Is a directory\n"},
      {{"--check"}, "usage: KORVE --check LIST\n"},
      {{"--check", "LIST", "MORE"}, "usage: KORVE --check LIST\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = korve(c.args);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

// A list from a disk is outside input: a name that leads out of the working
// directory is never opened, and no name steers the terminal.
TEST_F(KorveCheckTest, NamesThatLeadElsewhereAreNotOpened) {
  std::string added;
  // The last name holds an escape and a bell character, which must come out as '?' in the report.
  for (const char* name : {"/etc/hostname", "..\\LIST", "C:\\X", "A\x1b]0;title\x07"}) {
    added += '\n';
    added += name;
    added += "                 0000\t\t\t0";
  }
  const std::string list = dir_.read("LIST");
  // The new lines go in before the totals, where file lines belong, so the list still parses as a
  // report and the names themselves are what gets rejected.
  const size_t totals = list.find("\n\nGrand");
  dir_.write("LIST", list.substr(0, totals) + added + list.substr(totals));
  const Outcome run = korve({"--check", "LIST"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "/etc/hostname: not a file name below this directory\n"
            "..\\LIST: not a file name below this directory\n"
            "C:\\X: not a file name below this directory\n"
            "A?]0;title?: not a file name below this directory\n");
}

// A name with a '/' is a path of this system, so "../" is the parent
// directory, never the working directory's file of that name.
TEST_F(KorveCheckTest, PathsFromTheWorkingDirectoryLeadUpToo) {
  // Decoys: if "../" were dropped, the sum would show the 15 bytes of this file instead of 24000,
  // and the check would stop with status 2 on a list that is no report.
  dir_.write("work/TANGRIM.EXE", "another program");
  dir_.write("work/LIST", "not a report\n");
  const Outcome summed = platform::testing::runProgram(kKorve, {"../TANGRIM.EXE"}, {.directory = dir_.path() / "work"});
  EXPECT_EQ(summed.status, 0) << summed.err;
  EXPECT_NE(summed.out.find("../TANGRIM.EXE                  5000\t\t\t24000"), std::string::npos) << summed.out;
  // The list is found in the parent directory, but the names in it are resolved against the
  // working directory, EXAMPLES, where none of the three exists.
  const Outcome checked =
      platform::testing::runProgram(kKorve, {"--check", "../LIST"}, {.directory = dir_.path() / "EXAMPLES"});
  EXPECT_EQ(checked.status, 1) << checked.err;
  EXPECT_EQ(checked.out, "TANGRIM.EXE: missing\nNOTELY: missing\nEXAMPLES\\README.TXT: missing\n");
}

TEST_F(KorveCheckTest, AFileNamedCheckIsStillSummedAsDotSlash) {
  // The bare name would select the check, so the "./" prefix is what makes this a file to sum.
  dir_.write("--check", "x");
  const Outcome run = korve({"./--check"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("./--check"), std::string::npos) << run.out;
}

}  // namespace
