// Files replaced through a scratch file under the power-cut model: at every
// cut point the file is old or new and whole, and new once the replacement
// has returned. Replacements that leave out a sync show what the model
// catches.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/files/dos_file.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/power_cut_file_seam.h"

namespace platform {
namespace {

using testing::DriveSandbox;
using testing::PowerCutFileSeam;

const std::string kOld(5000, 'o');
const std::string kNew(10000, 'n');  // three pages

std::optional<std::string> contentAt(const DriveSandbox& box, const std::string& name) {
  if (!std::filesystem::exists(box.path(name))) return std::nullopt;
  return box.readFile(name);
}

// A replacement of T.TXT by kNew, each way of doing it.
bool replaceSoundly() {
  std::string scratch;
  int fd = createScratchFile("T.$$$", scratch);
  return fd >= 0 && writeFile(fd, kNew.data(), kNew.size()) == static_cast<long>(kNew.size()) &&
         putScratchFileInPlace(fd, scratch, "T.TXT");
}

bool replaceWithoutDataSync() {
  std::string scratch;
  int fd = createScratchFile("T.$$$", scratch);
  writeFile(fd, kNew.data(), kNew.size());
  closeFile(fd);
  return renameFile(scratch, "T.TXT") && syncDirectoryOf("T.TXT");
}

bool replaceWithoutDirectorySync() {
  std::string scratch;
  int fd = createScratchFile("T.$$$", scratch);
  writeFile(fd, kNew.data(), kNew.size());
  syncFile(fd);
  closeFile(fd);
  return renameFile(scratch, "T.TXT");
}

// What the sweep finds wrong with T.TXT over every cut point ("" when
// nothing): a file neither old nor new, or an old one after the return.
std::string sweepReplacement(const std::function<bool()>& replace) {
  DriveSandbox box;
  box.makeFile("T.TXT", kOld);
  PowerCutFileSeam seam(box.root());
  std::size_t returned = 0;
  {
    ScopedFileSeam scoped(seam);
    if (!replace()) return "the replacement failed: " + lastErrorText();
    returned = seam.position();
  }
  std::string wrong;
  testing::sweepPowerCuts(seam, [&](std::size_t cut, const std::string& what) {
    if (!wrong.empty()) return;
    const std::optional<std::string> now = contentAt(box, "T.TXT");
    if (now != kOld && now != kNew) wrong = "half written: " + what;
    if (cut >= returned && now != kNew) wrong = "not new after the return: " + what;
  });
  return wrong;
}

TEST(DosFilePowerCut, AReplacedFileIsOldOrNewAtEveryCutAndNewOnceReturned) {
  EXPECT_EQ(sweepReplacement(replaceSoundly), "");
}

TEST(DosFilePowerCut, TheModelCatchesAReplacementThatLeavesOutASync) {
  EXPECT_NE(sweepReplacement(replaceWithoutDataSync).find("half written"), std::string::npos);
  EXPECT_NE(sweepReplacement(replaceWithoutDirectorySync).find("not new after the return"),
            std::string::npos);
}

TEST(DosFilePowerCut, ARenameWithoutReplacingRefusesAnyEntryAtTheTarget) {
  DriveSandbox box;
  box.makeFile("FROM.TXT", "from");
  box.makeFile("FILE.TXT", "file");
  std::filesystem::create_symlink(box.path("NOWHERE"), box.path("LINK.TXT"));
  for (const char* target : {"FILE.TXT", "LINK.TXT"}) {
    EXPECT_FALSE(renameNoReplace("FROM.TXT", target)) << target;
    EXPECT_EQ(errno, EEXIST) << target;
  }
  EXPECT_EQ(box.readFile("FILE.TXT"), "file");
  EXPECT_TRUE(renameNoReplace("FROM.TXT", "NEW.TXT"));
  EXPECT_EQ(box.readFile("NEW.TXT"), "from");
  EXPECT_FALSE(std::filesystem::exists(box.path("FROM.TXT")));
}

TEST(DosFilePowerCut, DirectoriesSyncByTheirOwnPathOrAnEntryInThem) {
  DriveSandbox box;
  box.makeDirectory("SUB");
  box.makeFile("SUB/F.TXT", "f");
  EXPECT_TRUE(syncDirectory("SUB"));
  EXPECT_TRUE(syncDirectoryOf("SUB\\F.TXT"));
  EXPECT_TRUE(syncDirectoryOf("F.TXT"));  // the current directory, entry or not
  EXPECT_FALSE(syncDirectory("MISSING"));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace platform
