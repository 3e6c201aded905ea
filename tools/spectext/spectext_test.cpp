// Runs the real spectext: round trips over the spec files of the fuzz
// corpus and the example, refusals, and what an existing spec file keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fiximp/spec/spec_checks.h"
#include "fiximp/spec/spec_file_format.h"
#include "platform/files/file_seam.h"
#include "platform/testing/dying_file_seam.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"
#include "tools/spectext/spectext.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::Outcome;

// Exercises spectext from the outside, mostly by running the built binary in a scratch directory
// and comparing exit status, messages and file bytes. Expected spec files come from the example or
// from decoding and encoding with the fiximp functions, so the tool's output is held against the
// editor's format and not against itself alone. The test of interrupted writes instead calls
// runSpectext in a child process, where a file seam can be installed. Tests share the constants
// and the fixture's helpers, but no files.
const fs::path kSourceDir = TANGRIM_SOURCE_DIR;
// Must stay below kSourceDir: both are initialised at run time, in the order they are defined.
const fs::path kExampleSpec = kSourceDir / "examples/sales/SALES.SPC";

// GoogleTest builds a new fixture for each test, so each one starts with its own scratch
// directory. The program runs inside it, which is why plain names such as SALES.SPC resolve there.
class SpectextTest : public ::testing::Test {
 protected:
  Outcome spectext(const std::vector<std::string>& args) {
    return platform::testing::runProgram(SPECTEXT_BINARY, args, {.directory = dir.path()});
  }

  // The file stays behind in the scratch directory as "copy", replaced at the next call; the round
  // trip test prints it under that name.
  std::string bytesOf(const fs::path& file) {
    const std::string name = "copy";
    fs::copy_file(file, dir.path() / name, fs::copy_options::overwrite_existing);
    return dir.read(name);
  }

  platform::testing::ScratchDirectory dir;
};

// Whether the editor's save would take the specification.
bool passesChecks(const fiximp::ImportSpec& spec) {
  // One memory serves the table check and all the field checks, so it lives outside the loop. A
  // spec without fields is refused here too.
  fiximp::CheckMemory memory;
  if (!fiximp::checkTableSource(spec, memory).passed() || spec.fieldSpecs.empty()) return false;
  for (size_t i = 0; i < spec.fieldSpecs.size(); ++i)
    if (!fiximp::checkFieldSpec(spec.fieldSpecs, i, memory).passed()) return false;
  return true;
}

// Every valid spec file, printed and written again, is the file the
// editor's save writes for it: the same bytes for a file the save wrote
// (records in its order, nothing behind CE).
TEST_F(SpectextTest, PrintThenWriteGivesBackTheSameBytes) {
  std::vector<fs::path> files = {kExampleSpec};
  for (const auto& entry : fs::directory_iterator(kSourceDir / "fiximp/spec/fuzz_corpus/spec_file"))
    files.push_back(entry.path());
  int identical = 0;
  for (const fs::path& file : files) {
    const std::string bytes = bytesOf(file);
    fiximp::ImportSpec spec;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // Corpus files that do not decode have no text to round-trip and are passed over.
    if (fiximp::decodeSpecFile({data, bytes.size()}, spec) != fiximp::SpecReadResult::Valid)
      continue;
    const Outcome printed = spectext({"print", "copy"});
    ASSERT_EQ(printed.status, 0) << file << ": " << printed.err;
    dir.write("spec.txt", printed.out);
    const Outcome written = spectext({"write", "spec.txt", "NEW.SPC"});
    // A file can decode and print yet break the editor's rules; writing its text must then be
    // refused with status 1.
    if (!passesChecks(spec)) {
      EXPECT_EQ(written.status, 1) << file;
      continue;
    }
    ASSERT_EQ(written.status, 0) << file << ": " << written.err;
    // The expectation is the decoded spec encoded again, not the raw input, because an input may
    // hold its records in another order or carry bytes past the end.
    const std::vector<uint8_t> saved = fiximp::encodeSpecFile(spec);
    EXPECT_EQ(dir.read("NEW.SPC"), std::string(saved.begin(), saved.end())) << file;
    if (std::string(saved.begin(), saved.end()) == bytes) {
      EXPECT_EQ(dir.read("NEW.SPC"), bytes) << file;
      ++identical;
    }
    // Removed so that the next round cannot pass on a file left from this one.
    fs::remove(dir.path() / "NEW.SPC");
  }
  // Without this lower bound the test would still pass if no input matched its saved form byte for
  // byte.
  EXPECT_GE(identical, 3);  // the example, the corpus's example and multi_field
}

