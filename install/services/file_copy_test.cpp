// Copying from the disks: the path helpers, split pieces joined in order,
// time stamps kept, and the fatal messages of the copies.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <vector>

#include "install/services/file_copy.h"
#include "install/services/free_space.h"
#include "install/services/install_paths.h"
#include "install/services/location.h"
#include "install/services/split_files.h"
#include "install/services/testing/installation_drives.h"
#include "install/services/testing/memory_display.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_time.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace install {
namespace {

using testing::InstallerEnded;
using testing::fatalMessageOf;
using testing::MemoryDisplay;

// Each row takes one branch of rootedPath. A colon as the second character returns the path
// untouched, even for "D:X", which names no root. Otherwise a backslash is added only where the
// path does not start with one, so 'C' with "" gives "C:\". kNoDrive leaves out the letter and the
// colon but still roots the path.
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
  // No separator is put between the two texts: the backslash that ends "\BRAXEL1\" has to come
  // from the caller.
  EXPECT_EQ(drivePathPair('A', "\\BRAXEL1\\", "*.*"), "A:\\BRAXEL1\\*.*");
  EXPECT_EQ(drivePathPair(kNoDrive, "\\", "NOTELY"), "\\NOTELY");
}

// A piece's last digit gives way to the letter that completes the extension, in the case of the
// found name: data.zi3 becomes data.zip. TANGRIM and SWRIT are recognised inside a longer name, so
// XTANGRIMY.EX1 becomes TANGRIM.EXE. No dot is needed (ZI1 becomes ZIP), and a name that is no
// piece, such as X.Z1, keeps its name with both flags false.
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
  // The name is looked up below the host directory behind C:\TGRM35, so the checks see the files
  // themselves and not what the DOS path rules make of a name.
  std::string target(const std::string& name) const { return drives.readFile("c/TGRM35/" + name); }
  bool targetExists(const std::string& name) const {
    return std::filesystem::exists(drives.path("c/TGRM35/" + name));
  }

  // GoogleTest builds a new fixture object for each test, so each starts with its own drives and
  // no files from the one before.
  platform::testing::DriveSandbox drives;
};

TEST_F(Copying, PiecesJoinAndAStaleFileIsReplaced) {
  // The first directory holds pieces 1 and 2 of DATA and piece 1 of TANGRIM; the second goes on
  // with DATA.ZI3 and TANGRIM.EX2. Joining therefore has to carry its state from one
  // copyDiskDirectory call to the next.
  drives.makeFile("a/BRAXEL1/DATA.ZI1", "one-");
  drives.makeFile("a/BRAXEL1/DATA.ZI2", "two-");
  drives.makeFile("a/BRAXEL1/TANGRIM.EX1", "exe1");
  drives.makeFile("a/BRAXEL1/README", "plain");
  // The dot file and the subdirectory are there to be passed over: neither may stop the copy or
  // turn up in the destination.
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
  // Until the group's disks are all copied, the joined files wait.
  EXPECT_EQ(target("DATA.ZIP"), "stale bytes");
  EXPECT_FALSE(targetExists("TANGRIM.EXE"));
  // This call must follow the last disk. It is what makes the joined files appear under their own
  // names.
  placeJoinedFiles("C:");
  // The old bytes are gone and not extended: the join starts empty at piece 1, and the pieces
  // follow in the order of their numbers.
  EXPECT_EQ(target("DATA.ZIP"), "one-two-three");
  EXPECT_EQ(target("TANGRIM.EXE"), "exe1exe2");
  EXPECT_EQ(target("README"), "plain");
  EXPECT_FALSE(targetExists(".hidden"));
  EXPECT_FALSE(targetExists("SUB"));
}

