// Copying from the disks: the path helpers, split pieces joined in order,
// time stamps kept, and the fatal messages of the copies.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include "install/services/file_copy.h"
#include "install/services/free_space.h"
#include "install/services/install_paths.h"
#include "install/services/location.h"
#include "install/services/testing/installation_drives.h"
#include "install/services/testing/memory_display.h"
#include "platform/dos_path.h"
#include "platform/file_time.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace install {
namespace {

using testing::InstallerEnded;
using testing::fatalMessageOf;
using testing::MemoryDisplay;

TEST(InstallPaths, DriveAndRootForms) {
  struct Case {
    char drive;
    const char* path;
    const char* rooted;
  };
  const Case cases[] = {
      {'C', "TGRM35", "C:\\TGRM35"},   {'C', "\\TGRM35", "C:\\TGRM35"}, {'C', "D:\\X", "D:\\X"},
      {'C', "D:X", "D:X"},             {kNoDrive, "TGRM35", "\\TGRM35"}, {kNoDrive, "\\A\\B", "\\A\\B"},
      {'C', "", "C:\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(rootedPath(c.drive, c.path), c.rooted) << c.path;
  EXPECT_EQ(drivePath('A', "\\unzip.exe"), "A:\\unzip.exe");
  EXPECT_EQ(drivePath(kNoDrive, "NOTELY"), "NOTELY");
  EXPECT_EQ(drivePathPair('A', "\\BRAXEL1\\", "*.*"), "A:\\BRAXEL1\\*.*");
  EXPECT_EQ(drivePathPair(kNoDrive, "\\", "NOTELY"), "\\NOTELY");
}

TEST(SplitFiles, WhatAFoundFileBecomes) {
  struct Case {
    const char* found;
    const char* target;
    bool piece;
    bool first;
  };
  const Case cases[] = {
      {"DATA.ZI1", "DATA.ZIP", true, true},       {"DATA.ZI2", "DATA.ZIP", true, false},
      {"data.zi3", "data.zip", true, false},      {"PROG.EX1", "PROG.EXE", true, true},
      {"TANGRIM.EX2", "TANGRIM.EXE", true, false}, {"XTANGRIMY.EX1", "TANGRIM.EXE", true, true},
      {"SWRIT.EX1", "SWRIT.EXE", true, true},     {"SWRITTAN.EX1", "SWRIT.EXE", true, true},
      {"DATA.ZIP", "DATA.ZIP", false, false},     {"PROG.EXE", "PROG.EXE", false, false},
      {"README", "README", false, false},         {"A.B", "A.B", false, false},
      {"ZI1", "ZIP", true, true},                 {"X.Z1", "X.Z1", false, false},
      {"EX", "EX", false, false},                 {"FILE.TXT", "FILE.TXT", false, false},
  };
  for (const Case& c : cases) {
    CopyTarget target = copyTargetFor(c.found);
    EXPECT_EQ(target.name, c.target) << c.found;
    EXPECT_EQ(target.isPiece, c.piece) << c.found;
    EXPECT_EQ(target.firstPiece, c.first) << c.found;
  }
}

// Drive A is the disk, C the destination with its current directory
// C:\TGRM35.
class Copying : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::mapDiskAndProductDirectory(drives);
  }
  std::string target(const std::string& name) const { return drives.readFile("c/TGRM35/" + name); }
  bool targetExists(const std::string& name) const {
    return std::filesystem::exists(drives.path("c/TGRM35/" + name));
  }

  platform::testing::DriveSandbox drives;
};

TEST_F(Copying, PiecesJoinAndAStaleFileIsReplaced) {
  drives.makeFile("a/BRAXEL1/DATA.ZI1", "one-");
  drives.makeFile("a/BRAXEL1/DATA.ZI2", "two-");
  drives.makeFile("a/BRAXEL1/TANGRIM.EX1", "exe1");
  drives.makeFile("a/BRAXEL1/README", "plain");
  drives.makeFile("a/BRAXEL1/.hidden", "not copied");
  drives.makeDirectory("a/BRAXEL1/SUB");
  drives.makeFile("c/TGRM35/DATA.ZIP", "stale bytes");
  drives.makeFile("a/BRAXEL2/DATA.ZI3", "three");
  drives.makeFile("a/BRAXEL2/TANGRIM.EX2", "exe2");
  MemoryDisplay display;
  EXPECT_TRUE(copyDiskDirectory("\\BRAXEL1\\"));
  EXPECT_EQ(display.textAt(31, 12, 14), " Copying files");
  EXPECT_EQ(display.rowAt(25), " Press Esc to exit");
  EXPECT_TRUE(copyDiskDirectory("\\BRAXEL2\\"));  // a later disk appends
  EXPECT_EQ(target("DATA.ZIP"), "one-two-three");
  EXPECT_EQ(target("TANGRIM.EXE"), "exe1exe2");
  EXPECT_EQ(target("README"), "plain");
  EXPECT_FALSE(targetExists(".hidden"));
  EXPECT_FALSE(targetExists("SUB"));
}

TEST_F(Copying, TimeStampsAreKept) {
  drives.makeFile("a/NOTELY", "news");
  const platform::FileTime stamp{946684800, 0};
  ASSERT_TRUE(platform::setFileTime("A:\\NOTELY", stamp));
  MemoryDisplay display;
  const std::string_view names[] = {"NOTELY", ""};
  EXPECT_TRUE(copyFileList(names, "\\"));
  EXPECT_EQ(target("NOTELY"), "news");
  EXPECT_EQ(platform::fileTime("C:\\TGRM35\\NOTELY")->seconds, stamp.seconds);
}

TEST_F(Copying, FatalMessagesNameTheFile) {
  drives.makeFile("a/NOTELY", "news");
  MemoryDisplay display;
  const std::string_view missing[] = {"NOTELY", "NOTELY.COM"};
  EXPECT_EQ(fatalMessageOf(display, [&] { copyFileList(missing, "\\"); }), " Cannot find file A:\\NOTELY.COM");
  EXPECT_EQ(fatalMessageOf(display, [] { copyDiskDirectory("\\NONE\\"); }), " No such file or directory");
  EXPECT_EQ(fatalMessageOf(display, [] { copyFile("C:\\NODIR\\X", "A:\\NOTELY"); }), " Cannot open file C:\\NODIR\\X");
  EXPECT_EQ(fatalMessageOf(display, [] { copyFile("C:X", "A:\\GONE"); }), " Cannot open file A:\\GONE");
  {
    platform::testing::FaultyFileSeam full(platform::testing::FaultyFileSeam::Call::Write, 1, ENOSPC);
    platform::ScopedFileSeam inForce(full);
    EXPECT_EQ(fatalMessageOf(display, [] { copyFile("C:NOTELY", "A:\\NOTELY"); }),
              " Insufficient space to copy file C:NOTELY");
  }
  {
    platform::testing::FaultyFileSeam unreadable(platform::testing::FaultyFileSeam::Call::Read, 1, EACCES);
    platform::ScopedFileSeam inForce(unreadable);
    EXPECT_EQ(fatalMessageOf(display, [] { copyFile("C:NOTELY", "A:\\NOTELY"); }), " Cannot read file A:\\NOTELY");
  }
}

TEST_F(Copying, EscIsLookedAtBetweenFilesAndOtherKeysAreDropped) {
  drives.makeFile("a/ONE", "1");
  drives.makeFile("a/TWO", "2");
  const std::string_view names[] = {"ONE", "TWO"};
  MemoryDisplay display;
  display.typeText("x");
  display.pushKeys({platform::keys::escape});
  display.typeText("n");
  display.pushKeys({platform::keys::enter});
  EXPECT_TRUE(copyFileList(names, "\\"));
  EXPECT_EQ(display.keysLeft(), 0u);
  EXPECT_EQ(display.rowAt(25), " Press Esc to exit");
  EXPECT_EQ(target("TWO"), "2");

  display.pushKeys({platform::keys::escape});
  display.typeText("y");
  display.pushKeys({platform::keys::enter});
  EXPECT_EQ(fatalMessageOf(display, [&] { copyFileList(names, "\\"); }), "");
  EXPECT_EQ(display.rowAt(3), "  Install canceled");
}

// A real full disk: a small tmpfs mounted as the destination (root only;
// skipped where mounting is refused).
TEST_F(Copying, ARealFullDiskNamesTheTarget) {
  const std::string small = drives.path("small");
  std::filesystem::create_directories(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  drives.makeFile("a/BIG", std::string(256 * 1024, 'x'));
  drives.useDrives(("A=" + drives.path("a") + ",C=" + small).c_str());
  MemoryDisplay display;
  std::string message = fatalMessageOf(display, [] { copyFile("C:BIG", "A:\\BIG"); });
  ::umount2(small.c_str(), MNT_DETACH);  // the copy's descriptors stay open after the fatal exit
  EXPECT_EQ(message, " Insufficient space to copy file C:BIG");
}

// A seam whose drive has `free` bytes left.
class SmallDriveSeam : public platform::FileSeam {
 public:
  explicit SmallDriveSeam(unsigned long long free) : free_(free) {}
  int statvfs(const char* path, struct statvfs* info) override {
    int result = FileSeam::statvfs(path, info);
    info->f_frsize = 1;
    info->f_bsize = 1;
    info->f_bavail = info->f_bfree = free_;
    return result;
  }

 private:
  unsigned long long free_;
};

TEST_F(Copying, FreeSpaceIsCheckedForANewInstallationOnly) {
  MemoryDisplay display;
  {
    SmallDriveSeam small(2'999'999);
    platform::ScopedFileSeam inForce(small);
    EXPECT_EQ(fatalMessageOf(display, [] { checkFreeSpace(); }),
              " There are only 2999999 bytes free. Tangrim requires 3000000 bytes.");
    drives.makeFile("c/TGRM35/TANGRIM.EXE", "installed before");
    checkFreeSpace();  // a reinstallation: not checked
  }
  SmallDriveSeam enough(3'000'000);
  platform::ScopedFileSeam inForce(enough);
  std::filesystem::remove(drives.path("c/TGRM35/TANGRIM.EXE"));
  checkFreeSpace();
  destinationDrive = 'E';
  installPath = "E:\\TGRM35";
  EXPECT_EQ(fatalMessageOf(display, [] { checkFreeSpace(); }), " Cannot locate drive E");
}

}  // namespace
}  // namespace install
