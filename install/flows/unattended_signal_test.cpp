// A signal during an installation from an answers file: SIGTERM sent to the
// installer right after each write of a whole hard-disk installation in
// turn (a child process per write, the installer's own flows in it) ends
// the run as a cancellation does, with status 143, the canceled line, and
// neither the staged unpacker nor a scratch copy left; SIGINT likewise with status 130, also when
// it stops the program the installer runs. Only a run that no signal
// reaches ends as installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/flows/installer_entry.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_seam.h"
#include "platform/process/program_name.h"
#include "platform/testing/disk_programs.h"
#include "platform/testing/program_run.h"
#include "platform/testing/scratch_directory.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using platform::testing::Outcome;

// The real system, and the signal sent to this process once the Nth write
// (a write or a copy inside the system, counting from 1) has completed.
class SignallingFileSeam : public platform::FileSeam {
 public:
  SignallingFileSeam(int signalAfterWrite, int signalNumber)
      : signalAfter_(signalAfterWrite), signal_(signalNumber) {}

  ssize_t write(int fd, const void* buffer, size_t count) override {
    return counted(platform::FileSeam::write(fd, buffer, count));
  }
  ssize_t copyFileRange(int fromFd, int toFd, size_t count) override {
    return counted(platform::FileSeam::copyFileRange(fromFd, toFd, count));
  }

 private:
  ssize_t counted(ssize_t result) {
    if (++seen_ == signalAfter_) ::kill(::getpid(), signal_);
    return result;
  }
  int signalAfter_;
  int signal_;
  int seen_ = 0;
};

class UnattendedSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(buildSet(platform::testing::programForDisk(UNPACKER_BINARY, scratch_.path())));
    scratch_.write("answers.txt", "type: hard-disk\nsource: A\ndestination: C\ndirectory: C:\\TGRM35\ncountry: 1\n");
  }

  // The 3.5-inch set with `unpacker` as its unzip.exe, drive A: the list of
  // its directories.
  void buildSet(const std::string& unpacker) {
    const fs::path disks = scratch_.path() / "disks";
    fs::remove_all(disks);
    const Outcome built = platform::testing::runProgram(
        DISKSET_BINARY,
        {"--set", "3.5", "--installer", platform::testing::programForDisk(INSTALL_PROGRAM_BINARY, scratch_.path()),
         "--unpacker", unpacker, std::string(TANGRIM_SOURCE_DIR) + "/tools/diskset/sample_product", disks.string()},
        {});
    ASSERT_EQ(built.status, 0) << built.err;
    diskList_.clear();
    for (int disk = 1; fs::exists(disks / ("disk" + std::to_string(disk))); ++disk) {
      if (disk > 1) diskList_ += '|';
      diskList_ += (disks / ("disk" + std::to_string(disk))).string();
    }
  }

  // The installation in a child, `signalNumber` sent after write N.
  Outcome installSignalledAfter(int write, int signalNumber) const {
    fs::remove_all(driveC_);
    fs::create_directories(driveC_);
    const std::string answers = (scratch_.path() / "answers.txt").string();
    return platform::testing::runInChild(
        {.directory = driveC_, .env = {"DOS_DRIVES=A=" + diskList_ + ",C=" + driveC_.string()}}, [&] {
          platform::adoptProgramName("install");
          platform::initDrives();
          SignallingFileSeam seam(write, signalNumber);
          platform::ScopedFileSeam inForce(seam);
          return runInstaller({"--answers", answers});
        });
  }

  void expectCanceled(const Outcome& run, int status, int write) const {
    EXPECT_EQ(run.status, status) << "signalled after write " << write << "\n" << run.err;
    const std::string lastLine = run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
    EXPECT_EQ(lastLine, "install: Hard Disk installation canceled\n") << run.err;
    for (const auto& entry : fs::recursive_directory_iterator(driveC_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find("$#unzip.exe"), std::string::npos) << "the staged unpacker is left after write " << write;
      EXPECT_EQ(name.find("$$$"), std::string::npos) << name << ": a scratch copy is left after write " << write;
    }
  }

  platform::testing::ScratchDirectory scratch_;
  const fs::path driveC_ = scratch_.path() / "C";
  std::string diskList_;
};

TEST_F(UnattendedSignal, SigtermAfterAnyWriteCancelsTheRun) {
  int write = 1;
  for (;; ++write) {
    const Outcome run = installSignalledAfter(write, SIGTERM);
    if (run.status == 0) break;
    ASSERT_NO_FATAL_FAILURE(expectCanceled(run, 128 + SIGTERM, write));
    ASSERT_LT(write, 500) << "the sweep does not end";
  }
  EXPECT_GT(write, 10) << "too few writes for a whole installation";
  EXPECT_TRUE(fs::exists(driveC_ / "TGRM35/TANGRIM.EXE"));
}

TEST_F(UnattendedSignal, SigintDuringTheCopyCancelsTheRun) {
  expectCanceled(installSignalledAfter(3, SIGINT), 128 + SIGINT, 3);
  EXPECT_FALSE(fs::exists(driveC_ / "TGRM35/TANGRIM.EXE")) << "the copy went on";
}

// Ctrl+C at a terminal reaches the program the installer runs as well: the
// unpacker that it stops (here on the product's archives) fails the step,
// and the run still ends canceled by the signal, not with the step's
// failure.
TEST_F(UnattendedSignal, CtrlCThatStopsTheUnpackerToo) {
  const fs::path unpacker = scratch_.path() / "interrupted-unzip.exe";
  scratch_.write(unpacker.filename().string(),
                 "#!/bin/sh\nif [ \"$1\" = /o ]; then kill -INT $PPID; kill -INT $$; fi\nexec \"" +
                     std::string(UNPACKER_BINARY) + "\" \"$@\"\n");
  fs::permissions(unpacker, fs::perms::owner_all);
  ASSERT_NO_FATAL_FAILURE(buildSet(unpacker.string()));
  fs::create_directories(driveC_);
  const Outcome run = platform::testing::runProgram(
      INSTALL_PROGRAM_BINARY, {"--answers", (scratch_.path() / "answers.txt").string()},
      {.directory = driveC_, .env = {"DOS_DRIVES=A=" + diskList_ + ",C=" + driveC_.string()}});
  EXPECT_EQ(run.err.find("Cannot unpack files"), std::string::npos) << run.err;
  expectCanceled(run, 128 + SIGINT, 0);
}

}  // namespace
}  // namespace install