// What a disk's pieces leave out is named: no piece 1 before a later one,
// or a gap in the numbers. Nothing of the file is put in place.
TEST_F(Copying, SplitPiecesMustFollowEachOtherFromOne) {
  struct Case {
    std::vector<const char*> pieces;
    const char* message;
  };
  // The message names the first missing piece, not the one found in its place: after pieces 1 and
  // 2, finding 4 reports DATA.ZI3.
  const Case cases[] = {
      {{"DATA.ZI2"}, " Cannot find file DATA.ZI1"},
      {{"DATA.ZI1", "DATA.ZI2", "DATA.ZI4"}, " Cannot find file DATA.ZI3"},
      {{"DATA.ZI1", "DATA.ZI3"}, " Cannot find file DATA.ZI2"},
  };
  drives.makeFile("c/TGRM35/DATA.ZIP", "installed before");
  MemoryDisplay display;
  for (const Case& c : cases) {
    // Each case needs an empty disk directory. With ZI1, ZI2 and ZI4 left from the second case,
    // the third would add ZI3, complete the row and no longer fail. In the first round there is
    // nothing to remove, which remove_all accepts.
    std::filesystem::remove_all(drives.path("a/BRAXEL1"));
    for (const char* piece : c.pieces) drives.makeFile(std::string("a/BRAXEL1/") + piece, piece);
    EXPECT_EQ(fatalMessageOf(display, [] { copyDiskDirectory("\\BRAXEL1\\"); }), c.message);
    EXPECT_EQ(target("DATA.ZIP"), "installed before") << c.message;
  }
  // The one entry left is the DATA.ZIP made above, so three ended runs have cleared away their
  // partly joined pieces.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drives.path("c/TGRM35")), {}), 1)
      << "a scratch file was left";
}

// Names that the DOS path rules would read as a way elsewhere on C: (over
// CONFIG.SYS before its backup) end the installation before anything of
// the directory is copied; the name is shown with its controls replaced.
TEST_F(Copying, NamesThatAreNoPlainNamesRefuseTheDirectory) {
  drives.makeFile("c/CONFIG.SYS", "the user's own");
  struct Case {
    const char* name;
    const char* shown;
  };
  // On the host a backslash, a colon and control characters are ordinary parts of a file name, so
  // a disk directory can really hold these files. In the last row the escape and the bell are each
  // shown as a question mark.
  const Case cases[] = {
      {"X\\..\\..\\CONFIG.SYS", "X\\..\\..\\CONFIG.SYS"},
      {"\\PWNED.TXT", "\\PWNED.TXT"},
      {"C:EVIL", "C:EVIL"},
      {"BAD\x1b]0;owned\x07", "BAD?]0;owned?"},
  };
  MemoryDisplay display;
  for (const Case& c : cases) {
    std::filesystem::remove_all(drives.path("a/BRAXEL1"));
    // This plain name sorts before each of the crafted ones. If names were checked one at a time
    // while copying, it would already be in the destination when the bad name was met.
    drives.makeFile("a/BRAXEL1/AAA.TXT", "first in order");
    drives.makeFile(std::string("a/BRAXEL1/") + c.name, "crafted");
    EXPECT_EQ(fatalMessageOf(display, [] { copyDiskDirectory("\\BRAXEL1\\"); }),
              std::string(" File name \"") + c.shown + "\" in A:\\BRAXEL1\\ is not a plain file name")
        << c.shown;
    EXPECT_EQ(drives.readFile("c/CONFIG.SYS"), "the user's own");
    EXPECT_FALSE(targetExists("AAA.TXT")) << c.shown;
  }
}

// A table another program is writing keeps every byte: the lock the table
// library holds is taken before anything is replaced.
TEST_F(Copying, AFileInUseIsNeverReplaced) {
  drives.makeFile("c/TGRM35/ORDERS.DB", "rows being appended");
  drives.makeFile("c/TGRM35/README", "old readme");
  drives.makeFile("a/BRAXEL1/ORDERS.DB", "new table");
  drives.makeFile("a/BRAXEL1/README", "new readme");
  // The test plays the other program from within the same process, so the lock has to belong to
  // the open file. One owned by the process would not conflict with the copy's own attempt.
  const int importing = platform::openFile("C:\\TGRM35\\ORDERS.DB", platform::OpenMode::ReadWrite);
  ASSERT_TRUE(platform::lockFile(importing, platform::FileLock::Exclusive));
  MemoryDisplay display;
  EXPECT_EQ(fatalMessageOf(display, [] { copyDiskDirectory("\\BRAXEL1\\"); }),
            " File C:ORDERS.DB is in use by another program");
  EXPECT_EQ(target("ORDERS.DB"), "rows being appended");
  EXPECT_EQ(target("README"), "old readme");  // the directory is put in place together
  // Closing the descriptor gives up the lock, so the same call that was just refused now succeeds.
  platform::closeFile(importing);
  EXPECT_TRUE(copyDiskDirectory("\\BRAXEL1\\"));
  EXPECT_EQ(target("ORDERS.DB"), "new table");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drives.path("c/TGRM35")), {}), 2)
      << "a scratch file was left";
}

