// Runs the real fiximp binary on command lines and checks what it writes
// and how it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "fiximp/spec/spec_file_format.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"

namespace {

using platform::testing::Outcome;

// The smallest useful specification: a single field of 20 characters in a record of 40. The
// fixture does not create SALES.TXT, which lets a valid spec file get as far as the import without
// running it.
fiximp::ImportSpec exampleSpec() {
  fiximp::ImportSpec spec;
  spec.tableName.assign("SALES");
  spec.action.assign("create");
  spec.sourceFileName.assign("SALES.TXT");
  spec.recordLength.assign("40");
  fiximp::FieldSpec& field = spec.fieldSpecs.emplace_back();
  field.fieldName.assign("Customer");
  field.fieldType.assign("A20");
  field.startPosition.assign("1");
  field.fieldLength.assign("20");
  return spec;
}

// The two names lie on either side of the limit for DOS names: 28 + 4 = 32 characters are
// accepted, 29 + 4 = 33 are refused.
const std::string kName32 = std::string(28, 'n') + ".spc";
const std::string kName33 = std::string(29, 'n') + ".spc";

// A working directory (drive C:) with spec files of every kind.
class FiximpCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> good = fiximp::encodeSpecFile(exampleSpec());
    std::vector<uint8_t> bad = good;
    // The length is unchanged, so the file can be read to its end and is rejected for its
    // contents, not for a failed read.
    bad[8 + 4] = '2';  // CN says 2 for one field spec
    put("sales.spc", good);
    put("bad.spc", bad);
    put("-dash.spc", bad);
    // The contents are chosen to tell the outcomes apart. The 32-character name holds bad data, so
    // reaching the data error proves that the name was accepted; the 33-character one holds good
    // data, so its refusal can come from the name alone.
    put(kName32, bad);
    put(kName33, good);
    // Without its last 8 bytes the file ends before the data it announces, which makes the read
    // itself fail.
    put("cut.spc", std::vector<uint8_t>(good.begin(), good.end() - 8));
    // A directory with the name of a spec file exists but cannot be read as one.
    std::filesystem::create_directories(dir_.path() / "work" / "dir.spc");
  }

  void put(const std::string& name, const std::vector<uint8_t>& bytes) {
    dir_.write("work/" + name, std::string(bytes.begin(), bytes.end()));
  }

  // Runs fiximp in the work directory; `env` holds NAME=VALUE additions.
  Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    // The printer is directed to a file beside the work directory, so printouts stay in the
    // scratch area and can be read back.
    std::vector<std::string> environment{"DOS_PRN=" + (dir_.path() / "PRN.TXT").string()};
    environment.insert(environment.end(), env.begin(), env.end());
    return platform::testing::runProgram(FIXIMP_BINARY, args,
                                         {.directory = dir_.path() / "work", .env = environment});
  }

  // Each command line, run: its standard output, status and standard error.
  struct CommandCase {
    std::vector<std::string> args;
    std::string out;
    int status;
    std::string err;
  };
  void expectRuns(std::span<const CommandCase> cases) {
    for (const CommandCase& c : cases) {
      // The arguments are joined into one label, since a failed comparison in this loop would not
      // otherwise say which command line it belongs to.
      std::string label;
      for (const std::string& arg : c.args) label += " " + arg;
      const Outcome outcome = run(c.args);
      EXPECT_EQ(outcome.out, c.out) << label;
      EXPECT_EQ(outcome.status, c.status) << label;
      EXPECT_EQ(outcome.err, c.err) << label;
    }
  }

  platform::testing::ScratchDirectory dir_;
};

// What standard output holds when the command line is refused. The blank line comes from the line
// break that runMode writes before "Abnormal Termination"; the closing line follows from
// runFiximp.
std::string rejected(const std::string& message) {
  return message + "\n\nAbnormal Termination\nEnd Spec Editor\n";
}

