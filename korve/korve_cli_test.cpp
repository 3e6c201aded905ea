// The KORVE program itself: its name in the usage text, a pipe named on the
// command line, and standard output on a full device.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kKorve = TANGRIM_BINARY_DIR "/korve/KORVE";

struct Outcome {
  int status;
  std::string out, err;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KorveProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korve_cli_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a shell command line in the scratch directory; "timeout" turns a
  // hang into a failure.
  Outcome shell(const std::string& command) {
    const std::string line = "cd '" + dir_.string() + "' && timeout 20 " + command + " >" +
                             (redirectOut_.empty() ? "out" : redirectOut_) + " 2>err";
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir_ / "out"), slurp(dir_ / "err")};
  }

  fs::path dir_;
  std::string redirectOut_;
};

TEST_F(KorveProgramTest, UsageShowsTheNameItWasCalledBy) {
  const Outcome run = shell(kKorve);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\n\nKORVE  filenames\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(fs::path(kKorve).parent_path().string()), std::string::npos);
}

TEST_F(KorveProgramTest, PipeNamedOnTheCommandLineSumsLikeTheFile) {
  std::string bytes(300000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  std::ofstream(dir_ / "data", std::ios::binary) << bytes;
  const Outcome fromFile = shell(kKorve + " data");
  const Outcome fromPipe = shell("sh -c 'cat data | " + kKorve + " /dev/stdin'");
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  ASSERT_EQ(fromPipe.status, 0) << fromPipe.err;
  const auto result = [](const std::string& out) { return out.substr(out.find("Grand")); };
  EXPECT_EQ(result(fromPipe.out), result(fromFile.out));
}

TEST_F(KorveProgramTest, IgnoredDriveMapEntriesAreReported) {
  std::ofstream(dir_ / "data") << "x";
  const Outcome run = shell("env DOS_DRIVES=nonsense " + kKorve + " data");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("KORVE: DOS_DRIVES: ignored \"nonsense\""), std::string::npos) << run.err;
}

TEST_F(KorveProgramTest, FullOutputDeviceGivesAMessageAndStatusTwo) {
  std::ofstream(dir_ / "data") << "some bytes";
  redirectOut_ = "/dev/full";
  const Outcome run = shell(kKorve + " data data");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "KORVE: write error: No space left on device\n");
}

}  // namespace
