#include "platform/files/dos_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/testing/drive_sandbox.h"

namespace platform {
namespace {

using testing::DriveSandbox;

constexpr int A = 0, C = 2, D = 3;

// C: is c/ with a current directory of \Data; A: is a/.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.makeFile("c/Readme.TXT", "r");
    box.makeDirectory("c/Data/Sub");
    box.makeDirectory("a");
    std::string drives = "A=" + box.path("a") + ",C=" + box.path("c");
    ::setenv("DOS_DRIVES", drives.c_str(), 1);
    box.enter("c/Data");
  }
  DriveSandbox box;
};

TEST_F(DosPathTest, TranslatesPaths) {
  struct Case {
    const char* dos;
    const char* host;  // relative to the sandbox; "" for nullopt
  } cases[] = {
      {"C:\\README.TXT", "c/Readme.TXT"},              // case folded to the name on disk
      {"c:/data/sub/x.db", "c/Data/Sub/x.db"},         // missing last part as written
      {"\\readme.txt", "c/Readme.TXT"},                // root of the current drive
      {"sub\\New.txt", "c/Data/Sub/New.txt"},          // current directory of C:
      {"NEW\\NAME.TXT", "c/Data/NEW/NAME.TXT"},        // missing parts stay as written
      {"..\\..\\..\\readme.txt", "c/Readme.TXT"},      // ".." stops at the drive's root
      {"C:..\\README.TXT", "c/Readme.TXT"},            // drive-relative
      {"sub\\.\\..\\sub\\", "c/Data/Sub"},
      {"A:FILE", "a/FILE"},
      {"a:\\..\\x", "a/x"},
      {"Q:\\x", ""},                                   // unmapped drive
      {"1:\\x", ""},                                   // no such drive letter
  };
  for (const auto& c : cases) {
    auto host = hostPath(c.dos);
    if (*c.host == '\0') {
      EXPECT_FALSE(host) << c.dos;
    } else {
      EXPECT_EQ(host.value_or("(none)"), box.path(c.host)) << c.dos;
    }
  }
}

TEST_F(DosPathTest, HostAbsolutePathsAreTakenAsTheyAre) {
  EXPECT_EQ(hostPath("/etc/../No/Such"), "/etc/../No/Such");
  EXPECT_EQ(hostPath(box.path("c/readme.txt")), box.path("c/readme.txt"));
}

TEST_F(DosPathTest, DrivesAtStart) {
  EXPECT_EQ(currentDrive(), C);
  EXPECT_EQ(currentDirectory(C), "\\Data");
  EXPECT_EQ(currentDirectory(A), "\\");
  EXPECT_EQ(logicalDriveCount(), 3);
  EXPECT_EQ(driveDirectory(A), box.path("a"));
  EXPECT_FALSE(driveDirectory(1));
  EXPECT_EQ(currentDirectory(1), "");
  EXPECT_FALSE(setCurrentDrive(D));
  EXPECT_TRUE(setCurrentDrive(A));
  EXPECT_EQ(hostPath("x"), box.path("a/x"));
}

TEST_F(DosPathTest, CurrentDriveIsTheDeepestMatch) {
  std::string drives = "C=" + box.path("c") + ",E=" + box.path("c/Data") + ",D=" + box.root().string();
  box.useDrives(drives.c_str());
  EXPECT_EQ(currentDrive(), 4);
  EXPECT_EQ(currentDirectory(4), "\\");
  EXPECT_EQ(currentDirectory(C), "\\");
  EXPECT_EQ(logicalDriveCount(), 5);
}

