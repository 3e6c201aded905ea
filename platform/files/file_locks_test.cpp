// The locks that keep a file from being replaced while another program
// writes it, and a directory from two installations at once.
#include "platform/files/file_locks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/dos_file.h"
#include "platform/testing/drive_sandbox.h"

namespace platform {
namespace {

using testing::DriveSandbox;

TEST(FileLocks, AFileHeldByAnotherOpenIsInUse) {
  DriveSandbox box;
  box.makeFile("TABLE.DB", "rows");
  std::filesystem::create_symlink("TABLE.DB", box.path("LINK.DB"));
  EXPECT_EQ(lockFileForReplacing("C:\\MISSING.DB").outcome, LockOutcome::NothingThere);
  EXPECT_EQ(lockFileForReplacing("C:\\LINK.DB").outcome, LockOutcome::NothingThere);  // replaced, not followed

  const int writer = openFile("C:\\TABLE.DB", OpenMode::ReadWrite);  // as the table library holds it
  ASSERT_TRUE(lockFile(writer, FileLock::Exclusive));
  EXPECT_EQ(lockFileForReplacing("C:\\table.db").outcome, LockOutcome::InUse);
  closeFile(writer);

  HeldLock held = lockFileForReplacing("C:\\table.db");
  ASSERT_EQ(held.outcome, LockOutcome::Locked);
  const int reader = openFile("C:\\TABLE.DB", OpenMode::Read);
  EXPECT_FALSE(lockFile(reader, FileLock::Shared));  // a reader waits for the new file
  closeFile(reader);
  closeFile(held.fd);
}

TEST(FileLocks, ADirectoryIsLockedOnceAtATime) {
  DriveSandbox box;
  box.makeDirectory("TGRM35");
  HeldLock first = lockDirectory("C:\\TGRM35");
  ASSERT_EQ(first.outcome, LockOutcome::Locked);
  HeldLock second = lockDirectory("C:\\tgrm35");
  EXPECT_EQ(second.outcome, LockOutcome::InUse);
  HeldLock again = lockDirectory("C:\\TGRM35\\.");
  EXPECT_EQ(again.outcome, LockOutcome::InUse);
  closeFile(first.fd);
  HeldLock after = lockDirectory("C:\\TGRM35");
  ASSERT_EQ(after.outcome, LockOutcome::Locked);
  EXPECT_EQ(lockDirectory("C:\\NOSUCH").outcome, LockOutcome::NothingThere);
  const int other = openFile("C:\\TGRM35\\..\\TGRM35\\..", OpenMode::Read);
  EXPECT_LT(other, 0);  // a directory is never a file
  closeFile(after.fd);
}

TEST(FileLocks, SameFileThroughTwoDescriptors) {
  DriveSandbox box;
  box.makeFile("A", "a");
  box.makeFile("B", "b");
  const int a = openFile("C:\\A", OpenMode::Read), alsoA = openFile("C:\\a", OpenMode::Read);
  const int b = openFile("C:\\B", OpenMode::Read);
  EXPECT_TRUE(isSameFile(a, alsoA));
  EXPECT_FALSE(isSameFile(a, b));
  for (int fd : {a, alsoA, b}) closeFile(fd);
}

}  // namespace
}  // namespace platform
