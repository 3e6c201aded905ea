// Staging the unpacker and running it, with a stand-in unpacker (a shell
// script) that records how it was called and ends with a chosen status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "install/services/installer_exit.h"
#include "install/services/location.h"
#include "install/services/testing/installation_drives.h"
#include "install/services/testing/memory_display.h"
#include "install/services/unpacking.h"
#include "platform/files/dos_path.h"
#include "platform/testing/drive_sandbox.h"

namespace install {
namespace {

using testing::InstallerEnded;
using testing::fatalMessageOf;
using testing::MemoryDisplay;

// Appends "pwd|arguments" to $UNPACKER_LOG; ends with the status named in
// $UNPACKER_STATUS_<archive base name>, else 0.
constexpr const char* kStandIn =
    "#!/bin/sh\n"
    "echo \"$(pwd)|$*\" >> \"$UNPACKER_LOG\"\n"
    "name=$(basename \"$2\" | tr -c 'A-Za-z0-9\\n' _)\n"
    "eval \"status=\\${UNPACKER_STATUS_$name:-0}\"\n"
    "[ \"$status\" = 0 ] || echo \"unzip.exe: $name: failed\" >&2\n"
    "exit $status\n";

class Unpacking : public ::testing::Test {
 protected:
  void SetUp() override {
    drives.makeFile("a/unzip.exe", kStandIn);
    drives.makeFile("a/SYS.ZIP", "archive");
    testing::mapDiskAndProductDirectory(drives);
    // Drives count from A: as 0, so 2 is C:; the unpacker runs in the current drive's directory.
    ASSERT_TRUE(platform::setCurrentDrive(2));
    ::setenv("UNPACKER_LOG", drives.path("log").c_str(), 1);
  }
  // The environment belongs to the whole process: a status left set would make the script fail in
  // a later test.
  void TearDown() override {
    ::unsetenv("UNPACKER_LOG");
    ::unsetenv("UNPACKER_STATUS_SYS_ZIP");
    ::unsetenv("UNPACKER_STATUS_B_ZIP");
  }
  // Symbolic links are resolved to match the paths the script logs. The path must exist, as
  // canonical throws otherwise.
  std::string host(const std::string& relative) const {
    return std::filesystem::canonical(drives.path(relative)).string();
  }
  // No log file means the script never ran, which the refusal tests check as "".
  std::string log() const { return std::filesystem::exists(drives.path("log")) ? drives.readFile("log") : ""; }

