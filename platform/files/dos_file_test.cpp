/*
 * Exercises the file services on real files in a temporary sandbox directory, comparing what a
 * call returns and leaves in errno with what is then on the disk. Failures a healthy disk will not
 * produce come from replacement seams: a ScopedFileSeam routes the library's system calls through
 * the seam until its block ends, so each block meets only its own fault. The sandbox creates and
 * reads files by their exact host names, while the calls under test often use another case or DOS
 * separators, which brings the path rules into play too. Checks of errno or its text directly
 * follow the failing call, before another call can overwrite it.
 */
#include "platform/files/dos_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_seam.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"
#include "platform/testing/program_run.h"

namespace platform {
namespace {

using testing::DriveSandbox;
using testing::FaultyFileSeam;

// Returns the failure as text, so that a comparison with expected contents shows which step
// failed. Only the first 256 bytes are read; a test with longer contents would see them cut off.
std::string readAll(std::string_view dosPath) {
  int fd = openFile(dosPath, OpenMode::Read);
  if (fd < 0) return "(cannot open)";
  char buffer[256];
  long got = readFull(fd, buffer, sizeof buffer);
  closeFile(fd);
  return got < 0 ? "(read failed)" : std::string(buffer, static_cast<size_t>(got));
}

// Returns right after a failed open, with nothing run in between, so callers can still examine
// errno. After a short write the file is closed all the same, because closeFile stands on the left
// of the &&.
bool writeAll(std::string_view dosPath, OpenMode mode, const std::string& bytes) {
  int fd = openFile(dosPath, mode);
  if (fd < 0) return false;
  bool complete = writeFile(fd, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
  return closeFile(fd) == 0 && complete;
}

TEST(DosFile, OpenModes) {
  DriveSandbox box;
  EXPECT_TRUE(writeAll("NEW.TXT", OpenMode::CreateNew, "one"));
  EXPECT_FALSE(writeAll("new.txt", OpenMode::CreateNew, "two"));  // exists in another case
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(writeAll("new.txt", OpenMode::Append, "+"));
  EXPECT_EQ(readAll("NEW.TXT"), "one+");
  int fd = openFile("NEW.TXT", OpenMode::ReadWrite);
  ASSERT_GE(fd, 0);
  // Position 1 is the second byte, so writing one "N" turns "one+" into "oNe+" and leaves the
  // length alone.
  EXPECT_EQ(seekFile(fd, 1, SEEK_SET), 1);
  EXPECT_EQ(writeFile(fd, "N", 1), 1);
  EXPECT_EQ(syncFile(fd), 0);
  EXPECT_EQ(closeFile(fd), 0);
  EXPECT_EQ(readAll("NEW.TXT"), "oNe+");
  EXPECT_TRUE(writeAll("NEW.TXT", OpenMode::Create, "x"));
  EXPECT_EQ(readAll("NEW.TXT"), "x");

  EXPECT_EQ(openFile("MISSING.TXT", OpenMode::Read), -1);
  EXPECT_EQ(lastErrorText(), "No such file or directory");
  EXPECT_EQ(openFile("Q:\\X.TXT", OpenMode::Create), -1);  // unmapped drive
  EXPECT_EQ(errno, ENODEV);
}

TEST(DosFile, CreatingInAnotherCaseReplacesTheExistingFile) {
  DriveSandbox box;
  box.makeFile("Data/Report.Txt", "old contents");
  EXPECT_TRUE(writeAll("DATA\\REPORT.TXT", OpenMode::Create, "new"));
  EXPECT_EQ(box.readFile("Data/Report.Txt"), "new");
  // A second file created under the upper-case name would make this count 2, even if the first had
  // been left intact.
  auto entries = std::distance(std::filesystem::directory_iterator(box.path("Data")),
                               std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1);
}

TEST(DosFile, DirectoryIsNoFile) {
  DriveSandbox box;
  box.makeDirectory("Sub");
  for (OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite, OpenMode::Create, OpenMode::Append}) {
    // Cleared on each round, since the EISDIR left by the previous mode would otherwise satisfy
    // the check.
    errno = 0;
    EXPECT_EQ(openFile("SUB", mode), -1) << static_cast<int>(mode);
    EXPECT_EQ(errno, EISDIR) << static_cast<int>(mode);
  }
  EXPECT_TRUE(isDirectory("sub"));
  EXPECT_TRUE(fileExists("sub"));
  EXPECT_FALSE(removeFile("SUB"));
}

TEST(DosFile, ExistenceRemovalRenameAndDirectories) {
  DriveSandbox box;
  box.makeFile("Old.txt", "1");
  box.makeFile("Other.txt", "2");
  EXPECT_TRUE(fileExists("OLD.TXT"));
  EXPECT_FALSE(isDirectory("OLD.TXT"));
  EXPECT_TRUE(renameFile("old.txt", "OTHER.TXT"));  // replaces the target
  EXPECT_FALSE(fileExists("OLD.TXT"));
  // The name on the disk keeps its own case although the target was given as OTHER.TXT; only the
  // contents changed.
  EXPECT_EQ(box.readFile("Other.txt"), "1");
  EXPECT_TRUE(removeFile("other.TXT"));
  EXPECT_FALSE(fileExists("Other.txt"));
  EXPECT_FALSE(removeFile("other.TXT"));
  EXPECT_TRUE(makeDirectory("NewDir"));
  EXPECT_FALSE(makeDirectory("NEWDIR"));  // exists in another case
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(isDirectory("newdir"));
}

// Writes at most `limit` bytes per call, and fails from the call `failAt` on.
class ShortWriteSeam : public FileSeam {
 public:
  ShortWriteSeam(size_t limit, int failAt) : limit_(limit), failAt_(failAt) {}
  ssize_t write(int fd, const void* buffer, size_t count) override {
    // Calls count from 1, the interrupted one included, and the failure is tested first: with
    // failAt 1 even the first call gives ENOSPC instead of EINTR.
    if (++calls_ >= failAt_) {
      errno = ENOSPC;
      return -1;
    }
    if (calls_ == 1) {
      errno = EINTR;  // interrupted before anything was written: retried
      return -1;
    }
    return FileSeam::write(fd, buffer, std::min(count, limit_));
  }

