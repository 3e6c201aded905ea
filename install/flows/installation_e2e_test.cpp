// Whole installations in a real pseudo-terminal, from disk sets that the
// disk-set builder makes of its sample product: drive A: is a symbolic link
// that the test points at the disk each request names, as a user inserts
// disks; afterwards the files on C: are compared with the product tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "install/flows/testing/full_installation.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::filesBelow;
using testing::FullInstallation;
using testing::kOptionalMenu;
using testing::kSampleProduct;
using testing::stampOf;

// The returned list holds the label of each requested disk in order. With the 5.25-inch set the
// three BRAXEL disks are separate, so each has a request of its own before GELVANE DISK.
TEST_F(FullInstallation, HardDiskWithTheSmallDisksAsksForEachProgramDiskInOrder) {
  // An ASSERT inside a helper leaves only that helper; this wrapper also ends the test, so nothing
  // below runs on half-built disks or a dead session.
  ASSERT_NO_FATAL_FAILURE(buildDisks("5.25"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  // The first argument is the installation type, the second the answer on the screen that begins
  // "To properly install Tangrim"; that second answer decides which sort order is installed.
  std::vector<std::string> asked = installProductTo("1", "1");
  EXPECT_EQ(asked, (std::vector<std::string>{"BRAXEL DISK 1", "BRAXEL DISK 2", "BRAXEL DISK 3", "GELVANE DISK"}));
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("KAVRO.SOR");
  // Only the presence of both settings is checked, not their values; the file's text is printed
  // when one is absent.
  std::string configSys = fileBytes(driveC_ / "CONFIG.SYS");
  EXPECT_NE(configSys.find("FILES="), std::string::npos) << configSys;
  EXPECT_NE(configSys.find("BUFFERS="), std::string::npos) << configSys;
}

// Here BRAXEL DISK 1 shares a disk with the installation files, and 2 and 3 share another, so the
// four requests of the small set shrink to two.
TEST_F(FullInstallation, HardDiskWithTheLargeDisksNeedsFewerRequests) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  std::vector<std::string> asked = installProductTo("1", "2");
  EXPECT_EQ(asked, (std::vector<std::string>{"BRAXEL DISK 2\\3", "GELVANE\\FORMSMITH DISK"}));
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("OSTA.SOR");
}

TEST_F(FullInstallation, NetworkInstallationLeavesConfigSysAlone) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  // The file has to be there before the installer starts. Comparing it byte for byte afterwards
  // catches a changed value as well as an added line or altered line end.
  scratch_.write("C/CONFIG.SYS", "FILES=10\r\nBUFFERS=5\r\n");
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("2", "3");
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("OSTA.SOR");
  EXPECT_EQ(fileBytes(driveC_ / "CONFIG.SYS"), "FILES=10\r\nBUFFERS=5\r\n");
  EXPECT_FALSE(fs::exists(driveC_ / "CONFIG.TGM"));
}

