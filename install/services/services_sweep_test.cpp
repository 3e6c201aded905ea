// Every file operation of a run through the services fails in turn: the
// product directory is created under an existing parent and the first disk
// is recognised by its marker. Each failure either ends in the fatal exit
// with its message and status 1, or is one the run may answer by asking
// again; never a crash, a wrong result or a wait for ever.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "install/services/disk_prompts.h"
#include "install/services/location.h"
#include "install/services/path_entry.h"
#include "install/services/screen_session.h"
#include "install/services/testing/memory_display.h"
#include "platform/files/dos_path.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace install {
namespace {

using platform::testing::FaultyFileSeam;
using testing::InstallerEnded;
using testing::MemoryDisplay;
namespace keys = platform::keys;

struct RunResult {
  int status = -1;
  std::string row2, row3;
  int fileCalls = 0;
};

// One run with the file call `failOn` failing (0: none fails).
RunResult runWithFailure(int failOn) {
  platform::testing::DriveSandbox drives;
  drives.makeDirectory("a/DISK1");
  drives.makeDirectory("c/OLD");
  drives.useDrives(("A=" + drives.path("a") + ",C=" + drives.path("c")).c_str());
  MemoryDisplay display;
  destinationDrive = 'C';
  display.pushKeys({keys::ctrlBackspace});
  display.typeText("OLD\\NEW");
  // Enter for the field; more for questions that a failed look may repeat.
  display.pushKeys({keys::enter, keys::enter, keys::enter, keys::enter});
  FaultyFileSeam seam(FaultyFileSeam::Call::Any, failOn, EACCES);
  RunResult result;
  {
    platform::ScopedFileSeam inForce(seam);
    try {
      askProductDirectory(" Please enter the directory for Tangrim :", true);
      waitForDisk("\\DISK1\\", "", "Program Disk 1", 'A');
      finishInstallation(0);
    } catch (const InstallerEnded& ended) {
      result.status = ended.status;
    }
  }
  result.fileCalls = seam.callsSeen();
  result.row2 = display.rowAt(2);
  result.row3 = display.rowAt(3);
  if (result.status == 0 && !std::filesystem::is_directory(drives.path("c/OLD/NEW"))) result.status = -2;
  if (result.status == 0 && platform::currentDirectory(2) != "\\OLD\\NEW") result.status = -3;
  return result;
}

TEST(ServicesSweep, EveryFailedFileCallEndsInTheFatalExitOrIsAskedAgain) {
  const RunResult clean = runWithFailure(0);
  ASSERT_EQ(clean.status, 0);
  ASSERT_GT(clean.fileCalls, 3);
  int fatal = 0;
  for (int call = 1; call <= clean.fileCalls; ++call) {
    const RunResult run = runWithFailure(call);
    if (run.status == 1) {
      ++fatal;
      EXPECT_EQ(run.row2.rfind(" Cannot access directory C:\\OLD", 0), 0u) << "call " << call << ": " << run.row2;
      EXPECT_EQ(run.row3, "  Install canceled") << "call " << call;
    } else {
      EXPECT_EQ(run.status, 0) << "call " << call << " (-2: no directory, -3: not entered)";
    }
  }
  EXPECT_GT(fatal, 0);
}

}  // namespace
}  // namespace install