 private:
  size_t limit_;
  int failAt_;
  int calls_ = 0;
};

// Two programs replacing one file at once each write a scratch file of
// their own; one left by an ended program of this number is replaced.
TEST(DosFile, ScratchFilesOfTwoProgramsNeverMeet) {
  DriveSandbox box;
  std::string mine;
  int fd = createScratchFile("C:\\CONFIG.$$$", mine);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(writeFile(fd, "mine", 4), 4);
  // The child has a process number of its own, so the same base yields another name there. Its
  // result comes back as the exit status, 0 for success.
  const testing::Outcome other = testing::runInChild({.directory = box.root()}, [] {
    std::string theirs;
    int theirFd = createScratchFile("C:\\CONFIG.$$$", theirs);
    return theirFd >= 0 && writeFile(theirFd, "theirs", 6) == 6 && closeFile(theirFd) == 0 ? 0 : 1;
  });
  EXPECT_EQ(other.status, 0);
  closeFile(fd);
  // substr(3) drops "C:\", leaving the name relative to the sandbox root.
  EXPECT_EQ(box.readFile(mine.substr(3)), "mine");
  int scratchFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(box.root()))
    scratchFiles += entry.path().filename().string().starts_with("CONFIG.$$$");
  EXPECT_EQ(scratchFiles, 2);

