// Whole installations from damaged and crafted disk sets, of directories
// and of floppy images, in a real pseudo-terminal: a name that would lead
// out of the product directory, a FIFO where a file is expected, a split
// program with a piece missing or cut, a list of sums that a file no longer
// matches, an archive missing. Each ends the installation with its message
// and status 1, and nothing is written where it should not be; a set that
// is whole, with its list of sums or without, installs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "install/flows/testing/disk_edits.h"
#include "platform/testing/program_run.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::DiskKind;
using testing::EditedDisks;
using testing::fileBytes;

constexpr const char* kCanceled = "  Hard Disk installation canceled";
const std::string kConfigSys = "DEVICE=ANSI.SYS\r\nFILES=10\r\n";
const std::string kBackup = "the backup of an earlier installation\r\n";

class MediaChecks : public EditedDisks {
 protected:
  // CONFIG.SYS and its backup as a user's machine has them.
  void keepUsersConfiguration() {
    scratch_.write("C/CONFIG.SYS", kConfigSys);
    scratch_.write("C/CONFIG.TGM", kBackup);
  }
  void expectUsersConfigurationAsBefore() const {
    EXPECT_EQ(fileBytes(driveC_ / "CONFIG.SYS"), kConfigSys);
    EXPECT_EQ(fileBytes(driveC_ / "CONFIG.TGM"), kBackup);
  }
  // The installation ended with `message` above " Hard Disk installation
  // canceled".
  void expectRefused(const std::string& message) {
    expectEnded(1);
    EXPECT_EQ(row(1), " " + message) << screenText();
    EXPECT_EQ(row(2), kCanceled) << screenText();
  }
  void removeFirstPiece() { removeFromDisk(2, "BRAXEL2/TANGRIM.EX1"); }
  void renumberLastPiece() { renameOnDisk(3, "GELVAN/TANGRIM.EX3", "GELVAN/TANGRIM.EX4"); }
  // TANGRIM.EXE (24,000 bytes in three pieces) joins to 20,000.
  void cutLastPiece() {
    const std::string piece = readFromDisk(3, "GELVAN/TANGRIM.EX3");
    writeOnDisk(3, "GELVAN/TANGRIM.EX3", piece.substr(0, piece.size() - 4000));
  }

  // KORVE --check of the first disk's list, run in the product directory.
  platform::testing::Outcome checkWithKorve() {
    const fs::path list = scratch_.path() / "TANGRIM.SUM";
    scratch_.write("TANGRIM.SUM", readFromDisk(1, "TANGRIM.SUM"));
    return platform::testing::runProgram(KORVE_BINARY, {"--check", list.string()},
                                         {.directory = driveC_ / "TGRM35"});
  }
};

// A name that the DOS path rules would read as a way out of the product
// directory (over CONFIG.SYS before its backup is taken, or into the root
// of C:) is refused before anything of its disk directory is copied.
TEST_P(MediaChecks, CraftedNamesNeverWriteOutsideTheProductDirectory) {
  for (const std::string& name : {std::string("X\\..\\..\\CONFIG.SYS"), std::string("\\PWNED.TEXT")}) {
    SCOPED_TRACE(name);
    fs::remove_all(driveC_);
    fs::create_directories(driveC_);
    keepUsersConfiguration();
    ASSERT_NO_FATAL_FAILURE(buildSet());
    ASSERT_NO_FATAL_FAILURE(addCraftedName(1, "BRAXEL1", name));
    ASSERT_NO_FATAL_FAILURE(startInstaller());
    const std::string message = "File name \"" + name + "\" in A:\\BRAXEL1\\ is not a plain file name";
    installProductUntil(message);
    expectRefused(message);
    expectUsersConfigurationAsBefore();
    // The system files came before the program disk; nothing of it, and
    // nothing beside the product directory.
    EXPECT_EQ(namesOnC(), (std::vector<std::string>{"CONFIG.SYS", "CONFIG.TGM", "TGRM35/NOTELY", "TGRM35/NOTELY.COM",
                                                    "TGRM35/TANGRIM.CFG", "TGRM35/TANGRIM.SOR", "TGRM35/TANGRIMK.EXE"}));
  }
}

