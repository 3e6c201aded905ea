// Whole installations in a real pseudo-terminal, from disk sets that the
// disk-set builder makes of its sample product: drive A: is a symbolic link
// that the test points at the disk each request names, as a user inserts
// disks; afterwards the files on C: are compared with the product tree.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "install/flows/testing/installer_in_terminal.h"
#include "platform/testing/program_run.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::InstallerInTerminal;
using testing::kStartHint;

const fs::path kSampleProduct = fs::path(TANGRIM_SOURCE_DIR) / "tools/diskset/sample_product";
constexpr const char* kOptionalMenu = "Please specify the optional software you wish to install.";
constexpr const char* kClosingScreen = "Tangrim has been successfully installed.";

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every file below `root`, by its path relative to it.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = fileBytes(entry.path());
  return files;
}

// A sort order's stamp: the sum of its name's characters, as signed bytes,
// in 16 bits ("ascii" is 0).
unsigned stampOf(const std::string& name) {
  if (name == "ascii") return 0;
  unsigned sum = 0;
  for (char c : name) sum += static_cast<unsigned>(static_cast<signed char>(c));
  return sum & 0xFFFF;
}

class FullInstallation : public InstallerInTerminal {
 protected:
  // Builds the disk set and inserts its first disk.
  void buildDisks(const std::string& set) {
    disks_ = scratch_.path() / ("disks" + set);
    platform::testing::Outcome built = platform::testing::runProgram(
        DISKSET_BINARY, {"--set", set, "--installer", INSTALL_PROGRAM_BINARY, "--unpacker", UNPACKER_BINARY,
                         // room for the programs of a sanitizer build
                         "--disk-size", "67108864", kSampleProduct.string(), disks_.string()},
        {});
    ASSERT_EQ(built.status, 0) << built.err;
    for (int disk = 1; fs::exists(disks_ / ("disk" + std::to_string(disk))); ++disk) {
      std::string label = fileBytes(disks_ / ("disk" + std::to_string(disk) + ".label"));
      labels_.push_back(label.substr(0, label.find_last_not_of("\r\n") + 1));
    }
    fs::remove_all(driveA_);
    insertDisk(1);
  }
  void insertDisk(int disk) {
    fs::remove(driveA_);
    fs::create_directory_symlink(disks_ / ("disk" + std::to_string(disk)), driveA_);
  }

  // The label a request on the screen asks for, or "".
  std::string requestedLabel() const {
    for (const std::string& line : session_->screen()) {
      std::size_t at = line.find(" Please insert ");
      if (at == std::string::npos) continue;
      std::size_t from = at + 15;
      std::size_t to = line.find(" into drive A ", from);
      if (to == std::string::npos) to = line.find(" in drive A ", from);
      if (to != std::string::npos) return line.substr(from, to - from);
    }
    return "";
  }