// Orvanel's tables, stamped with the installed sort order ("swedfin").
TEST_F(FullInstallation, PackagesAreInstalledAndTheirTablesStamped) {
  // Answer 4 installs the "swedfin" order, which is why the expected stamp below is computed from
  // that name.
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "4");
  ASSERT_TRUE(type({"1", "Enter"}, " Please enter the path in which to install Orvanel :")) << screenText();
  // Enter accepts the offered path; the disks are then changed on request until the completion
  // line appears.
  session_->sendKeys({"Enter"});
  insertDisksUntil(" Orvanel installation completed ");
  ASSERT_TRUE(type({"Enter"}, kOptionalMenu)) << screenText();
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));

  const unsigned stamp = stampOf("swedfin");
  // Expected tables are built from the copies on the disk, not from the product tree. The
  // directory names differ: TRESKA on the disk becomes KELPIN under the product directory.
  const fs::path onDisk = disks_ / "disk1/TRESKA";
  const fs::path installed = driveC_ / "TGRM35/KELPIN";
  for (const char* table : {"CUSTOMER", "ORDERS"}) {
    std::string db = fileBytes(onDisk / (std::string(table) + ".DB"));
    std::string px = fileBytes(onDisk / (std::string(table) + ".PX"));
    // The highest offset used below is 0x2D, so each file must be longer than that before it is
    // indexed.
    ASSERT_GT(db.size(), 0x2Du);
    ASSERT_GT(px.size(), 0x2Du);
    // Byte 0x29 of both files takes the low byte of the stamp: a stamp of 300 would give 300 &
    // 0xFF = 44.
    db[0x29] = static_cast<char>(stamp & 0xFF);
    px[0x29] = static_cast<char>(stamp & 0xFF);
    // This byte of the .PX depends on byte 0x2D of the .DB. With a stamp of 300 and a byte of 10,
    // the sum 310 stays below the 16-bit limit and 310 % 255 gives 55. The cast to unsigned char
    // keeps bytes from 0x80 up from counting as negative where char is signed.
    px[0x2C] = static_cast<char>(((static_cast<unsigned char>(db[0x2D]) + stamp) & 0xFFFF) % 255);
    // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure output; the file
    // name is printed instead.
    EXPECT_TRUE(fileBytes(installed / (std::string(table) + ".DB")) == db) << table << ".DB";
    EXPECT_TRUE(fileBytes(installed / (std::string(table) + ".PX")) == px) << table << ".PX";
  }
  EXPECT_EQ(fileBytes(installed / "ORVANEL.TXT"), fileBytes(kSampleProduct / "packages/TRESKA/ORVANEL.TXT"));
  EXPECT_FALSE(fs::exists(driveC_ / "TGRM35/$#unzip.exe"));
}

// Scriptwright on three disks, its "video" tables stamped; Formsmith's
// tables stamped; Veilard copied without stamping.
TEST_F(FullInstallation, ScriptwrightFormsmithAndVeilard) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("5.25"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "5");
  // Each round starts and ends at the optional menu, so the packages can follow one another in one
  // session. std::tuple deduces const char* for the literals whatever their length, which gives
  // the three entries the one type that the braced list needs.
  for (const auto& [choice, name, completion] :
       {std::tuple{"3", "SWRIT", " Tangrim Scriptwright installation completed "},
        std::tuple{"5", "SMITHRY", " Formsmith installation completed "},
        std::tuple{"4", "VEILARD", " Veilard installation completed "}}) {
    ASSERT_TRUE(type({choice, "Enter"}, std::string(" Please enter the path in which to install ") + name + " :"))
        << screenText();
    session_->sendKeys({"Enter"});
    insertDisksUntil(completion);
    ASSERT_TRUE(type({"Enter"}, kOptionalMenu)) << screenText();
  }
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));

  const fs::path swrit = driveC_ / "TGRM35/SWRIT";
  EXPECT_EQ(fileBytes(swrit / "SWRIT.EXE"), fileBytes(kSampleProduct / "packages/SWRIT/SWRIT.EXE"));
  // The package gets the sort order under its own name: SWRIT.SOR must equal BRUVEL.SOR, the file
  // that belongs to answer 5.
  EXPECT_EQ(fileBytes(swrit / "SWRIT.SOR"), fileBytes(kSampleProduct / "first/BRUVEL.SOR"));
  const unsigned stamp = stampOf("nordan");
  // The ASSERT leaves only this lambda, so the calls after a failed one still check their own
  // tables.
  auto expectStamped = [&](const fs::path& onDisk, const fs::path& installed) {
    std::string db = fileBytes(onDisk);
    ASSERT_GT(db.size(), 0x2Du) << onDisk;
    db[0x29] = static_cast<char>(stamp & 0xFF);
    EXPECT_TRUE(fileBytes(installed) == db) << installed;
  };
  expectStamped(disks_ / "disk7/VIDEO/TITLES.DB", swrit / "video/TITLES.DB");
  expectStamped(disks_ / "disk7/VIDEO/RENTALS.DB", swrit / "video/RENTALS.DB");
  expectStamped(disks_ / "disk6/SMITHRY/FORMS.DB", driveC_ / "TGRM35/SMITHRY/FORMS.DB");
  // Whole trees are compared here, so no byte is patched first as it is for the stamped tables.
  EXPECT_EQ(filesBelow(driveC_ / "TGRM35/VEILARD"), filesBelow(kSampleProduct / "packages/VEILARD"));
}