  std::string again;  // left by an ended program of this number
  fd = createScratchFile("C:\\CONFIG.$$$", again);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(again, mine);
  closeFile(fd);
  // Empty contents show that the earlier file, which held "mine", was not reopened as it was.
  EXPECT_EQ(box.readFile(mine.substr(3)), "");
}

// What a killed program left goes with the next run that writes there.
TEST(DosFile, ScratchFilesOfProgramsThatNoLongerRunAreRemoved) {
  DriveSandbox box;
  // A child that has run and been waited for supplies a process number that was real but no longer
  // runs.
  testing::StartedChild child = testing::startInChild({}, [] { return 0; });
  const pid_t gone = child.pid();
  ASSERT_EQ(child.finish().status, 0);
  const std::string running = std::to_string(::getppid());
  // Only the first two names qualify for removal. The third carries the number of this test's
  // parent, which is still running; the others lack "$$$", lack a number after it, or have a
  // letter in the number.
  const std::vector<std::string> names = {"CONFIG.$$$" + std::to_string(gone), "SALES.SPC.$$$" + std::to_string(gone),
                                          "TANGRIM.EXE.$$$" + running, "KEEP.TXT", "NOTE$$$", "X.$$$12a"};
  for (const std::string& name : names) box.makeFile("SUB/" + name, "left");
  std::string scratch;
  const int fd = createScratchFile("C:\\SUB\\NEW.$$$", scratch);
  ASSERT_GE(fd, 0);
  closeFile(fd);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(box.path("SUB")))
    left.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted to match the list below.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"KEEP.TXT", "NEW.$$$" + std::to_string(::getpid()), "NOTE$$$",
                                            "TANGRIM.EXE.$$$" + running, "X.$$$12a"}));
}

// A FIFO or a device where a file is expected never holds the program up.
TEST(DosFile, OpeningWithoutWaitingTellsRegularFilesFromTheRest) {
  DriveSandbox box;
  box.makeFile("FILE.TXT", "text");
  // Nothing ever opens this FIFO for writing, so a plain read-only open would block here for good.
  ASSERT_EQ(::mkfifo(box.path("PIPE").c_str(), 0600), 0);
  for (const char* path : {"C:\\FILE.TXT", "C:\\PIPE", "/dev/null"}) {
    const int fd = openFile(path, OpenMode::ReadNoWait);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(isRegularFile(fd), std::string_view(path) == "C:\\FILE.TXT") << path;
    closeFile(fd);
  }
  EXPECT_EQ(readAll("C:\\FILE.TXT"), "text");
}

