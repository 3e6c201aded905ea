// The kept directory listings of the lookups without regard to case: a
// directory is listed once while this program alone changes it, and any
// other change is seen at the next lookup.
#include "platform/files/directory_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace platform {
namespace {

using testing::DriveSandbox;
using testing::FaultyFileSeam;

std::string nameOnDisk(std::string_view dosPath) {
  return std::filesystem::path(*hostPath(dosPath)).filename().string();
}

TEST(DirectoryNames, CreatingManyFilesListsTheDirectoryOnce) {
  DriveSandbox box;
  box.makeDirectory("c");
  box.useDrives(("C=" + box.path("c")).c_str());
  FaultyFileSeam counter(FaultyFileSeam::Call::ListDirectory, 0);
  ScopedFileSeam scoped(counter);
  for (int i = 0; i < 50; ++i) {
    int fd = openFile("C:\\FILE" + std::to_string(i) + ".DAT", OpenMode::Create);
    ASSERT_GE(fd, 0);
    closeFile(fd);
  }
  EXPECT_LE(counter.callsSeen(), 1);
  EXPECT_EQ(nameOnDisk("C:\\file7.dat"), "FILE7.DAT");  // this program's own creations are known
}

TEST(DirectoryNames, ChangesByOthersAndRemovalsAreSeen) {
  DriveSandbox box;
  box.makeDirectory("c");
  box.useDrives(("C=" + box.path("c")).c_str());
  EXPECT_EQ(nameOnDisk("C:\\data.zip"), "data.zip");  // listed: not there
  box.makeFile("c/DATA.ZIP", "made by another program");
  EXPECT_EQ(nameOnDisk("C:\\data.zip"), "DATA.ZIP");

  ASSERT_TRUE(removeFile("C:\\data.zip"));
  int fd = openFile("C:\\data.zip", OpenMode::Create);
  ASSERT_GE(fd, 0);
  closeFile(fd);
  EXPECT_TRUE(std::filesystem::exists(box.path("c/data.zip")));
  EXPECT_FALSE(std::filesystem::exists(box.path("c/DATA.ZIP")));

  ASSERT_TRUE(renameFile("C:\\data.zip", "C:\\Other.Zip"));
  EXPECT_EQ(nameOnDisk("C:\\OTHER.ZIP"), "Other.Zip");
  EXPECT_EQ(nameOnDisk("C:\\DATA.ZIP"), "DATA.ZIP");  // gone: stays as written
}

}  // namespace
}  // namespace platform
