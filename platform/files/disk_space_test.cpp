/*
 * Asks for the free space of three sandbox drives: one that is ready, one whose directory is
 * missing and one unmapped, telling the two failures apart by errno.
 */
#include "platform/files/disk_space.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/testing/drive_sandbox.h"

namespace platform {
namespace {

TEST(FreeSpace, OfMappedAndUnmappedDrives) {
  testing::DriveSandbox box;
  std::string drives = "B=" + box.path("gone");
  box.useDrives(drives.c_str());
  auto free = freeSpace(2);
  ASSERT_TRUE(free);
  EXPECT_GT(*free, 0u);
  EXPECT_FALSE(freeSpace(1));  // directory missing: not ready
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(freeSpace(25));
  EXPECT_EQ(errno, ENODEV);
}

}  // namespace
}  // namespace platform
