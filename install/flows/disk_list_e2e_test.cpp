// Drive A: as a list of disks, in a real pseudo-terminal: a whole
// installation from a list of directories and from a mix of directories
// and images, with Enter alone at each request; an image replaced while
// the installer runs is read again at the next request; a file too large
// for any floppy is refused as no floppy image, with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "install/flows/testing/full_installation.h"
#include "platform/files/program_search.h"
#include "platform/testing/program_run.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::FullInstallation;
using testing::imageToolsInstalled;
using testing::kNotReady;

class DiskList : public FullInstallation {
 protected:
  // A 1.44 MB FAT image at `image` holding the file `name` with `bytes`.
  void makeImage(const fs::path& image, const std::string& name, const std::string& bytes) const {
    const fs::path file = scratch_.path() / "image-files" / name;
    scratch_.write(fs::relative(file, scratch_.path()).string(), bytes);
    const auto run = [](const std::string& program, const std::vector<std::string>& arguments) {
      const platform::testing::Outcome outcome = platform::testing::runProgram(program, arguments, {});
      ASSERT_EQ(outcome.status, 0) << program << ": " << outcome.err;
    };
    run(*platform::findProgram("mkfs.fat", "/usr/sbin:/sbin"), {"-C", image.string(), "1440"});
    run(*platform::findProgram("mcopy"), {"-i", image.string(), file.string(), "::/" + name});
  }
  // From the start screen to the Ferrova request on drive A.
  void askForTheFerrovaDisk() {
    ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
    ASSERT_TRUE(type({"3", "Enter"}, testing::kDrivePrompt)) << screenText();
    ASSERT_TRUE(type({"Enter"}, testing::kFerrovaRequest)) << screenText();
  }
};

// The README's and the manual page's example: DOS_DRIVES="A=.../disk1|
// .../disk2|...", Enter at each request.
TEST_F(DiskList, AListOfDirectoriesInstallsWithEnterAtEachRequest) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("5.25"));
  std::vector<fs::path> disks;
  for (int disk = 1; disk <= diskCount(); ++disk) disks.push_back(diskDirectory(disk));
  useDiskList(disks);
  ASSERT_NO_FATAL_FAILURE(startNotingErrors());
  std::vector<std::string> asked = installProductTo("1", "1");
  EXPECT_EQ(asked, (std::vector<std::string>{"BRAXEL DISK 1", "BRAXEL DISK 2", "BRAXEL DISK 3", "GELVANE DISK"}));
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("KAVRO.SOR");
  EXPECT_EQ(fileBytes(errors_), "");
  EXPECT_TRUE(fs::is_empty(temporary_)) << "a directory is served as it is, nothing copied";
}

// Odd disks as directories, even ones as images, in the list's order.
TEST_F(DiskList, AListMayMixDirectoriesAndImages) {
  if (!imageToolsInstalled()) GTEST_SKIP() << "mtools or dosfstools is not installed";
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5", true));
  const fs::path images = disks_;
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  std::vector<fs::path> disks;
  for (int disk = 1; disk <= diskCount(); ++disk)
    disks.push_back(disk % 2 == 1 ? diskDirectory(disk) : images / ("disk" + std::to_string(disk) + ".img"));
  useDiskList(disks);
  ASSERT_NO_FATAL_FAILURE(startNotingErrors());
  std::vector<std::string> asked = installProductTo("1", "2");
  EXPECT_EQ(asked, (std::vector<std::string>{"BRAXEL DISK 2\\3", "GELVANE\\FORMSMITH DISK"}));
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("OSTA.SOR");
  EXPECT_EQ(fileBytes(errors_), "");
  expectNoScratchLeft();
}

// The image in the drive lacks the Ferrova installer; replaced by one that
// holds it while the request waits, the next Enter finds it and starts it.
TEST_F(DiskList, AnImageReplacedWhileInUseIsReadAgainAtTheNextRequest) {
  if (!imageToolsInstalled()) GTEST_SKIP() << "mtools or dosfstools is not installed";
  const fs::path floppy = scratch_.path() / "floppy.img";
  ASSERT_NO_FATAL_FAILURE(makeImage(floppy, "README.TXT", "not the Ferrova disk\r\n"));
  ASSERT_NO_FATAL_FAILURE(makeImage(scratch_.path() / "ferrova.img", "BROVALT.EXE",
                                    "#!/bin/sh\necho \"$0\" > \"" + record_.string() + "\"\nexit 7\n"));
  driveMap_ = "\"A=" + floppy.string() + "|,C=" + driveC_.string() + "\"";
  ASSERT_NO_FATAL_FAILURE(startNotingErrors());
  ASSERT_NO_FATAL_FAILURE(askForTheFerrovaDisk());
  ASSERT_TRUE(typeUntilRow({"Enter"}, 25, testing::statusRow(testing::kStartHint, "Incorrect disk in drive A")))
      << screenText();
  fs::rename(scratch_.path() / "ferrova.img", floppy);
  session_->sendKeys({"Enter"});
  expectEnded(7);
  EXPECT_NE(recorded().find("BROVALT.EXE"), std::string::npos) << recorded();
  EXPECT_EQ(fileBytes(errors_), "");
  // The program runs from the copy of the new image; the old copy is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(temporary_), fs::directory_iterator()), 1);
}

// A file larger than a 2.88 MB floppy is never read as one: the drive is
// not ready, and standard error says why.
TEST_F(DiskList, AFileLargerThanAnyFloppyIsRefusedWithItsReason) {
  const fs::path large = scratch_.path() / "large.img";
  scratch_.write("large.img", std::string(2949121, '\0'));
  driveMap_ = "\"A=" + large.string() + ",C=" + driveC_.string() + "\"";
  ASSERT_NO_FATAL_FAILURE(startNotingErrors());
  ASSERT_NO_FATAL_FAILURE(askForTheFerrovaDisk());
  ASSERT_TRUE(type({"Enter"}, kNotReady)) << screenText();
  session_->sendKeys({"e", "Enter"});
  expectEnded(1);
  EXPECT_EQ(fileBytes(errors_), "install: drive A: " + large.string() +
                                    " is not a floppy image: it has 2949121 bytes, more than the 2949120 of the "
                                    "largest floppy\n");
  expectNoScratchLeft();
}

}  // namespace
}  // namespace install