// Each message of a DOS-named spec file on standard output as it always
// was, and the same reason once more on standard error, "fiximp: " first.
TEST_F(FiximpCommandLine, MessagesAndStatuses) {
  // No "Abnormal Termination" here: the command line was accepted, and it was the batch run that
  // turned the file down.
  const std::string invalid = "File bad.spc contains invalid data\nEnd Spec Editor\n";
  const std::string invalidErr = "fiximp: File bad.spc contains invalid data\n";
  const std::string printed = "Printout written to " + (dir_.path() / "PRN.TXT").string() +
                              "\nEnd Spec Editor\n";
  // The accepted command lines name a file with bad data, so they end with status 1 before any
  // import starts. The cases also fix the order of the checks: the number of arguments comes
  // first, and a missing spec file is reported before a bad print option. Refused options are
  // shown in capitals, while file names keep the spelling they were given, even where BAD.SPC
  // finds bad.spc.
  const CommandCase cases[] = {
      {{"a", "b", "c"}, rejected("Invalid Number of Command Arguments"), 1,
       "fiximp: Invalid Number of Command Arguments\n"},
      {{"bad.spc", "-PRINT", "-x"}, rejected("Invalid Number of Command Arguments"), 1,
       "fiximp: Invalid Number of Command Arguments\n"},
      {{kName33}, rejected("Spec File Name > 32 Characters"), 1,
       "fiximp: Spec File Name > 32 Characters\n"},
      {{kName33, "-PRINT"}, rejected("Spec File Name > 32 Characters"), 1,
       "fiximp: Spec File Name > 32 Characters\n"},
      {{kName32}, "File " + kName32 + " contains invalid data\nEnd Spec Editor\n", 1,
       "fiximp: File " + kName32 + " contains invalid data\n"},
      {{"nothere.spc"}, rejected("Cannot Open Spec File nothere.spc"), 1,
       "fiximp: nothere.spc: No such file or directory\n"},
      {{"nothere.spc", "-bad"}, rejected("Cannot Open Spec File nothere.spc"), 1,
       "fiximp: nothere.spc: No such file or directory\n"},
      {{"-help"}, printed, 0, ""},
      {{"-Help"}, printed, 0, ""},
      {{"-HELP"}, printed, 0, ""},
      {{"-helpx"}, rejected("Invalid File Name -HELPX"), 1, "fiximp: Invalid File Name -HELPX\n"},
      {{"-PRINT"}, rejected("Invalid File Name -PRINT"), 1, "fiximp: Invalid File Name -PRINT\n"},
      {{"-x"}, rejected("Invalid File Name -X"), 1, "fiximp: Invalid File Name -X\n"},
      {{"-"}, rejected("Invalid File Name -"), 1, "fiximp: Invalid File Name -\n"},
      {{"bad.spc", "-x"}, rejected("Invalid Print Option -X"), 1, "fiximp: Invalid Print Option -X\n"},
      {{"bad.spc", "-printer"}, rejected("Invalid Print Option -PRINTER"), 1,
       "fiximp: Invalid Print Option -PRINTER\n"},
      {{"bad.spc"}, invalid, 1, invalidErr},
      {{"bad.spc", "-print"}, invalid, 1, invalidErr},
      {{"bad.spc", "-PrInT"}, invalid, 1, invalidErr},
      {{"BAD.SPC"}, "File BAD.SPC contains invalid data\nEnd Spec Editor\n", 1,
       "fiximp: File BAD.SPC contains invalid data\n"},
      {{"-dash.spc", "-PRINT"}, "File -dash.spc contains invalid data\nEnd Spec Editor\n", 1,
       "fiximp: File -dash.spc contains invalid data\n"},
  };
  expectRuns(cases);
}

// The options before the spec file, "--" to end them, and the host paths
// a spec file may be named by.
TEST_F(FiximpCommandLine, OptionsAndHostPaths) {
  const std::string invalid = "File bad.spc contains invalid data\nEnd Spec Editor\n";
  const std::string invalidErr = "fiximp: File bad.spc contains invalid data\n";
  // Going through this directory twice gives 3 + 40 + 4 + 40 + 18 = 105 characters, far over the
  // 32 allowed for a DOS name. The case shows that a name with a slash is exempt from that limit.
  const std::string longDirectory(40, 'd');  // beside the working directory
  std::filesystem::create_directories(dir_.path() / longDirectory);
  // A copy of the bad file, so that the run ends at the data error once the long path has been
  // opened.
  dir_.write(longDirectory + "/bad_spec_file.spc", dir_.read("work/bad.spc"));
  const std::string longPath =
      "../" + longDirectory + "/../" + longDirectory + "/bad_spec_file.spc";  // 105 characters
  // After "--" even -HELP is taken as a spec file name. The option values are checked before the
  // spec file is read: a bad table or source name is reported although bad.spc would fail too. A
  // slash lifts the DOS rules for a source name but does not let a control character through. A
  // lone --check leaves no spec file, which counts as a wrong number of arguments.
  const CommandCase cases[] = {
      {{longPath}, "File " + longPath + " contains invalid data\nEnd Spec Editor\n", 1,
       "fiximp: File " + longPath + " contains invalid data\n"},
      {{"../work/nothere.spc"}, rejected("Cannot Open Spec File ../work/nothere.spc"), 1,
       "fiximp: ../work/nothere.spc: No such file or directory\n"},
      {{"--", "-dash.spc"}, "File -dash.spc contains invalid data\nEnd Spec Editor\n", 1,
       "fiximp: File -dash.spc contains invalid data\n"},
      {{"--", "-HELP"}, rejected("Cannot Open Spec File -HELP"), 1,
       "fiximp: -HELP: No such file or directory\n"},
      {{"--source", "x.txt", "--table=t", "bad.spc"}, invalid, 1, invalidErr},
      {{"--source"}, rejected("Missing Name after --source"), 1,
       "fiximp: Missing Name after --source\n"},
      {{"--table", "SALES.TXT", "bad.spc"}, rejected("Invalid Table Name"), 1,
       "fiximp: Invalid Table Name\n"},
      {{"--source=IN+OUT.TXT", "bad.spc"}, rejected("Invalid Source File Name"), 1,
       "fiximp: Invalid Source File Name\n"},
      {{"--source", "data/a\x1b[2Jb", "bad.spc"}, rejected("Invalid Source File Name"), 1,
       "fiximp: Invalid Source File Name\n"},
      {{"--check"}, rejected("Invalid Number of Command Arguments"), 1,
       "fiximp: Invalid Number of Command Arguments\n"},
  };
  expectRuns(cases);
}