  // Answers every disk request by inserting the disk it names and pressing
  // Enter, until `shown` is on the screen; the labels asked for, in order.
  std::vector<std::string> insertDisksUntil(const std::string& shown) {
    std::vector<std::string> asked;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string screen = session_->screenText();
      if (screen.find(shown) != std::string::npos) return asked;
      if (screen.find("shell done") != std::string::npos) break;  // the installer has ended
      std::string label = requestedLabel();
      if (label.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      asked.push_back(label);
      int disk = 0;
      for (std::size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i] == label) disk = static_cast<int>(i) + 1;
      EXPECT_NE(disk, 0) << "no disk is labelled " << label;
      if (disk == 0) break;
      insertDisk(disk);
      session_->sendKeys({"Enter"});
      // The request goes when the disk is taken.
      while (requestedLabel() == label && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "never shown: " << shown << "\n" << screenText();
    return asked;
  }

  // From the start screen through type 1 or 2 to the optional-software
  // menu, with the country group given.
  std::vector<std::string> installProductTo(const std::string& type, const std::string& group) {
    EXPECT_TRUE(type_({"Enter"}, "Please specify the installation type")) << screenText();
    EXPECT_TRUE(type_({type, "Enter"}, "Please enter the SOURCE drive : ")) << screenText();
    EXPECT_TRUE(type_({"Enter"}, "Please enter the DESTINATION drive : ")) << screenText();
    EXPECT_TRUE(type_({"Enter"}, " Please enter the directory in which to install TANGRIM : ")) << screenText();
    EXPECT_TRUE(type_({"Enter"}, "To properly install Tangrim")) << screenText();
    session_->sendKeys({group, "Enter"});
    return insertDisksUntil(kOptionalMenu);
  }
  bool type_(std::initializer_list<std::string_view> keys, std::string_view shown) { return type(keys, shown); }

  // What a product installation leaves in C:\TGRM35, against the tree.
  void expectProductInstalled(const std::string& sortOrderFile) const {
    const fs::path product = driveC_ / "TGRM35";
    std::map<std::string, std::string> expected = filesBelow(kSampleProduct / "program");
    for (const char* name : {"NOTELY", "NOTELY.COM"}) expected[name] = fileBytes(kSampleProduct / "first" / name);
    expected["TANGRIMK.EXE"] = fileBytes(kSampleProduct / "system/TANGRIMK.EXE");
    expected["TANGRIM.SOR"] = fileBytes(kSampleProduct / "first" / sortOrderFile);
    std::map<std::string, std::string> installed = filesBelow(product);
    ASSERT_TRUE(installed.count("TANGRIM.CFG")) << "no TANGRIM.CFG";
    EXPECT_EQ(installed["TANGRIM.CFG"].size(), fileBytes(kSampleProduct / "system/TANGRIM.CFG").size());
    installed.erase("TANGRIM.CFG");  // its country bytes are the group's
    for (const auto& [name, bytes] : expected) {
      EXPECT_TRUE(installed.count(name)) << name << " is missing";
      if (installed.count(name)) {
        EXPECT_TRUE(installed[name] == bytes) << name << " differs";
      }
    }
    for (const auto& [name, bytes] : installed) EXPECT_TRUE(expected.count(name)) << name << " should not be there";
  }

  void finishFromTheMenu(bool closingScreen) {
    if (closingScreen) {
      ASSERT_TRUE(type({"7", "Enter"}, kClosingScreen)) << screenText();
      session_->sendKeys({"Escape"});
    } else {
      session_->sendKeys({"7", "Enter"});
    }
    expectEnded(0);
  }

  fs::path disks_;
  std::vector<std::string> labels_;
};

TEST_F(FullInstallation, HardDiskWithTheSmallDisksAsksForEachProgramDiskInOrder) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("5.25"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  std::vector<std::string> asked = installProductTo("1", "1");
  EXPECT_EQ(asked, (std::vector<std::string>{"BRAXEL DISK 1", "BRAXEL DISK 2", "BRAXEL DISK 3", "GELVANE DISK"}));
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("KAVRO.SOR");
  std::string configSys = fileBytes(driveC_ / "CONFIG.SYS");
  EXPECT_NE(configSys.find("FILES="), std::string::npos) << configSys;
  EXPECT_NE(configSys.find("BUFFERS="), std::string::npos) << configSys;
}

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
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "4");
  ASSERT_TRUE(type({"1", "Enter"}, " Please enter the path in which to install Orvanel :")) << screenText();
  session_->sendKeys({"Enter"});
  insertDisksUntil(" Orvanel installation completed ");
  ASSERT_TRUE(type({"Enter"}, kOptionalMenu)) << screenText();
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));

  const unsigned stamp = stampOf("swedfin");
  const fs::path onDisk = disks_ / "disk1/TRESKA";
  const fs::path installed = driveC_ / "TGRM35/KELPIN";
  for (const char* table : {"CUSTOMER", "ORDERS"}) {
    std::string db = fileBytes(onDisk / (std::string(table) + ".DB"));
    std::string px = fileBytes(onDisk / (std::string(table) + ".PX"));
    ASSERT_GT(db.size(), 0x2Du);
    ASSERT_GT(px.size(), 0x2Du);
    db[0x29] = static_cast<char>(stamp & 0xFF);
    px[0x29] = static_cast<char>(stamp & 0xFF);
    px[0x2C] = static_cast<char>(((static_cast<unsigned char>(db[0x2D]) + stamp) & 0xFFFF) % 255);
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
  EXPECT_EQ(fileBytes(swrit / "SWRIT.SOR"), fileBytes(kSampleProduct / "first/BRUVEL.SOR"));
  const unsigned stamp = stampOf("nordan");
  auto expectStamped = [&](const fs::path& onDisk, const fs::path& installed) {
    std::string db = fileBytes(onDisk);
    ASSERT_GT(db.size(), 0x2Du) << onDisk;
    db[0x29] = static_cast<char>(stamp & 0xFF);
    EXPECT_TRUE(fileBytes(installed) == db) << installed;
  };
  expectStamped(disks_ / "disk7/VIDEO/TITLES.DB", swrit / "video/TITLES.DB");
  expectStamped(disks_ / "disk7/VIDEO/RENTALS.DB", swrit / "video/RENTALS.DB");
  expectStamped(disks_ / "disk6/SMITHRY/FORMS.DB", driveC_ / "TGRM35/SMITHRY/FORMS.DB");
  EXPECT_EQ(filesBelow(driveC_ / "TGRM35/VEILARD"), filesBelow(kSampleProduct / "packages/VEILARD"));
}

