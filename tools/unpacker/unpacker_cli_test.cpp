// The unpacker program itself, run as the installer runs it: its command
// line, its name, the working directory as the destination, a full disk.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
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

}  // namespace
