#include "platform/files/device_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/disk_space.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_find.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_seam.h"
#include "platform/files/file_time.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace platform {
namespace {

using testing::DriveSandbox;
using testing::FaultyFileSeam;

// Drive A: is the sandbox's "floppy", missing until a test inserts the disk.
class DeviceErrors : public ::testing::Test {
 protected:
  DeviceErrors() { box.useDrives("A=floppy"); }
  ~DeviceErrors() override { setDeviceErrorHandler({}); }

  // A handler that notes each question, runs `onAsk` (a disk put in the
  // drive, say), then gives `answer`.
  void answerWith(DeviceErrorAnswer answer, std::function<void()> onAsk = {}) {
    setDeviceErrorHandler([this, answer, onAsk](const DeviceError& error) {
      asked.push_back(error);
      if (onAsk) onAsk();
      return answer;
    });
  }
  void insertDisk() const { box.makeFile("floppy/MARK", "marker"); }

  DriveSandbox box;
  std::vector<DeviceError> asked;
};

struct Operation {
  const char* name;
  std::function<bool()> run;  // true when it succeeded
};

bool opens(std::string_view dosPath) {
  int fd = openFile(dosPath, OpenMode::Read);
  if (fd >= 0) closeFile(fd);
  return fd >= 0;
}

const Operation kOperationsOnDriveA[] = {
    {"fileExists", [] { return fileExists("A:\\MARK"); }},
    {"isDirectory", [] { return isDirectory("A:\\"); }},
    {"openFile", [] { return opens("a:\\mark"); }},
    {"makeDirectory", [] { return makeDirectory("A:\\SUB"); }},
    {"findFiles", [] { return !findFiles("A:*.*").empty(); }},
    {"freeSpace", [] { return freeSpace(0).has_value(); }},
    {"fileTime", [] { return fileTime("A:\\MARK").has_value(); }},
    {"changeDirectory", [] { return changeDirectory("A:\\"); }},
    {"renameFile onto A:", [] { return renameFile("C:\\MOVED", "A:\\MOVED"); }},
};

TEST_F(DeviceErrors, AMissingDriveDirectoryAsksTheHandlerAndAbandonFailsAsBefore) {
  box.makeFile("MOVED", "");
  for (const auto& operation : kOperationsOnDriveA) {
    errno = 0;
    const bool before = operation.run();
    const int errorBefore = errno;
    answerWith(DeviceErrorAnswer::Abandon);
    asked.clear();
    errno = 0;
    EXPECT_EQ(operation.run(), before) << operation.name;
    EXPECT_EQ(errno, errorBefore) << operation.name;
    ASSERT_EQ(asked.size(), 1u) << operation.name;
    EXPECT_EQ(asked[0].drive, 0) << operation.name;
    EXPECT_EQ(asked[0].errorNumber, errorBefore) << operation.name;
    EXPECT_FALSE(before) << operation.name;
    setDeviceErrorHandler({});
  }
}

TEST_F(DeviceErrors, RetryAfterTheDiskIsInsertedRunsTheOperationAgain) {
  for (const auto& operation : kOperationsOnDriveA) {
    std::filesystem::remove_all(box.path("floppy"));
    box.makeFile("MOVED", "");
    asked.clear();
    answerWith(DeviceErrorAnswer::Retry, [this] { insertDisk(); });
    EXPECT_TRUE(operation.run()) << operation.name;
    EXPECT_EQ(asked.size(), 1u) << operation.name;
  }
}

// Only a mapped drive that is not ready is a device error.
TEST_F(DeviceErrors, OtherFailuresNeverAskTheHandler) {
  insertDisk();
  answerWith(DeviceErrorAnswer::Retry);
  EXPECT_FALSE(fileExists("A:\\ABSENT"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(fileExists("Q:\\X"));  // unmapped
  EXPECT_EQ(errno, ENODEV);
  EXPECT_FALSE(fileExists(box.path("floppy/absent/X")));  // a host path
  EXPECT_TRUE(findFiles("A:\\*.TXT").empty());            // nothing matched
  EXPECT_EQ(errno, ENOENT);
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Open, 1, EIO);
    ScopedFileSeam scoped(seam);
    EXPECT_EQ(openFile(box.path("floppy/MARK"), OpenMode::Read), -1);
    EXPECT_EQ(errno, EIO);
  }
  EXPECT_TRUE(asked.empty());
}

// The handler's own file operations (the installer changes drive on its way
// out) are never put back to it.
TEST_F(DeviceErrors, AnErrorInsideTheHandlerIsAbandonedAtOnce) {
  bool inner = true;
  answerWith(DeviceErrorAnswer::Abandon, [&inner] { inner = changeDirectory("A:\\"); });
  EXPECT_FALSE(fileExists("A:\\MARK"));
  EXPECT_FALSE(inner);
  EXPECT_EQ(asked.size(), 1u);
}

// A read that meets a not-ready error names the drive the file was opened on.
TEST_F(DeviceErrors, AFailedReadIsRepeatedOnRetry) {
  insertDisk();
  int fd = openFile("A:\\MARK", OpenMode::Read);
  ASSERT_GE(fd, 0);
  char buffer[16];
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Read, 1, EIO);
    ScopedFileSeam scoped(seam);
    answerWith(DeviceErrorAnswer::Retry);
    EXPECT_EQ(readFull(fd, buffer, sizeof buffer), 6);
    EXPECT_EQ(seam.callsSeen(), 3);  // the failed read, its repeat, the end
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].drive, 0);
  EXPECT_EQ(asked[0].errorNumber, EIO);
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Read, 1, ENXIO);
    ScopedFileSeam scoped(seam);
    answerWith(DeviceErrorAnswer::Abandon);
    EXPECT_EQ(readAt(fd, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(errno, ENXIO);
  }
  closeFile(fd);

  fd = openFile(box.path("floppy/MARK"), OpenMode::Read);  // a host path: no drive known
  ASSERT_GE(fd, 0);
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Read, 1, EIO);
    ScopedFileSeam scoped(seam);
    EXPECT_EQ(readFull(fd, buffer, sizeof buffer), -1);
  }
  closeFile(fd);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].drive, -1);
}