TEST_F(SpectextTest, TheExampleTextWritesTheExampleSpec) {
  const Outcome run = spectext({"write", (kSourceDir / "tools/spectext/sales_spec.txt").string(), "SALES.SPC"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.read("SALES.SPC"), bytesOf(kExampleSpec));
}

constexpr std::string_view kValidText =
    "Table Name: SALES\nAction: Create\nSource File Name: SALES.TXT\nRecord Length: 40\n"
    "Field: Customer A20 1 20\n";

// A refused text names its line and the editor's message, writes nothing,
// and leaves a spec file already there byte for byte as it was.
TEST_F(SpectextTest, RefusedTextLeavesTheSpecFileAsItWas) {
  struct Case {
    std::string text;
    std::string err;
  };
  // Each text has a single fault. Start 21 with length 21 ends at 41, past the record's 40; the
  // second line would fit with length 20 but lacks its colon. A missing Action belongs to no line,
  // so that message has no number.
  const Case cases[] = {
      {std::string(kValidText) + "Field: Amount $ 21 21\n", "spec.txt:6: Field Length Outside Record Bounds\n"},
      {std::string(kValidText) + "Field Amount $ 21 20\n",
       "spec.txt:6: expected a label and a colon, such as \"Table Name: SALES\"\n"},
      {"Table Name: SALES\n", "spec.txt: no Action line\n"},
  };
  const std::string old = "old bytes, not even a spec file";
  for (const Case& c : cases) {
    dir.write("spec.txt", c.text);
    dir.write("OLD.SPC", old);
    // The same text is tried against an existing file and a new name, to show that the first is
    // kept and the second never appears.
    for (const char* target : {"OLD.SPC", "NEW.SPC"}) {
      const Outcome run = spectext({"write", "spec.txt", target});
      EXPECT_EQ(run.status, 1) << c.text;
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(dir.read("OLD.SPC"), old);
    EXPECT_FALSE(dir.exists("NEW.SPC"));
    // A temporary file left beside the target would also count as something written.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("OLD.SPC.$$$")) << entry.path();
  }
}

// The save's own safe write: wherever the process dies, the spec file
// holds either its old bytes or all of the new ones.
TEST_F(SpectextTest, AWriteCutShortLeavesTheOldFileOrTheNewOne) {
  dir.write("spec.txt", std::string(kValidText));
  const std::string old = bytesOf(kExampleSpec);
  // Each round lets the child get one write further, until it outlives its limit and finishes with
  // status 0. That success is the normal way out, since the loop has no bound of its own.
  for (int dieAfter = 1;; ++dieAfter) {
    dir.write("SALES.SPC", old);
    // The seam must be installed in the process that does the writing, so this calls runSpectext
    // rather than the binary, in a child whose death the test survives.
    const Outcome run = platform::testing::runInChild({.directory = dir.path()}, [dieAfter] {
      platform::testing::DyingFileSeam seam(dieAfter);
      platform::ScopedFileSeam installed(seam);
      std::ostringstream out, err;
      return spectext::runSpectext({"write", "spec.txt", "SALES.SPC"}, out, err);
    });
    const std::string now = dir.read("SALES.SPC");
    if (run.status == 0) {
      ASSERT_NE(now, old);
      break;
    }
    // Any other status is a real failure, and the fatal assertion also stops the loop.
    ASSERT_EQ(run.status, platform::testing::DyingFileSeam::kDiedStatus) << run.err;
    ASSERT_EQ(now, old) << "died after write " << dieAfter;
  }
}

TEST_F(SpectextTest, StatusesOfFilesThatCannotBeUsed) {
  dir.write("bad.spc", "CB\x04");
  // The length is given because the literal holds zero bytes; without it the string would end
  // after three characters.
  dir.write("invalid.spc", std::string("CX\x01\x00\x00", 5));
  dir.write("spec.txt", std::string(kValidText));
  fs::create_directory(dir.path() / "folder");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Status 3 covers files that cannot be opened or end too early, 1 a file that is complete but
  // invalid, and 2 a wrong argument count.
  const Case cases[] = {
      {{"print", "missing.spc"}, 3,
       "spectext: missing.spc: Cannot Open Input File: No such file or directory\n"},
      {{"print", "invalid.spc"}, 1, "spectext: File invalid.spc contains invalid data\n"},
      {{"print", "bad.spc"}, 3, "spectext: bad.spc: Invalid Read: No data available\n"},
      {{"write", "missing.txt", "X.SPC"}, 3,
       "spectext: missing.txt: Cannot read: No such file or directory\n"},
      {{"write", "spec.txt", "folder"}, 3,
       "spectext: folder: Cannot Open Output File: Is a directory\n"},
      {{"print"}, 2, "usage: spectext print SPECFILE\n       spectext write TEXTFILE SPECFILE\n"},
      {{"write", "spec.txt"}, 2,
       "usage: spectext print SPECFILE\n       spectext write TEXTFILE SPECFILE\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = spectext(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(run.err, c.err);
  }
}

TEST_F(SpectextTest, ReadsTheTextFromStandardInput) {
  dir.write("spec.txt", std::string(kValidText));
  // The shell is needed for the redirection, which runProgram's argument list cannot express.
  const Outcome run = platform::testing::runProgram(
      "/bin/sh", {"-c", std::string(SPECTEXT_BINARY) + " write - OUT.SPC < spec.txt"},
      {.directory = dir.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The label is padded to 18 characters, so with SALES and the line end the first line is 24
  // long.
  EXPECT_EQ(spectext({"print", "OUT.SPC"}).out.substr(0, 24), "Table Name:       SALES\n");
}

// "-" is standard input for print and standard output for write, so that
// spectext sits in a pipe; the bytes are those the file would hold.
TEST_F(SpectextTest, StandardStreamsInAPipe) {
  dir.write("spec.txt", std::string(kValidText));
  ASSERT_EQ(spectext({"write", "spec.txt", "FILE.SPC"}).status, 0);
  const auto shell = [&](const std::string& line) {
    return platform::testing::runProgram("/bin/sh", {"-c", line}, {.directory = dir.path()});
  };
  const std::string tool = SPECTEXT_BINARY;
  const Outcome written = shell(tool + " write spec.txt - > PIPED.SPC");
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(dir.read("PIPED.SPC"), dir.read("FILE.SPC"));
  EXPECT_FALSE(fs::exists(dir.path() / "-")) << "no file named -";
  const Outcome printed = shell("cat FILE.SPC | " + tool + " print -");
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, spectext({"print", "FILE.SPC"}).out);
  // Three runs in one pipe: text to spec, spec to text, text to spec. The shell reports the last
  // one's status, so the byte comparison below is what catches damage from the earlier two.
  const Outcome roundTrip = shell(tool + " write - - < spec.txt | " + tool + " print - | " + tool +
                                  " write - - > AGAIN.SPC");
  ASSERT_EQ(roundTrip.status, 0) << roundTrip.err;
  EXPECT_EQ(dir.read("AGAIN.SPC"), dir.read("FILE.SPC"));
  // Cutting the file at 20 bytes makes the decoder report truncation, which gives status 3; the
  // junk below is invalid instead and gives 1.
  const Outcome cut = shell("head -c 20 FILE.SPC | " + tool + " print -");
  EXPECT_EQ(cut.status, 3);
  EXPECT_EQ(cut.err, "spectext: -: Invalid Read: No data available\n");
  const Outcome junk = shell("printf 'CXjunk' | " + tool + " print -");
  EXPECT_EQ(junk.status, 1);
  EXPECT_EQ(junk.err, "spectext: File - contains invalid data\n");
}

// Names with a '/' are host paths, for the files spectext reads and writes
// and for the table and source the text names.
TEST_F(SpectextTest, HostPaths) {
  fs::create_directories(dir.path() / "work");
  fs::create_directories(dir.path() / "specs");
  // The out and data directories are never created here, so the successful write below also shows
  // that the named table and source need not exist.
  const std::string tableSource =
      "Table Name: ../out/sales_2025\nAction: Create\n"
      "Source File Name: ../data/sales_2025_export.txt\nRecord Length: 40\n"
      "Field: Name A20 1 20\n";
  const auto run = [&](const std::vector<std::string>& args) {
    return platform::testing::runProgram(SPECTEXT_BINARY, args, {.directory = dir.path() / "work"});
  };
  const std::vector<std::string> write = {"write", "../texts/sales 2025.txt", "../specs/sales_2025.spc"};
  // "name" is stored as "Name": the table would hold two fields of one name.
  dir.write("texts/sales 2025.txt", tableSource + "Field: name A20 21 20\n");
  // The second field takes columns 21 to 40 and fits the record, so its name is the only reason
  // for the refusal.
  const Outcome duplicate = run(write);
  EXPECT_EQ(duplicate.status, 1);
  EXPECT_EQ(duplicate.err, "../texts/sales 2025.txt:6: Duplicate Field Name\n");
  EXPECT_FALSE(fs::exists(dir.path() / "specs/sales_2025.spc"));
  dir.write("texts/sales 2025.txt", tableSource + "Field: Qty N 21 20\n");
  const Outcome written = run(write);
  ASSERT_EQ(written.status, 0) << written.err;
  const Outcome printed = run({"print", "../specs/sales_2025.spc"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.out.find("Source File Name: ../data/sales_2025_export.txt\n"), std::string::npos)
      << printed.out;
}

TEST_F(SpectextTest, AnswersHelpAndVersion) {
  const Outcome help = spectext({"--help"});
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(help.out.rfind("usage: spectext print SPECFILE\n", 0), 0u) << help.out;
  const Outcome version = spectext({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("spectext (Tangrim utilities) ", 0), 0u) << version.out;
}

}  // namespace