// A FIFO where a disk file is expected is refused at once, never waited on.
TEST_F(Copying, AFifoOnTheDiskIsRefused) {
  drives.makeDirectory("a/BRAXEL1");
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here: a copy
  // that opened it plainly would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(drives.path("a/BRAXEL1/PIPE").c_str(), 0600), 0);
  MemoryDisplay display;
  EXPECT_EQ(fatalMessageOf(display, [] { copyDiskDirectory("\\BRAXEL1\\"); }),
            " File A:\\BRAXEL1\\PIPE is not a regular file");
  EXPECT_FALSE(targetExists("PIPE"));
}

TEST_F(Copying, TimeStampsAreKept) {
  drives.makeFile("a/NOTELY", "news");
  // A fixed stamp, so that a copy left with the time of its own writing is told apart from one
  // that kept the source's.
  const platform::FileTime stamp{946684800, 0};
  ASSERT_TRUE(platform::setFileTime("A:\\NOTELY", stamp));
  MemoryDisplay display;
  // The empty entry is no error: the call still returns true.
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
  ::testing::internal::CaptureStderr();
  // copyFile takes the target first and the source second. Here the source exists and the target's
  // directory does not, so the target is named; in the "A:\GONE" case below it is the source.
  EXPECT_EQ(fatalMessageOf(display, [] { copyFile("C:\\NODIR\\X", "A:\\NOTELY"); }), " Cannot open file C:\\NODIR\\X");
  // The system's reason follows on standard error.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string(program_invocation_short_name) + ": C:\\NODIR\\X: No such file or directory\n");
  EXPECT_EQ(fatalMessageOf(display, [] { copyFile("C:X", "A:\\GONE"); }), " Cannot open file A:\\GONE");
  {
    // A write that fails for lack of space names the target, while the failed read in the next
    // block names the source. The braces end one seam before the other comes into force.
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
  // The "x" is dropped, Esc brings up the question, and "n" with Enter declines it, so the copy
  // goes on. No keys left afterwards shows that the whole queue was read.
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
  // A confirmed Esc ends the run through the fatal exit with an empty message, so only the
  // canceled line is shown.
  EXPECT_EQ(fatalMessageOf(display, [&] { copyFileList(names, "\\"); }), "");
  // Two spaces lead the row: the fatal exit prints from column 2, and puts a space of its own
  // before the canceled line.
  EXPECT_EQ(display.rowAt(3), "  Install canceled");
}

// A real full disk: a small tmpfs mounted as the destination (root only;
// skipped where mounting is refused).
TEST_F(Copying, ARealFullDiskNamesTheTarget) {
  const std::string small = drives.path("small");
  std::filesystem::create_directories(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  // 256 KiB cannot fit in the 64 KiB mount, so a write has to run out of space partway.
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
    // With both block sizes set to 1, a count of blocks is a count of bytes, whichever size the
    // reader multiplies by.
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
    // One byte below kSpaceRequired, the largest amount that is still refused.
    SmallDriveSeam small(2'999'999);
    platform::ScopedFileSeam inForce(small);
    EXPECT_EQ(fatalMessageOf(display, [] { checkFreeSpace(); }),
              " There are only 2999999 bytes free. Tangrim requires 3000000 bytes.");
    drives.makeFile("c/TGRM35/TANGRIM.EXE", "installed before");
    checkFreeSpace();  // a reinstallation: not checked
  }
  // Exactly the required amount passes, because the comparison is "at least".
  SmallDriveSeam enough(3'000'000);
  platform::ScopedFileSeam inForce(enough);
  // While TANGRIM.EXE is there the check returns before it looks at the space, so the next call
  // would prove nothing.
  std::filesystem::remove(drives.path("c/TGRM35/TANGRIM.EXE"));
  checkFreeSpace();
  // The seam with enough room is still in force, so it is the unknown drive that ends this run,
  // not a shortage.
  destinationDrive = 'E';
  installPath = "E:\\TGRM35";
  EXPECT_EQ(fatalMessageOf(display, [] { checkFreeSpace(); }), " Cannot locate drive E");
}

}  // namespace
}  // namespace install
