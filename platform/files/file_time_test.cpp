/*
 * Checks that a stamp set by path or through an open descriptor reads back the same either way,
 * and that a local date and time survives the conversion to a FileTime and back.
 */
#include "platform/files/file_time.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/files/dos_file.h"
#include "platform/testing/drive_sandbox.h"

namespace platform {
namespace {

using testing::DriveSandbox;

TEST(FileTime, SetAndGetByPathAndDescriptor) {
  DriveSandbox box;
  box.makeFile("Source.txt", "s");
  box.makeFile("Target.txt", "t");
  // The half second shows that the nanoseconds are stored too, not just whole seconds.
  FileTime stamp{654'000'000, 500'000'000};
  ASSERT_TRUE(setFileTime("SOURCE.TXT", stamp));
  EXPECT_EQ(fileTime("source.txt"), stamp);
  // As a copy does it: the source's stamp onto the open target.
  int fd = openFile("TARGET.TXT", OpenMode::ReadWrite);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(setFileTime(fd, *fileTime("SOURCE.TXT")));
  EXPECT_EQ(fileTime(fd), stamp);
  closeFile(fd);
  EXPECT_EQ(fileTime("TARGET.TXT"), stamp);
  EXPECT_FALSE(fileTime("MISSING.TXT"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(setFileTime("Q:\\X", stamp));
}

TEST(FileTime, LocalTimeRoundTrip) {
  // Both conversions use the same time zone, so the test needs no particular one.
  LocalTime noon{1992, 7, 15, 12, 30, 45, 25};
  LocalTime back = toLocalTime(fromLocalTime(noon));
  EXPECT_EQ(back.year, 1992);
  EXPECT_EQ(back.month, 7);
  EXPECT_EQ(back.day, 15);
  EXPECT_EQ(back.hour, 12);
  EXPECT_EQ(back.minute, 30);
  EXPECT_EQ(back.second, 45);
  EXPECT_EQ(back.hundredths, 25);
}

}  // namespace
}  // namespace platform