TEST(DosFile, LinksAreEntriesAndNeverCreatedThrough) {
  DriveSandbox box;
  // The target does not exist, which separates the two tests below: entryExists sees the link
  // itself, fileExists follows it.
  std::filesystem::create_symlink("NOWHERE.TXT", box.path("LINK.TXT"));
  EXPECT_TRUE(entryExists("link.txt"));
  EXPECT_FALSE(fileExists("link.txt"));
  EXPECT_FALSE(writeAll("LINK.TXT", OpenMode::CreateNew, "x"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_LT(openFile("LINK.TXT", OpenMode::ReadWriteNoLink), 0);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_TRUE(removeFile("LINK.TXT"));
  EXPECT_FALSE(entryExists("LINK.TXT"));
  EXPECT_FALSE(std::filesystem::exists(box.path("NOWHERE.TXT")));
}

TEST(DosFile, LocksConflictBetweenOpensAndFollowTheFile) {
  DriveSandbox box;
  box.makeFile("T.DB", "table");
  // An flock lock belongs to the open, not to the process, so two opens within one program can
  // conflict.
  int first = openFile("T.DB", OpenMode::ReadWrite), second = openFile("T.DB", OpenMode::Read);
  ASSERT_TRUE(lockFile(first, FileLock::Shared));
  EXPECT_TRUE(lockFile(second, FileLock::Shared));
  EXPECT_FALSE(lockFile(first, FileLock::Exclusive));
  EXPECT_EQ(errno, EWOULDBLOCK);
  // Closing the descriptor gives up its shared lock, and the exclusive request refused above now
  // succeeds.
  closeFile(second);
  EXPECT_TRUE(lockFile(first, FileLock::Exclusive));
  EXPECT_TRUE(isFileAt(first, "t.db"));
  box.makeFile("NEW.DB", "other");
  // The descriptor still refers to the old file, while the name now leads to another one.
  std::filesystem::rename(box.path("NEW.DB"), box.path("T.DB"));
  EXPECT_FALSE(isFileAt(first, "T.DB"));
  closeFile(first);
}

TEST(DosFile, WriteLoopsOverShortWritesAndReportsWhatWasWritten) {
  DriveSandbox box;
  int fd = openFile("OUT.BIN", OpenMode::Create);
  ASSERT_GE(fd, 0);
  {
    // The failure at call 100 is never reached. Ten bytes take five calls: the interrupted one,
    // then 3, 3, 3 and 1 bytes.
    ShortWriteSeam seam(3, 100);
    ScopedFileSeam scoped(seam);
    EXPECT_EQ(writeFile(fd, "0123456789", 10), 10);
  }
  {
    ShortWriteSeam seam(4, 4);  // EINTR, 4 bytes, 4 bytes, then a full disk
    ScopedFileSeam scoped(seam);
    EXPECT_EQ(writeFile(fd, "abcdefghijkl", 12), 8);
    EXPECT_EQ(errno, ENOSPC);
  }
  closeFile(fd);
  // Both blocks write through one descriptor, so the 8 bytes that got through in the second follow
  // the 10 of the first.
  EXPECT_EQ(box.readFile("OUT.BIN"), "0123456789abcdefgh");
}

TEST(DosFile, InjectedFailuresReachTheCaller) {
  DriveSandbox box;
  box.makeFile("IN.BIN", std::string(100, 'x'));
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Write, 1, ENOSPC);
    ScopedFileSeam scoped(seam);
    int fd = openFile("OUT.BIN", OpenMode::Create);
    ASSERT_GE(fd, 0);
    // A write that fails at once reports 0 bytes, not -1; the caller recognises failure by a count
    // below the one requested.
    EXPECT_EQ(writeFile(fd, "abc", 3), 0);
    EXPECT_EQ(lastErrorText(), "No space left on device");
    EXPECT_TRUE(seam.fired());
    closeFile(fd);
  }
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Read, 1, EIO);
    ScopedFileSeam scoped(seam);
    EXPECT_EQ(readAll("IN.BIN"), "(read failed)");
  }
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Open, 1, ENOMEDIUM);
    ScopedFileSeam scoped(seam);
    EXPECT_EQ(openFile("IN.BIN", OpenMode::Read), -1);
    EXPECT_EQ(errno, ENOMEDIUM);
  }
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Fsync, 1, EIO);
    ScopedFileSeam scoped(seam);
    int fd = openFile("IN.BIN", OpenMode::Read);
    EXPECT_EQ(syncFile(fd), -1);
    closeFile(fd);
  }
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Rename, 1, EIO);
    ScopedFileSeam scoped(seam);
    EXPECT_FALSE(renameFile("IN.BIN", "X"));
  }
  // Read after the last seam is gone: the failed rename left the file under its old name with its
  // contents whole.
  EXPECT_EQ(readAll("IN.BIN"), std::string(100, 'x'));
}

// Delivers one byte per read, after an interrupted first read.
class TrickleReadSeam : public FileSeam {
 public:
  ssize_t read(int fd, void* buffer, size_t count) override {
    if (calls_++ == 0) {
      errno = EINTR;
      return -1;
    }
    // The minimum keeps a request for 0 bytes at 0.
    return FileSeam::read(fd, buffer, std::min<size_t>(count, 1));
  }

 private:
  int calls_ = 0;
};

TEST(DosFile, ReadFullGathersShortReads) {
  DriveSandbox box;
  box.makeFile("IN.TXT", "hello");
  TrickleReadSeam seam;
  ScopedFileSeam scoped(seam);
  // readAll asks for 256 bytes, so the loop runs on past each short read: one interruption, five
  // single bytes, then a read of 0 that marks the end. Stopping at the first short read would give
  // "h".
  EXPECT_EQ(readAll("IN.TXT"), "hello");
}

}  // namespace
}  // namespace platform