  platform::testing::DriveSandbox drives;
};

TEST_F(Unpacking, TheStagedCopyIsExecutableAndRemovedAtTheEnd) {
  MemoryDisplay display;
  // The trailing backslash checks that stageUnpacker does not add a second one.
  directoryName = "TGRM35\\";
  stageUnpacker();
  EXPECT_EQ(unpackerPath(), "C:\\TGRM35\\$#unzip.exe");
  struct stat info {};
  ASSERT_EQ(::stat(drives.path("c/TGRM35/$#unzip.exe").c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  // The fatal exit removes the staged copy before the ending, which MemoryDisplay turns into an
  // exception.
  EXPECT_THROW(abortInstallation(""), InstallerEnded);
  EXPECT_FALSE(std::filesystem::exists(drives.path("c/TGRM35/$#unzip.exe")));
}

TEST_F(Unpacking, AMemberGoesToTheDestinationWithHostPaths) {
  MemoryDisplay display;
  stageUnpacker();
  // The member loses its leading backslash and "C:\\" its trailing one. What is left, "C:", names
  // the drive's current directory, so the log shows c/TGRM35 and not the root.
  EXPECT_TRUE(unpackMember("A:\\SYS.ZIP", "\\TANGRIM.CFG", "C:\\"));
  EXPECT_EQ(log(), host("c/TGRM35") + "|-o " + host("a/SYS.ZIP") + " " + host("c/TGRM35") + " TANGRIM.CFG\n");
  EXPECT_EQ(display.textAt(30, 12, 16), " Unpacking files");

  ::setenv("UNPACKER_STATUS_SYS_ZIP", "3", 1);
  // The script's status 3 does not show in the message: unpackMember treats any nonzero code alike
  // and names the member.
  EXPECT_EQ(fatalMessageOf(display, [] { unpackMember("A:\\SYS.ZIP", "TANGRIMK.EXE", "C:"); }),
            " Cannot read file TANGRIMK.EXE");
  // What the unpacker said follows the messages on the terminal, never the screen.
  EXPECT_EQ(display.transcript(), " Cannot read file TANGRIMK.EXE \n  Install canceled \nunzip.exe: SYS_ZIP: failed\n");
}

TEST_F(Unpacking, AnUnpackerThatCannotStartIsAFailure) {
  MemoryDisplay display;
  // With no program to start, runUnpacker returns kNotStarted (-1), which counts as a failure like
  // any other nonzero code.
  setUnpackerPath("C:\\TGRM35\\$#unzip.exe");  // never staged
  EXPECT_EQ(fatalMessageOf(display, [] { unpackMember("A:\\SYS.ZIP", "TANGRIM.CFG", "C:"); }),
            " Cannot read file TANGRIM.CFG");
}

TEST_F(Unpacking, EveryArchiveIsUnpackedAndDeletedThenTheLastFailureReported) {
  drives.makeFile("c/TGRM35/a.zip", "1");
  drives.makeFile("c/TGRM35/B.ZIP", "2");
  drives.makeFile("c/TGRM35/c.zip", "3");
  drives.makeFile("c/TGRM35/keep.txt", "4");
  MemoryDisplay display;
  stageUnpacker();
  ::setenv("UNPACKER_STATUS_B_ZIP", "5", 1);
  // B.ZIP ends with 5 and c.zip after it with 0; a success does not reset the failure kept, so 5
  // is reported.
  EXPECT_EQ(fatalMessageOf(display, [] { unpackAll("C:\\TGRM35"); }), " Cannot unpack files: error code = 5");
  // Taken for the directory and not for each archive, as the archives are gone by now and
  // canonical would throw.
  const std::string directory = host("c/TGRM35");
  EXPECT_EQ(log(), directory + "|/o " + directory + "/a.zip\n" + directory + "|/o " + directory + "/B.ZIP\n" +
                       directory + "|/o " + directory + "/c.zip\n");
  // B.ZIP goes too, although its unpacking failed.
  for (const char* gone : {"a.zip", "B.ZIP", "c.zip"}) EXPECT_FALSE(std::filesystem::exists(directory + "/" + gone)) << gone;
  EXPECT_TRUE(std::filesystem::exists(directory + "/keep.txt"));
}

// Every flow's disks bring an archive: a directory without one lacks it.
TEST_F(Unpacking, NothingToUnpackMeansAMissingArchive) {
  MemoryDisplay display;
  stageUnpacker();
  // No backslash is added after "C:", since that would turn the current directory into the root;
  // hence the pattern "C:*.zip".
  EXPECT_EQ(fatalMessageOf(display, [] { unpackAll("C:"); }), " Cannot find file C:*.zip");
  EXPECT_EQ(log(), "");
}

// A FIFO where an archive is expected would hold the unpacker up for ever.
TEST_F(Unpacking, AnArchiveThatIsNoRegularFileIsRefused) {
  MemoryDisplay display;
  stageUnpacker();
  ASSERT_EQ(::mkfifo(drives.path("c/TGRM35/PIPE.ZIP").c_str(), 0600), 0);
  EXPECT_EQ(fatalMessageOf(display, [] { unpackAll("C:"); }), " File C:PIPE.ZIP is not a regular file");
  // mkfifo fails on a name that exists, so the regular archive has to go first.
  std::filesystem::remove(drives.path("a/SYS.ZIP"));
  ASSERT_EQ(::mkfifo(drives.path("a/SYS.ZIP").c_str(), 0600), 0);
  // The unpacker need not be staged again after the first fatal exit, as the refusal comes before
  // it would be run.
  EXPECT_EQ(fatalMessageOf(display, [] { unpackMember("A:\\SYS.ZIP", "TANGRIM.CFG", "C:"); }),
            " File A:\\SYS.ZIP is not a regular file");
  // Neither call got as far as the script.
  EXPECT_EQ(log(), "");
}

}  // namespace
}  // namespace install