// Each host call of a directory made, a file created in it, written and
// closed fails in turn: each ends the steps with its error, or (a look at a
// kept directory listing, which is listed again instead) changes nothing:
// never a success with the file missing.
TEST(FileSeamSweep, EveryCallOfAnOperationMayFail) {
  DriveSandbox box;
  auto steps = [] {
    if (!makeDirectory("C:\\OUT")) return false;
    int fd = openFile("c:\\out\\NEW.TXT", OpenMode::Create);
    if (fd < 0) return false;
    const bool written = writeFile(fd, "abc", 3) == 3;
    return closeFile(fd) == 0 && written;
  };
  FaultyFileSeam counter(FaultyFileSeam::Call::Any, 0);
  {
    ScopedFileSeam scoped(counter);
    ASSERT_TRUE(steps());
  }
  ASSERT_GE(counter.callsSeen(), 5);
  int failures = 0;
  for (int n = 1; n <= counter.callsSeen(); ++n) {
    std::filesystem::remove_all(box.path("OUT"));
    FaultyFileSeam seam(FaultyFileSeam::Call::Any, n, EIO);
    ScopedFileSeam scoped(seam);
    errno = 0;
    const bool done = steps();
    EXPECT_TRUE(seam.fired()) << "call " << n;
    if (done) {
      EXPECT_EQ(box.readFile("OUT/NEW.TXT"), "abc") << "call " << n;
    } else {
      ++failures;
      EXPECT_EQ(errno, EIO) << "call " << n;
    }
  }
  EXPECT_GE(failures, 5);
}

}  // namespace
}  // namespace platform