// Only the exact single arguments are front doors: "-HELP" stays the help
// printout and anything else keeps the meaning of the command line.
TEST_F(FiximpCommandLine, HelpAndVersion) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Just the start of the usage is compared, so its wording can change without touching this test.
  EXPECT_EQ(help.out.rfind("usage: fiximp ", 0), 0u) << help.out;
  // The help text is answered before any mode is run, so the closing line of a normal run must be
  // absent.
  EXPECT_EQ(help.out.find("End Spec Editor"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("fiximp (Tangrim utilities) ", 0), 0u) << version.out;
  // The first line break has to be the last character, which rules out a second line as well as a
  // missing line end.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << "one line";
  // Near misses fall through to the ordinary command line. Capitals make --HELP a refused file
  // name, and a second argument makes --version the name of a spec file that does not exist.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } others[] = {
      {{"--HELP"}, rejected("Invalid File Name --HELP")},
      {{"--version", "-PRINT"}, rejected("Cannot Open Spec File --version")},
  };
  for (const auto& c : others) {
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.out, c.out) << c.args[0];
    EXPECT_EQ(outcome.status, 1) << c.args[0];
  }
}

// A file error ends the process inside the reading of the spec file. Control does not return to
// runBatch or runFiximp, so neither the invalid data message nor the closing line is written, and
// the status is 3 instead of 1.
TEST_F(FiximpCommandLine, SpecFileErrorsAreFatalStops) {
  const struct {
    const char* name;
    const char* err;
  } cases[] = {
      {"cut.spc", "fiximp: Invalid Read: No data available\nAbnormal program termination\n"},
      {"dir.spc", "fiximp: Cannot Open Input File: Is a directory\nAbnormal program termination\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run({c.name, "-PRINT"});
    EXPECT_EQ(outcome.out, "") << c.name;  // no "End Spec Editor" after a fatal stop
    EXPECT_EQ(outcome.err, c.err) << c.name;
    EXPECT_EQ(outcome.status, 3) << c.name;
  }
}

TEST_F(FiximpCommandLine, ValidSpecFileReachesTheImport) {
  const Outcome outcome = run({"sales.spc"});
  // Status 4 separates this from a rejected spec file, which gives 1: the file was read and
  // accepted, and the import then stopped because its source is missing.
  EXPECT_EQ(outcome.status, 4) << "the import did not run";
  EXPECT_NE(outcome.out.find("Cannot find source file SALES.TXT\n"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find("contains invalid data"), std::string::npos) << outcome.out;
  const std::string last = "End Spec Editor\n";
  // Has to stop the test on failure, because the subtraction below would wrap around for output
  // shorter than the closing line.
  ASSERT_GE(outcome.out.size(), last.size());
  EXPECT_EQ(outcome.out.substr(outcome.out.size() - last.size()), last);
}

// `printed` with the date and time of every page header replaced by `stamp`.
std::string withStamp(std::string printed, const std::string& stamp) {
  const std::string header = "Spec File: Help Screens     ";
  // The search resumes one character after the header just handled, so the loop moves on even
  // though the header text itself stays in place.
  for (size_t at = printed.find(header); at != std::string::npos; at = printed.find(header, at + 1)) {
    const size_t open = at + header.size(), close = printed.find('>', open);
    // A header without a complete stamp ends the replacing. The rest stays as printed, and the
    // comparison with the fixture then shows the difference.
    if (printed[open] != '<' || close == std::string::npos) break;
    // The span includes both angle brackets, and the stamps may differ in length: one of 21
    // characters can give way to one of 19.
    printed.replace(open, close + 1 - open, stamp);
  }
  return printed;
}

// The help printout as the fixture has it, the clock's date and time aside.
TEST_F(FiximpCommandLine, HelpPrintoutGoesToThePrinter) {
  const Outcome outcome = run({"-help"});
  EXPECT_EQ(outcome.status, 0);
  // Opened in binary mode so that line ends and form feeds reach the comparison unchanged. A
  // fixture that cannot be opened reads as empty and fails the comparison below.
  std::ifstream in(std::string(TANGRIM_SOURCE_DIR) + "/fiximp/shell/testdata/help_printout.txt", std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string printed = dir_.read("PRN.TXT");
  // The stamp given here has to be the one written in the fixture; the real clock's value is
  // replaced by it on each page.
  EXPECT_EQ(withStamp(printed, "<3/05/90 @ 1:00 PM>"), expected);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 3) << "two page breaks and the closing form feed";
}

TEST_F(FiximpCommandLine, InteractiveModeNeedsATerminal) {
  // No arguments select the full-screen mode, and this terminal type cannot support it. The run
  // stops while the screen is being started, so standard output stays empty, without even the
  // closing line.
  const Outcome outcome = run({}, {"TERM=dumb"});
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err.rfind("fiximp: Cannot start the full screen: ", 0), 0u) << outcome.err;
  EXPECT_EQ(outcome.status, 2);
}

}  // namespace
