// The unpacker program itself, run as the installer runs it: its command
// line, its name, the working directory as the destination, a full disk.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"
#include "tools/unpacker/zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::ChildSettings;
using platform::testing::Outcome;
using unpacker::testing::FixtureEntry;

class UnpackerProgramTest : public ::testing::Test {
 protected:
  // Runs the program in `directory` (the scratch directory when empty).
  Outcome run(const std::vector<std::string>& args, ChildSettings settings = {}) {
    if (settings.directory.empty()) settings.directory = dir_.path();
    return platform::testing::runProgram(UNPACKER_BINARY, args, settings);
  }

  platform::testing::ScratchDirectory dir_;
};

TEST_F(UnpackerProgramTest, AnyOtherCommandLineGetsTheUsageAndStatusTwo) {
  const std::vector<std::vector<std::string>> lines = {
      {}, {"/o"}, {"-o", "A.ZIP", "C:"}, {"/o", "A.ZIP", "X"}, {"-x", "A.ZIP"}, {"/O", "A.ZIP"},
      {"-o", "A.ZIP", "C:", "M", "N"}, {"--help", "A.ZIP"}};
  for (const auto& line : lines) {
    const Outcome outcome = run(line);
    EXPECT_EQ(outcome.status, 2) << testing::PrintToString(line);
    EXPECT_EQ(outcome.err, "usage: unpacker -o ARCHIVE DESTINATION MEMBER\n"
                           "       unpacker /o ARCHIVE\n");
    EXPECT_EQ(outcome.out, "");
  }
}

TEST_F(UnpackerProgramTest, HelpAndVersionGoToStandardOutput) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Exit status: 0 all written"), std::string::npos) << help.out;
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("unpacker (Tangrim utilities) ", 0), 0u) << version.out;
}

// The archive the tests below unpack: a small file, one too big for the
// small disks, and a file after it.
const std::string kBig(400000, 'B');
void writeArchive(const fs::path& path) {
  unpacker::testing::writeZip(path.string(), {{.name = "SMALL.TXT", .data = "small"},
                                              {.name = "SUB\\BIG.BIN", .data = kBig, .deflated = false},
                                              {.name = "AFTER.TXT", .data = "after"}});
}

// Every path below `root`, relative.
std::set<std::string> treeOf(const fs::path& root) {
  std::set<std::string> tree;
  for (const auto& item : fs::recursive_directory_iterator(root))
    tree.insert(item.path().lexically_relative(root).string());
  return tree;
}

TEST_F(UnpackerProgramTest, UnderItsDiskNameItUnpacksIntoTheWorkingDirectory) {
  fs::copy_file(UNPACKER_BINARY, dir_.path() / "unzip.exe");
  writeArchive(dir_.path() / "SYS.ZIP");
  fs::create_directory(dir_.path() / "C");
  const Outcome every = platform::testing::runProgram(
      (dir_.path() / "unzip.exe").string(), {"/o", "../SYS.ZIP"}, {.directory = dir_.path() / "C"});
  EXPECT_EQ(every.status, 0) << every.err;
  EXPECT_EQ(every.out + every.err, "");
  EXPECT_EQ(treeOf(dir_.path() / "C"), (std::set<std::string>{"SMALL.TXT", "SUB", "SUB/BIG.BIN", "AFTER.TXT"}));
  EXPECT_EQ(dir_.read("C/SUB/BIG.BIN"), kBig);

  fs::create_directory(dir_.path() / "D");
  const Outcome one = platform::testing::runProgram(
      (dir_.path() / "unzip.exe").string(), {"-o", "SYS.ZIP", "D", "sub\\big.bin"}, {.directory = dir_.path()});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(treeOf(dir_.path() / "D"), (std::set<std::string>{"SUB", "SUB/BIG.BIN"}));
  const Outcome missing = platform::testing::runProgram(
      (dir_.path() / "unzip.exe").string(), {"-o", "SYS.ZIP", "D", "NOTELY"}, {.directory = dir_.path()});
  EXPECT_EQ(missing.status, 4);
  EXPECT_EQ(missing.err, "unzip.exe: SYS.ZIP: no member NOTELY\n");
}

// Expects the outcome of a run on a disk too small for BIG.BIN: status 5
// with the system's reason, what came before kept, nothing of BIG.BIN and
// nothing after it.
void expectStoppedAtTheBigMember(const Outcome& run, const fs::path& destination, const char* reason) {
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.err, std::string("unpacker: ../SYS.ZIP: SUB/BIG.BIN: cannot be written: Write failed (") +
                         reason + ")\n");
  EXPECT_EQ(treeOf(destination), (std::set<std::string>{"SMALL.TXT", "SUB"}));
}

TEST_F(UnpackerProgramTest, FileSizeLimitStopsTheRunWithNothingOfTheMember) {
  writeArchive(dir_.path() / "SYS.ZIP");
  fs::create_directory(dir_.path() / "C");
  const auto limited = [] {
    const struct rlimit fileSize = {65536, 65536};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
  };
  const Outcome every = run({"/o", "../SYS.ZIP"}, {.directory = dir_.path() / "C", .setup = limited});
  expectStoppedAtTheBigMember(every, dir_.path() / "C", "File too large");
}

// A real small disk: a tmpfs, where this user may mount one.
class FullDiskTest : public UnpackerProgramTest {
 protected:
  void SetUp() override {
    disk_ = dir_.path() / "disk";
    fs::create_directory(disk_);
    if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=128k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
  }

  fs::path disk_;
  bool mounted_ = false;
};

// The members declare more than the disk has free: nothing is written,
// in either form.
TEST_F(FullDiskTest, MembersThatCannotFitAreRefusedBeforeAnythingIsWritten) {
  writeArchive(dir_.path() / "SYS.ZIP");
  const Outcome every = run({"/o", "../SYS.ZIP"}, {.directory = disk_});
  EXPECT_EQ(every.status, 5);
  EXPECT_EQ(every.err.rfind("unpacker: ../SYS.ZIP: refused: its members declare 400010 bytes, and the destination "
                            "has ", 0),
            0u)
      << every.err;
  EXPECT_EQ(treeOf(disk_), std::set<std::string>{});
  const Outcome one = run({"-o", "SYS.ZIP", "disk", "SUB/BIG.BIN"});
  EXPECT_EQ(one.status, 5) << one.err;
  EXPECT_NE(one.err.find("refused: its members declare 400000 bytes"), std::string::npos) << one.err;
  EXPECT_EQ(treeOf(disk_), std::set<std::string>{});
  const Outcome fits = run({"-o", "SYS.ZIP", "disk", "SMALL.TXT"});
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(treeOf(disk_), std::set<std::string>{"SMALL.TXT"});
}

}  // namespace
