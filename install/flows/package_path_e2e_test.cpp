// A package path typed as C:NAME, in a real pseudo-terminal after a whole
// product installation: the directory made is C:\NAME, and every later
// step (the archives unpacked there, the tables stamped there) works on
// it, as if C:\NAME had been typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

class PackagePath : public FullInstallation {
 protected:
  // Chooses the package, replaces the offered path by `typed` (Ctrl+U
  // erases the field) and answers the disk requests until `completion`.
  void installPackageAt(const std::string& choice, const std::string& shownName, const std::string& typed,
                        const std::string& completion) {
    ASSERT_TRUE(type({choice, "Enter"}, " Please enter the path in which to install " + shownName + " :"))
        << screenText();
    session_->sendKeys({"C-u", typed, "Enter"});
    insertDisksUntil(completion);
    ASSERT_TRUE(type({"Enter"}, kOptionalMenu)) << screenText();
  }
  // No archive is left packed anywhere on C:.
  void expectNoArchiveLeft() const {
    for (const auto& entry : fs::recursive_directory_iterator(driveC_))
      EXPECT_NE(entry.path().extension(), ".ZIP") << entry.path();
  }
};

TEST_F(PackagePath, OrvanelAtCNameIsUnpackedAndStampedThere) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "4");
  ASSERT_NO_FATAL_FAILURE(installPackageAt("1", "Orvanel", "C:ORV", " Orvanel installation completed "));
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));

  const fs::path installed = driveC_ / "ORV";
  EXPECT_EQ(fileBytes(installed / "ORVANEL.TXT"), fileBytes(kSampleProduct / "packages/TRESKA/ORVANEL.TXT"));
  const unsigned stamp = stampOf("swedfin");
  for (const char* table : {"CUSTOMER.DB", "ORDERS.DB"}) {
    std::string db = fileBytes(disks_ / "disk1/TRESKA" / table);
    ASSERT_GT(db.size(), 0x2Du) << table;
    db[0x29] = static_cast<char>(stamp & 0xFF);
    EXPECT_TRUE(fileBytes(installed / table) == db) << table << " is not stamped";
  }
  expectNoArchiveLeft();
}

TEST_F(PackagePath, TessaryAtCNameIsUnpackedThere) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("5.25"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "1");
  ASSERT_NO_FATAL_FAILURE(installPackageAt("6", "Tessary", "c:utl", " Tessary installation completed "));
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));

  EXPECT_EQ(filesBelow(driveC_ / "UTL"), filesBelow(kSampleProduct / "packages/UTIL"));
  expectNoArchiveLeft();
}

}  // namespace
}  // namespace install