TEST_F(FullInstallation, OptionalSoftwareAloneFindsTheInstalledProduct) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "1");
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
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

// Drive C: is a tmpfs of 2,969,600 bytes (root only; skipped where mounting
// is refused): too small for a new installation, enough for a
// reinstallation, even with the large programs of a sanitizer build.
TEST_F(FullInstallation, AReinstallationSkipsTheFreeSpaceCheck) {
  if (::mount("tmpfs", driveC_.c_str(), "tmpfs", 0, "size=2900k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{driveC_};
  ASSERT_NO_FATAL_FAILURE(buildDisks("3.5"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
  ASSERT_TRUE(type({"1", "Enter"}, "Please enter the SOURCE drive : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, "Please enter the DESTINATION drive : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, " Please enter the directory in which to install TANGRIM : ")) << screenText();
  session_->sendKeys({"Enter"});
  expectEnded(1);
  EXPECT_NE(screenText().find(" Tangrim requires 3000000 bytes."), std::string::npos) << screenText();

  scratch_.write("C/TGRM35/TANGRIM.EXE", "installed before");
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  installProductTo("1", "1");
  ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(true));
  expectProductInstalled("KAVRO.SOR");
}

TEST_F(FullInstallation, EscWhileCopyingCancelsAndRemovesTheStagedUnpacker) {
  ASSERT_NO_FATAL_FAILURE(buildDisks("5.25"));
  ASSERT_NO_FATAL_FAILURE(startInstaller());
  ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
  ASSERT_TRUE(type({"1", "Enter"}, "Please enter the SOURCE drive : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, "Please enter the DESTINATION drive : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, " Please enter the directory in which to install TANGRIM : ")) << screenText();
  ASSERT_TRUE(type({"Enter"}, "To properly install Tangrim")) << screenText();
  ASSERT_TRUE(type({"1", "Enter"}, " Please insert BRAXEL DISK 1 into drive A ")) << screenText();
  insertDisk(2);
  // Esc waits while the disk is taken; it is read before the first file.
  session_->sendKeys({"Enter", "Escape"});
  ASSERT_TRUE(session_->waitFor("Do you wish to exit ? [Y/N]")) << screenText();
  session_->sendKeys({"y", "Enter"});
  expectEnded(1);
  EXPECT_NE(screenText().find(" Hard Disk installation canceled"), std::string::npos) << screenText();
  EXPECT_FALSE(fs::exists(driveC_ / "TGRM35/$#unzip.exe"));
}

}  // namespace
}  // namespace install
