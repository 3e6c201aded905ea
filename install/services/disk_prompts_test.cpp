// Disk requests recognised by their markers, and the question asked when a
// drive is not ready, with drive A mapped to a scratch directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install/services/device_errors.h"
#include "install/services/disk_prompts.h"
#include "install/services/installer_exit.h"
#include "install/services/testing/memory_display.h"
#include "platform/files/dos_file.h"
#include "platform/testing/drive_sandbox.h"

namespace install {
namespace {

using testing::InstallerEnded;
using testing::MemoryDisplay;
namespace keys = platform::keys;

// Drives A and C are two empty scratch directories. A test puts a disk into A by making its marker
// there, and makes the drive not ready by removing the directory.
class DiskPrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    drives.makeDirectory("a");
    drives.makeDirectory("c");
    drives.useDrives(("A=" + drives.path("a") + ",C=" + drives.path("c")).c_str());
  }
  platform::testing::DriveSandbox drives;
};

TEST_F(DiskPrompts, MarkerPaths) {
  // The path is first built with its trailing backslash; as there is no file name, the last
  // character is dropped and the directory itself becomes the marker.
  EXPECT_EQ(markerPath("\\BRAXEL1\\", "", 'a'), "A:\\BRAXEL1");
  EXPECT_EQ(markerPath("\\", "install.exe", 'A'), "A:\\install.exe");
  EXPECT_EQ(markerPath("", "unzip.exe", 'B'), "B:unzip.exe");
}

TEST_F(DiskPrompts, TheRightDiskIsTakenWithoutAWord) {
  drives.makeDirectory("a/BRAXEL1");
  MemoryDisplay display;
  display.resetTraffic();
  waitForDisk("\\BRAXEL1\\", "", "Program Disk 1", 'a');
  EXPECT_EQ(display.updatesShown(), 0);
  EXPECT_EQ(display.rowAt(12), "");
}

TEST_F(DiskPrompts, AWrongDiskIsAskedForAgainUntilItsMarkerIsThere) {
  MemoryDisplay display;
  // One Enter answers the first request. The marker is still missing, so the loop asks again with
  // the wrong-disk message, and that key wait finds the script empty and throws, which is how the
  // test gets out of the loop.
  display.pushKeys({keys::enter});
  EXPECT_THROW(waitForDisk("\\", "install.exe", "Program Disk 1", 'A'), platform::testing::ScriptedKeysExhausted);
  const std::string request = " Please insert Program Disk 1 into drive A ";
  // The request has 43 characters and the box adds 4 columns: (80 - 47) / 2 gives left 16, with
  // the text from column 18.
  const int left = (80 - (static_cast<int>(request.size()) + 4)) / 2;
  EXPECT_EQ(display.textAt(left + 2, 12, static_cast<int>(request.size())), request);
  EXPECT_EQ(display.textAt(55, 25, 25), "Incorrect disk in drive A");
  EXPECT_EQ(display.attributeAt(55, 25), 0x74);
  EXPECT_EQ(display.rowAt(25).substr(0, 38), " Press Enter to continue, Esc to exit ");
}

TEST_F(DiskPrompts, PromptForDiskAsksOnceEvenWhenTheDiskIsIn) {
  // The marker is there before the call, yet the single Enter must be used up, because the request
  // comes before the first look at the disk.
  drives.makeFile("a/brovalt.exe", "");
  MemoryDisplay display;
  display.pushKeys({keys::enter});
  promptForDisk("", "brovalt.exe", "Ferrova Installation Disk", 'A');
  EXPECT_EQ(display.keysLeft(), 0u);
  EXPECT_NE(display.rowAt(12).find(" Please insert Ferrova Installation Disk in drive A "), std::string::npos);
  EXPECT_EQ(display.rowAt(25), " Press Enter to continue, Esc to exit");
}

