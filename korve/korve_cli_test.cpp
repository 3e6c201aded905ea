// The KORVE program itself: its name in the usage text, a pipe named on the
// command line, and standard output on a full device.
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

const std::string kKorve = KORVE_BINARY;

class KorveProgramTest : public ::testing::Test {
 protected:
  // Runs KORVE in the scratch directory.
  Outcome korve(const std::vector<std::string>& args, ChildSettings settings = {}) {
    settings.directory = dir_.path();
    return platform::testing::runProgram(kKorve, args, settings);
  }

  platform::testing::ScratchDirectory dir_;
};

TEST_F(KorveProgramTest, UsageShowsTheNameItWasCalledBy) {
  const Outcome run = korve({});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\n\nKORVE  filenames\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(fs::path(kKorve).parent_path().string()), std::string::npos);
}

TEST_F(KorveProgramTest, PipeNamedOnTheCommandLineSumsLikeTheFile) {
  std::string bytes(300000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  dir_.write("data", bytes);
  const Outcome fromFile = korve({"data"});
  const Outcome fromPipe = platform::testing::runProgram(
      "/bin/sh", {"-c", "cat data | " + kKorve + " /dev/stdin"}, {.directory = dir_.path()});
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  ASSERT_EQ(fromPipe.status, 0) << fromPipe.err;
  const auto result = [](const std::string& out) { return out.substr(out.find("Grand")); };
  EXPECT_EQ(result(fromPipe.out), result(fromFile.out));
}

TEST_F(KorveProgramTest, IgnoredDriveMapEntriesAreReported) {
  dir_.write("data", "x");
  const Outcome run = korve({"data"}, {.env = {"DOS_DRIVES=nonsense"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("KORVE: DOS_DRIVES: ignored \"nonsense\""), std::string::npos) << run.err;
}

TEST_F(KorveProgramTest, FullOutputDeviceGivesAMessageAndStatusTwo) {
  dir_.write("data", "some bytes");
  const Outcome run = korve({"data", "data"}, {.output = Output::FullDevice});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "KORVE: write error: No space left on device\n");
}

}  // namespace
