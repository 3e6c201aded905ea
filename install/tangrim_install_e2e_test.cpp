// The installed command tangrim-install, laid out as the package installs
// it (the wrapper, and the installer in the package's own directory): it
// goes by its own name in --help, --version and its messages, and its
// manual page's example with '-b&w' gives the monochrome screen; it takes
// an answers file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::Outcome;
using platform::testing::runProgram;

class TangrimInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin_);
    fs::copy_file(TANGRIM_INSTALL_WRAPPER, wrapper());
    fs::permissions(wrapper(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const fs::path installer = bin_ / TANGRIM_INSTALLER_FROM_BINDIR / "install";
    fs::create_directories(installer.parent_path());
    fs::create_symlink(INSTALL_PROGRAM_BINARY, installer);
  }
  std::string wrapper() const { return (bin_ / "tangrim-install").string(); }
  Outcome run(const std::vector<std::string>& arguments, std::vector<std::string> env = {}) const {
    return runProgram(wrapper(), arguments, {.directory = scratch_.path(), .env = std::move(env)});
  }

  platform::testing::ScratchDirectory scratch_;
  const fs::path bin_ = scratch_.path() / "usr/bin";
};

TEST_F(TangrimInstall, NamesItselfInHelpVersionAndMessages) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage: tangrim-install [-b&w] [-d3.5] [-d5.25] [--answers FILE]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("'-b&w'"), std::string::npos) << help.out;

  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out.rfind("tangrim-install (Tangrim utilities) ", 0), 0u) << version.out;

  // A map entry it ignores and a terminal it cannot drive, each said once.
  const Outcome cannot = run({}, {"DOS_DRIVES=A=" + scratch_.path().string() + ",Q", "TERM=dumb"});
  EXPECT_EQ(cannot.status, 1);
  EXPECT_EQ(cannot.err.rfind("tangrim-install: DOS_DRIVES: ignored \"Q\"", 0), 0u) << cannot.err;
  EXPECT_NE(cannot.err.find("\ntangrim-install: cannot start the full screen: "), std::string::npos) << cannot.err;
}

// --answers reaches the installer, which names itself in what it refuses.
TEST_F(TangrimInstall, TakesAnAnswersFile) {
  scratch_.write("answers.txt", "type: hard-disk\nsource: Q\ndestination: C\ndirectory: C:\\TGRM35\ncountry: 1\n");
  const std::string driveA = "DOS_DRIVES=A=" + scratch_.path().string();
  const Outcome refused = run({"--answers", "answers.txt"}, {driveA});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')),
            "tangrim-install: answers.txt:2: Drive does not exist, please reenter");
  const Outcome missing = run({"--answers", "nowhere.txt"}, {driveA});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tangrim-install: nowhere.txt: No such file or directory\n");
}

}  // namespace