// What a split program or the list of sums says is missing or cut ends the
// installation, and KORVE --check names the file the list no longer fits.
TEST_P(MediaChecks, MissingAndCutPiecesAreRefused) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"first piece missing", [this] { removeFirstPiece(); }, "Cannot find file TANGRIM.EX1"},
      {"pieces 1, 2, 4", [this] { renumberLastPiece(); }, "Cannot find file TANGRIM.EX3"},
      {"last piece cut short", [this] { cutLastPiece(); }, "File C:\\TGRM35\\TANGRIM.EXE does not match TANGRIM.SUM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(driveC_ / "TGRM35");
    ASSERT_NO_FATAL_FAILURE(buildSet());
    ASSERT_NO_FATAL_FAILURE(c.damage());
    ASSERT_NO_FATAL_FAILURE(startInstaller());
    installProductUntil(c.message);
    expectRefused(c.message);
    EXPECT_FALSE(fs::exists(driveC_ / "CONFIG.SYS")) << "the installation went on";
  }
  const platform::testing::Outcome check = checkWithKorve();
  EXPECT_EQ(check.status, 1) << check.err;
  EXPECT_TRUE(check.out.starts_with("TANGRIM.EXE: differs: ") && check.out.find("length 20000 (listed: ") != std::string::npos)
      << check.out;
}

TEST_P(MediaChecks, AWholeSetInstallsWithItsListOfSumsOrWithout) {
  ASSERT_NO_FATAL_FAILURE(buildSet());
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "1");
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("KAVRO.SOR");
  const platform::testing::Outcome check = checkWithKorve();
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "");

  fs::remove_all(driveC_ / "TGRM35");
  ASSERT_NO_FATAL_FAILURE(removeFromDisk(1, "TANGRIM.SUM"));
  insertDisk(1);
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "1");
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("KAVRO.SOR");
}

// A package whose disk lacks its archive is no complete package.
TEST_P(MediaChecks, APackageWithoutItsArchiveIsRefused) {
  ASSERT_NO_FATAL_FAILURE(buildSet());
  ASSERT_NO_FATAL_FAILURE(removeFromDisk(1, "TRESKA/TRESKA.ZIP"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "1");
  ASSERT_TRUE(type({"1", "Enter"}, " Please enter the path in which to install Orvanel :")) << screenText();
  session_->sendKeys({"Enter"});
  insertDisksUntil("Cannot find file C:\\TGRM35\\KELPIN\\*.zip");
  expectEnded(1);
  EXPECT_EQ(row(1), " Cannot find file C:\\TGRM35\\KELPIN\\*.zip") << screenText();
  EXPECT_EQ(row(2), "  Orvanel installation canceled") << screenText();
  EXPECT_FALSE(fs::exists(driveC_ / "TGRM35/KELPIN/ORVANEL.TXT"));
}

INSTANTIATE_TEST_SUITE_P(BothKindsOfSet, MediaChecks, ::testing::Values(DiskKind::Directories, DiskKind::Images),
                         testing::kindName);

// A FIFO where a disk file, an archive or CONFIG.SYS is expected is refused
// at once (a directory set: an image holds no FIFO).
class FifosOnTheWay : public MediaChecks {};

TEST_P(FifosOnTheWay, AreRefusedWithoutWaiting) {
  struct Case {
    fs::path fifo;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"disk1/NOTELY", "File A:\\NOTELY is not a regular file"},
      {"disk1/SYS.ZIP", "File A:\\SYS.ZIP is not a regular file"},
      {"CONFIG.SYS", "File c:\\CONFIG.SYS is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fs::remove_all(driveC_);
    fs::create_directories(driveC_);
    ASSERT_NO_FATAL_FAILURE(buildSet());
    const fs::path fifo = c.fifo == "CONFIG.SYS" ? driveC_ / c.fifo : disks_ / c.fifo;
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(startInstaller());
    installProductUntil(c.message);
    expectRefused(c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(DirectorySet, FifosOnTheWay, ::testing::Values(DiskKind::Directories), testing::kindName);

// A fatal end after a call of the system failed says the system's reason on
// standard error once the terminal is given back: here drive C: is a floppy
// image, which is write-protected.
class SystemReasons : public MediaChecks {};

TEST_P(SystemReasons, FollowTheMessageOnStandardError) {
  ASSERT_NO_FATAL_FAILURE(buildSet());
  driveMap_ = "\"A=" + diskImage(1).string() + ",C=" + diskImage(2).string() + "|\"";
  const fs::path errors = scratch_.path() / "errors";
  ASSERT_NO_FATAL_FAILURE(startInstaller("2>" + errors.string(), "TMPDIR=" + scratch_.path().string()));
  ASSERT_NO_FATAL_FAILURE(answerUpToTheProductDirectory());
  session_->sendKeys({"Enter"});
  expectEnded(1);
  EXPECT_EQ(row(1), " Cannot access directory C:\\TGRM35") << screenText();
  EXPECT_EQ(fileBytes(errors), "install: C:\\TGRM35: Read-only file system\n");
}

INSTANTIATE_TEST_SUITE_P(ImageSet, SystemReasons, ::testing::Values(DiskKind::Images), testing::kindName);

}  // namespace
}  // namespace install