TEST_F(DiskPrompts, EscAtARequestAsksToExit) {
  MemoryDisplay display;
  // Esc leads to a question of its own, which y and Enter answer; the installation then ends
  // inside the key wait, before the marker is tested.
  display.pushKeys({keys::escape});
  display.typeText("y");
  display.pushKeys({keys::enter});
  EXPECT_THROW(promptForDisk("", "brovalt.exe", "Ferrova Installation Disk", 'A'), InstallerEnded);
  EXPECT_EQ(display.rowAt(3), "  Install canceled");
}

TEST_F(DiskPrompts, ErrorBoxGeometry) {
  MemoryDisplay display;
  const std::string question = " Drive A is not ready : E)xit or R)etry? ";
  AnswerPosition answer = drawErrorBox(question);
  const int length = static_cast<int>(question.size());
  // With 41 characters of question, left is (80 - 51) / 2 = 14 and the right edge is column 65.
  // The answer goes to column 58, the 7 columns back that drawErrorBox subtracts.
  const int left = (80 - (length + 10)) / 2;
  EXPECT_EQ(answer.column, left + length + 3);
  EXPECT_EQ(answer.row, 12);
  EXPECT_EQ(display.textAt(left + 3, 12, length), question);
  EXPECT_EQ(display.attributeAt(left + 3, 12), 0x74);
  EXPECT_EQ(display.characterAt(left + length + 10, 14), 0xBC);
}

// The drive's directory is missing (no disk in it): the marker test asks
// the question inside the failing operation; R retries it once the disk is
// back, E ends the program.
TEST_F(DiskPrompts, NotReadyDriveRetriesAfterR) {
  std::filesystem::remove(drives.path("a"));
  MemoryDisplay display;
  int questions = 0;
  // The user puts the disk in, then answers.
  platform::setDeviceErrorHandler([&](const platform::DeviceError& error) {
    EXPECT_EQ(error.drive, 0);
    ++questions;
    platform::DeviceErrorAnswer answer = onDeviceError(error);
    // The directory comes back after the answer but before Retry is returned, so the repeated
    // marker test succeeds and the handler runs once.
    std::filesystem::create_directories(drives.path("a/BRAXEL1"));
    return answer;
  });
  display.typeText("x");
  display.pushKeys({keys::enter});  // X: nothing happens
  display.typeText("r");
  display.pushKeys({keys::enter});
  waitForDisk("\\BRAXEL1\\", "", "Program Disk 1", 'A');
  // The handler refers to this test's locals, so it is taken out before they go.
  platform::setDeviceErrorHandler(nullptr);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(display.keysLeft(), 0u);
  EXPECT_NE(display.rowAt(12).find(" Drive A is not ready : E)xit or R)etry? R"), std::string::npos);
  EXPECT_EQ(display.rowAt(25), " Press Enter to continue");
}

TEST_F(DiskPrompts, NotReadyDriveEndsAfterEAndEnter) {
  std::filesystem::remove(drives.path("a"));
  MemoryDisplay display;
  setTaskName("Hard Disk installation");
  installDeviceErrorHandler();
  display.typeText("e");
  display.pushKeys({keys::enter});
  EXPECT_THROW(waitForDisk("\\", "install.exe", "Program Disk 1", 'A'), InstallerEnded);
  platform::setDeviceErrorHandler(nullptr);
  // E prints its line at row 2 and leaves row 3 blank, unlike the fatal exit, which puts its own
  // line there. The console gets the same text once the display is closed.
  EXPECT_EQ(display.rowAt(2), " Hard Disk installation canceled");
  EXPECT_EQ(display.rowAt(3), "");
  EXPECT_EQ(display.transcript(), " Hard Disk installation canceled \n");
}

TEST_F(DiskPrompts, AFailingDeviceThatIsNoDriveIsFatal) {
  MemoryDisplay display;
  // The negative drive number is tested before the question is asked, so this ending needs no
  // scripted keys.
  EXPECT_THROW(onDeviceError({-1, EIO}), InstallerEnded);
  EXPECT_EQ(display.rowAt(2), "  Device Error");
  EXPECT_EQ(display.rowAt(3), "  Install canceled");
}

}  // namespace
}  // namespace install