// The first run only puts the product in place. The second is a new process that has to be told
// where the product is, and Enter accepts each offered answer.
TEST_F(FullInstallation, OptionalSoftwareAloneFindsTheInstalledProduct) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "1");
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  // Drive A: still holds the last disk requested by the first run, so the first disk goes back in
  // before the installer is started again.
  insertDisk(1);

  ASSERT_NO_FATAL_FAILURE(startInstaller());
  ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
  ASSERT_TRUE(type({"4", "Enter"}, " Please enter the SOURCE drive : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, " Please enter the drive on which TANGRIM has been installed : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, " Please enter the directory in which TANGRIM has been installed : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, kOptionalMenu)) << screenText();
  ASSERT_TRUE(type({"6", "Enter"}, " Please enter the path in which to install Tessary :")) << screenText();
  session_->sendKeys({"Enter"});
  insertDisksUntil(" Tessary installation completed ");
  ASSERT_TRUE(type({"Enter"}, kOptionalMenu)) << screenText();
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(false));  // no closing screen after type 4
  EXPECT_EQ(filesBelow(driveC_ / "TGRM35/UTIL"), filesBelow(kSampleProduct / "packages/UTIL"));
}

// Drive C: is a 1 MB tmpfs (root only; skipped where mounting is refused):
// too small for a new installation, enough for a reinstallation.
TEST_F(FullInstallation, AReinstallationSkipsTheFreeSpaceCheck) {
  // The mount comes before anything is written to C:, because it hides whatever the directory held
  // before.
  const testing::SmallTmpfs smallDriveC(driveC_);
  if (!smallDriveC.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
  ASSERT_TRUE(type({"1", "Enter"}, "Please enter the SOURCE drive : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, "Please enter the DESTINATION drive : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, " Please enter the directory in which to install TANGRIM : ")) << screenText();
  session_->sendKeys({"Enter"});
  // The refusal comes after the directory is given and ends with status 1: the 3000000 bytes
  // required exceed the 1 MB drive.
  expectEnded(1);
  EXPECT_NE(screenText().find(" Tangrim requires 3000000 bytes."), std::string::npos) << screenText();

  // A TANGRIM.EXE in the product directory makes the next run a reinstallation, whatever the file
  // contains. The same answers then get past the point where the first run ended.
  scratch_.write("C/TGRM35/TANGRIM.EXE", "installed before");
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "1");
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("KAVRO.SOR");
}

// The prompts are walked through by hand because installProductTo would carry the copying through
// to its end, leaving no moment for Esc.
TEST_F(FullInstallation, EscWhileCopyingCancelsAndRemovesTheStagedUnpacker) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("5.25"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
  ASSERT_TRUE(type({"1", "Enter"}, "Please enter the SOURCE drive : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, "Please enter the DESTINATION drive : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, " Please enter the directory in which to install TANGRIM : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, "To properly install Tangrim")) << screenText();
  ASSERT_TRUE(type({"1", "Enter"}, " Please insert BRAXEL DISK 1 into drive A ")) << screenText();
  // In the 5.25-inch set BRAXEL DISK 1 is the second disk, after the installation disk.
  insertDisk(2);
  // Esc waits while the disk is taken; it is read before the first file.
  session_->sendKeys({"Enter", "Escape"});
  ASSERT_TRUE(session_->waitFor("Do you wish to exit ? [Y/N]")) << screenText();
  // Y alone does not answer the question; Enter has to follow it.
  session_->sendKeys({"y", "Enter"});
  expectEnded(1);
  EXPECT_NE(screenText().find(" Hard Disk installation canceled"), std::string::npos) << screenText();
  EXPECT_FALSE(fs::exists(driveC_ / "TGRM35/$#unzip.exe"));
}

}  // namespace
}  // namespace install