TEST_F(DosPathTest, EachDriveKeepsItsCurrentDirectory) {
  ASSERT_TRUE(changeDirectory("SUB"));
  EXPECT_EQ(currentDirectory(C), "\\Data\\Sub");  // names as on disk
  box.makeDirectory("a/Disk1");
  ASSERT_TRUE(changeDirectory("a:\\disk1"));
  EXPECT_EQ(currentDirectory(A), "\\Disk1");
  EXPECT_EQ(currentDrive(), C);  // changing A's directory does not change drive
  EXPECT_EQ(hostPath("A:X.ZIP"), box.path("a/Disk1/X.ZIP"));
  EXPECT_EQ(hostPath("x.zip"), box.path("c/Data/Sub/x.zip"));
  ASSERT_TRUE(changeDirectory("\\"));
  EXPECT_EQ(currentDirectory(C), "\\");
  ASSERT_TRUE(changeDirectory(box.path("c/Data")));  // a host path on drive C
  EXPECT_EQ(currentDirectory(C), "\\Data");
}

TEST_F(DosPathTest, ChangeDirectoryRefusesWhatIsNoDirectory) {
  errno = 0;
  EXPECT_FALSE(changeDirectory("NOSUCH"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(changeDirectory("\\README.TXT"));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(changeDirectory("Q:\\"));
  EXPECT_FALSE(changeDirectory("/"));  // on no drive
  EXPECT_EQ(currentDirectory(C), "\\Data");
}

TEST_F(DosPathTest, DriveWithoutItsDirectoryIsNotReady) {
  std::string drives = "B=" + box.path("gone") + ",C=" + box.path("c");
  box.useDrives(drives.c_str());
  EXPECT_FALSE(driveReady(1));
  EXPECT_TRUE(driveReady(C));
  EXPECT_FALSE(driveReady(D));
  for (int error : {ENOMEDIUM, ENXIO, EIO}) EXPECT_TRUE(isNotReadyError(error)) << error;
  EXPECT_FALSE(isNotReadyError(ENOENT));
}

// The latest path translated decides: only one on the drive without its
// directory names that directory.
TEST_F(DosPathTest, MissingDriveDirectoryIsNamedForTheLatestPath) {
  std::string drives = "B=" + box.path("gone") + ",C=" + box.path("c");
  box.useDrives(drives.c_str());
  const std::string named = "drive B: is mapped to " + box.path("gone") + ", which is missing";
  const struct {
    const char* path;
    std::string text;
  } cases[] = {{"B:\\X.TXT", named}, {"C:\\X.TXT", ""}, {"/tmp/x", ""}, {"Q:\\X", ""}};
  for (const auto& c : cases) {
    hostPath("B:\\FIRST.TXT");
    hostPath(c.path);
    EXPECT_EQ(missingDriveText(), c.text) << c.path;
  }
}

TEST(DosDrives, DefaultsAndMalformedEntries) {
  DriveSandbox box;
  box.makeDirectory("floppy");
  // Unset: C: is the working directory and the only drive.
  box.useDrives(nullptr);
  EXPECT_EQ(driveDirectory(C), box.root().string());
  EXPECT_EQ(driveMapProblem(), "");
  EXPECT_EQ(logicalDriveCount(), 3);
  EXPECT_FALSE(driveDirectory(A));
  // Relative directories are taken from the working directory; entries that
  // are not "letter=directory" are skipped.
  box.useDrives("b=floppy/,junk,=x,7=/tmp,Z=");
  EXPECT_EQ(driveDirectory(1), box.path("floppy"));
  EXPECT_EQ(driveMapProblem(),
            "DOS_DRIVES: ignored \"junk\", \"=x\", \"7=/tmp\", \"Z=\" (each entry is "
            "LETTER=DIRECTORY or LETTER=IMAGE|IMAGE...)");
  EXPECT_EQ(driveDirectory(C), box.root().string());
  EXPECT_EQ(logicalDriveCount(), 3);
  // The installer: A: is the directory of the running program.
  box.useDrives("", DriveDefaults::AlsoProgramDirectoryAsA);
  auto exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(driveDirectory(A), exe.parent_path().string());
  EXPECT_EQ(currentDrive(), C);
}

}  // namespace
}  // namespace platform
