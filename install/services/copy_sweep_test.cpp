// Every file call of a small installation's copying and unpacking fails in
// turn: each run either ends in the fatal exit with a message, status 1 and
// the staged unpacker removed, or ends as the clean run does, with every
// byte in place; never a success with something missing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "install/services/file_copy.h"
#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/testing/installation_drives.h"
#include "install/services/testing/memory_display.h"
#include "install/services/unpacking.h"
#include "platform/dos_path.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace install {
namespace {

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

}  // namespace
}  // namespace install
