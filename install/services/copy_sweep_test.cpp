// Every file call of a small installation's copying and unpacking fails in
// turn: each run either ends in the fatal exit with a message, status 1 and
// the staged unpacker removed, or ends as the clean run does, with every
// byte in place; never a success with something missing. And the process
// dies after each write or rename of a reinstallation's copies in turn:
// every file is then its old self or its new one, and the next run leaves
// no scratch file behind; so does a power cut after any call.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "install/services/file_copy.h"
#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/split_files.h"
#include "install/services/testing/dying_run.h"
#include "install/services/testing/installation_drives.h"
#include "install/services/testing/memory_display.h"
#include "install/services/unpacking.h"
#include "platform/files/dos_path.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/dying_file_seam.h"
#include "platform/testing/faulty_file_seam.h"
#include "platform/testing/power_cut_file_seam.h"

namespace install {
namespace {

using platform::testing::DyingFileSeam;
using platform::testing::FaultyFileSeam;
using testing::InstallerEnded;
using testing::MemoryDisplay;

// Writes "unpacked" beside the archive's name into the current directory.
constexpr const char* kStandIn =
    "#!/bin/sh\n"
    "if [ \"$1\" = -o ]; then echo member > \"$3/$4\"; else echo unpacked > \"$(basename \"$2\").out\"; fi\n";

struct Outcome {
  int status = 0;
  std::string message;
  bool unpackerLeft = false;
  bool complete = false;
  int fileCalls = 0;
};

Outcome installWithFailure(int failOn, int error) {
  platform::testing::DriveSandbox drives;
  drives.makeFile("a/unzip.exe", kStandIn);
  drives.makeFile("a/SYS.ZIP", "sys");
  drives.makeFile("a/NOTELY", "news");
  drives.makeFile("a/BRAXEL1/PROG.ZI1", "part one, ");
  drives.makeFile("a/BRAXEL1/PROG.ZI2", "part two");
  drives.makeFile("a/BRAXEL1/README", "readme");
  testing::mapDiskAndProductDirectory(drives);
  platform::setCurrentDrive(2);

  MemoryDisplay display;
  FaultyFileSeam seam(FaultyFileSeam::Call::Any, failOn, error);
  Outcome outcome;
  {
    platform::ScopedFileSeam inForce(seam);
    try {
      stageUnpacker();
      unpackMember("A:\\SYS.ZIP", "TANGRIM.CFG", "C:");
      const std::string_view names[] = {"NOTELY"};
      copyFileList(names, "\\");
      copyDiskDirectory("\\BRAXEL1\\");
      unpackAll("C:\\TGRM35");
      removeStagedUnpacker();
    } catch (const InstallerEnded& ended) {
      outcome.status = ended.status;
    }
  }
  outcome.fileCalls = seam.callsSeen();
  outcome.message = display.rowAt(2);
  const std::filesystem::path target = drives.path("c/TGRM35");
  outcome.unpackerLeft = std::filesystem::exists(target / "$#unzip.exe");
  auto holds = [&](const char* name, const std::string& bytes) {
    return std::filesystem::exists(target / name) && drives.readFile(std::string("c/TGRM35/") + name) == bytes;
  };
  outcome.complete = holds("TANGRIM.CFG", "member\n") && holds("NOTELY", "news") && holds("README", "readme") &&
                     holds("PROG.ZIP.out", "unpacked\n") && !std::filesystem::exists(target / "PROG.ZIP");
  return outcome;
}

TEST(CopySweep, EveryFailedFileCallEndsWithItsMessageOrChangesNothingThatMatters) {
  const Outcome clean = installWithFailure(0, 0);
  ASSERT_EQ(clean.status, 0);
  ASSERT_TRUE(clean.complete);
  ASSERT_FALSE(clean.unpackerLeft);
  for (int error : {EACCES, ENOSPC}) {
    int fatal = 0;
    for (int call = 1; call <= clean.fileCalls; ++call) {
      const Outcome run = installWithFailure(call, error);
      EXPECT_FALSE(run.unpackerLeft) << "call " << call << " errno " << error;
      if (run.status == 1) {
        ++fatal;
        EXPECT_NE(run.message, "") << "call " << call << " errno " << error;
      } else {
        EXPECT_TRUE(run.complete) << "call " << call << " errno " << error << ": a success with something missing";
      }
    }
    EXPECT_GT(fatal, 0) << "errno " << error;
  }
}

// A reinstallation: each file of the product directory with its bytes
// before and after; the disks hold the new ones, split over two disks.
struct Reinstalled {
  std::string before, after;
};
const std::map<std::string, Reinstalled> kReinstalled = {
    {"README", {"old readme", "new readme"}},
    {"ORDERS.DB", {"old table", "new table bytes"}},
    {"PROG.ZIP", {"old archive", "new one, new two"}},
    {"TANGRIM.EXE", {"old program", "exe one exe two"}},
};

void prepareReinstallation(platform::testing::DriveSandbox& drives) {
  drives.makeFile("a/BRAXEL1/README", "new readme");
  drives.makeFile("a/BRAXEL1/ORDERS.DB", "new table bytes");
  drives.makeFile("a/BRAXEL1/PROG.ZI1", "new one, ");
  drives.makeFile("a/BRAXEL1/TANGRIM.EX1", "exe one ");
  drives.makeFile("a/BRAXEL2/PROG.ZI2", "new two");
  drives.makeFile("a/BRAXEL2/TANGRIM.EX2", "exe two");
  for (const auto& [name, bytes] : kReinstalled) drives.makeFile("c/TGRM35/" + name, bytes.before);
  testing::mapDiskAndProductDirectory(drives);
  platform::setCurrentDrive(2);
}

void copyBothDisks() {
  copyDiskDirectory("\\BRAXEL1\\");
  copyDiskDirectory("\\BRAXEL2\\");
  placeJoinedFiles("C:\\TGRM35");
}

// What is wrong with the product directory: a file in neither state, or an
// entry that is no file of it nor a scratch file of `scratchOwner`.
std::string checkReinstallation(const platform::testing::DriveSandbox& drives, bool complete, pid_t scratchOwner) {
  std::string problems;
  for (const auto& entry : std::filesystem::directory_iterator(drives.path("c/TGRM35"))) {
    const std::string name = entry.path().filename().string();
    const auto file = kReinstalled.find(name);
    if (file == kReinstalled.end()) {
      if (scratchOwner == 0 || !name.ends_with(".$$$" + std::to_string(scratchOwner))) problems += name + " left; ";
      continue;
    }
    const std::string now = drives.readFile("c/TGRM35/" + name);
    if (now != file->second.before && now != file->second.after) problems += name + " is half written; ";
    if (complete && now != file->second.after) problems += name + " is not new; ";
  }
  return problems;
}

TEST(CopySweep, AProcessDyingAfterAnyWriteOrRenameLeavesEachFileOldOrNew) {
  constexpr int kMostChanges = 60;
  int status = DyingFileSeam::kDiedStatus;
  int changes = 0;
  for (int change = 1; status == DyingFileSeam::kDiedStatus && change <= kMostChanges; ++change) {
    platform::testing::DriveSandbox drives;
    prepareReinstallation(drives);
    pid_t child = 0;
    status = testing::runDyingAfter(change, DyingFileSeam::Counted::AlsoRenames, copyBothDisks, &child);
    changes = change;
    const std::string where = "died after change " + std::to_string(change);
    ASSERT_TRUE(status == 0 || status == DyingFileSeam::kDiedStatus) << where << ": status " << status;
    EXPECT_EQ(checkReinstallation(drives, status == 0, child), "") << where;
    // The next run puts everything in place, and the dead one's scratch
    // files go with it.
    MemoryDisplay display;
    copyBothDisks();
    EXPECT_EQ(checkReinstallation(drives, true, 0), "") << where << ", then run again";
  }
  EXPECT_EQ(status, 0) << "more changes than expected";
  EXPECT_GT(changes, 8) << "the copies made fewer changes than the files they put in place";
}

// The copies wait for the disk once for a directory's files: every disk a
// power cut could leave holds each file old or new, and all new once the
// copying has returned.
TEST(CopySweep, APowerCutAnywhereLeavesEachFileOldOrNew) {
  platform::testing::DriveSandbox drives;
  prepareReinstallation(drives);
  platform::testing::PowerCutFileSeam seam(drives.root());
  {
    MemoryDisplay display;
    platform::ScopedFileSeam inForce(seam);
    ASSERT_NO_THROW(copyBothDisks());
  }
  const std::size_t returned = seam.position();
  platform::testing::sweepPowerCuts(seam, [&](std::size_t cut, const std::string& what) {
    EXPECT_EQ(checkReinstallation(drives, cut >= returned, getpid()), "") << what;
  });
}

}  // namespace
}  // namespace install
