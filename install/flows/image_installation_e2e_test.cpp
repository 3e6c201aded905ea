// Whole installations in a real pseudo-terminal from disk sets of floppy
// images that the disk-set builder makes: drive A: is all the images of a
// set, nothing is mounted and nothing swapped by hand; each Enter at a disk
// request finds the image that holds the disk asked for. Images that
// cannot be read make the drive not ready.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "install/flows/testing/full_installation.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::FullInstallation;
using testing::kNotReady;

class ImageInstallation : public FullInstallation {
 protected:
  void SetUp() override {
    FullInstallation::SetUp();
    if (IsSkipped()) return;
    if (!testing::imageToolsInstalled()) GTEST_SKIP() << "mtools or dosfstools is not installed";
  }
  // Every file on C:, which is emptied for the next installation.
  std::map<std::string, std::string> takeInstalledFiles() const {
    std::map<std::string, std::string> files = testing::filesBelow(driveC_);
    for (const auto& entry : fs::directory_iterator(driveC_)) fs::remove_all(entry.path());
    return files;
  }
};

// The same installation from the directory set afterwards leaves the
// same files.
TEST_F(ImageInstallation, HardDiskFromTheSmallDiskImages) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("5.25", true));
  ASSERT_NO_FATAL_FAILURE(startNotingErrors());
  std::vector<std::string> asked = installProductTo("1", "1");
  EXPECT_EQ(asked, (std::vector<std::string>{"BRAXEL DISK 1", "BRAXEL DISK 2", "BRAXEL DISK 3", "GELVANE DISK"}));
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("KAVRO.SOR");
  expectNoScratchLeft();
  EXPECT_EQ(fileBytes(errors_), "");
  const std::map<std::string, std::string> fromImages = takeInstalledFiles();

  ASSERT_NO_FATAL_FAILURE(buildDisks("5.25"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "1");
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  EXPECT_TRUE(takeInstalledFiles() == fromImages) << "the installations from images and directories differ";
}

// The requests come back to the first disk (the package's) after the
// program disks, and Enter finds it again.
TEST_F(ImageInstallation, HardDiskFromTheLargeDiskImagesWithAPackage) {
  auto install = [this] {
    std::vector<std::string> asked = installProductTo("1", "4");
    EXPECT_TRUE(type({"1", "Enter"}, " Please enter the path in which to install Orvanel :")) << screenText();
    session_->sendKeys({"Enter"});
    for (const std::string& label : insertDisksUntil(" Orvanel installation completed ")) asked.push_back(label);
    EXPECT_TRUE(type({"Enter"}, testing::kOptionalMenu)) << screenText();
    return asked;
  };
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5", true));
  ASSERT_NO_FATAL_FAILURE(startNotingErrors());
  EXPECT_EQ(install(), (std::vector<std::string>{"BRAXEL DISK 2\\3", "GELVANE\\FORMSMITH DISK",
                                                 "INSTALLATION\\ORVANEL\\BRAXEL DISK 1"}));
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectNoScratchLeft();
  const std::map<std::string, std::string> fromImages = takeInstalledFiles();
  EXPECT_EQ(fromImages.count("TGRM35/KELPIN/ORVANEL.TXT"), 1u);

  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  install();
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  EXPECT_TRUE(takeInstalledFiles() == fromImages) << "the installations from images and directories differ";
}

// An image cut short, one that is not there and a file that is no FAT
// image: the drive is not ready, the reason is on standard error once
// however often the user retries, and E ends the installation.
TEST_F(ImageInstallation, UnreadableImagesMakeTheDriveNotReady) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5", true));
  const fs::path cut = scratch_.path() / "cut.img";
  scratch_.write("cut.img", fileBytes(diskImage(1)).substr(0, 300000));
  scratch_.write("notes.txt", std::string(4000, 'x'));
  const fs::path missing = scratch_.path() / "missing.img";
  struct Case {
    const char* name;
    std::string image;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"damaged", cut.string(), cut.string() + " is damaged: it has 300000 bytes, its boot sector says 1474560"},
      {"missing", missing.string() + "|", missing.string() + " is missing"},
      {"not FAT", (scratch_.path() / "notes.txt").string(),
       (scratch_.path() / "notes.txt").string() + " is not a FAT disk image mtools can read (mcopy: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driveMap_ = "\"A=" + c.image + ",C=" + driveC_.string() + "\"";
    ASSERT_NO_FATAL_FAILURE(startNotingErrors());
    ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
    ASSERT_TRUE(type({"3", "Enter"}, testing::kDrivePrompt)) << screenText();
    ASSERT_TRUE(type({"Enter"}, testing::kFerrovaRequest)) << screenText();
    ASSERT_TRUE(type({"Enter"}, kNotReady)) << screenText();
    const std::string question = row(12);
    ASSERT_TRUE(type({"r"}, std::string(kNotReady) + "R")) << screenText();
    ASSERT_TRUE(typeUntilRow({"Enter"}, 12, question)) << screenText();
    session_->sendKeys({"e", "Enter"});
    expectEnded(1);
    const std::string told = "install: drive A: " + c.reason;
    const std::string errors = fileBytes(errors_);
    EXPECT_EQ(errors.substr(0, told.size()), told) << errors;
    EXPECT_EQ(errors.find("install: drive A:", 1), std::string::npos) << "told more than once: " << errors;
    expectNoScratchLeft();
  }
}

}  // namespace
}  // namespace install
