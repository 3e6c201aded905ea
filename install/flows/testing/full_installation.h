// Whole installations in a real pseudo-terminal, from disk sets that the
// disk-set builder makes of its sample product (directories or floppy
// images), with every disk request answered, and the files installed on C:
// compared with the product tree.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "install/flows/testing/installer_in_terminal.h"
#include "platform/files/program_search.h"
#include "platform/testing/disk_programs.h"
#include "platform/testing/program_run.h"

namespace install::testing {

inline const fs::path kSampleProduct = fs::path(TANGRIM_SOURCE_DIR) / "tools/diskset/sample_product";
constexpr const char* kOptionalMenu = "Please specify the optional software you wish to install.";
constexpr const char* kClosingScreen = "Tangrim has been successfully installed.";

inline std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every file below `root`, by its path relative to it.
inline std::map<std::string, std::string> filesBelow(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = fileBytes(entry.path());
  return files;
}

// A sort order's stamp: the sum of its name's characters, as signed bytes,
// in 16 bits ("ascii" is 0).
inline unsigned stampOf(const std::string& name) {
  if (name == "ascii") return 0;
  unsigned sum = 0;
  for (char c : name) sum += static_cast<unsigned>(static_cast<signed char>(c));
  return sum & 0xFFFF;
}

// Whether the tools of floppy images are here (mtools, dosfstools).
inline bool imageToolsInstalled() {
  return platform::findProgram("mcopy") && platform::findProgram("mkfs.fat", "/usr/sbin:/sbin");
}

// A 1 MB tmpfs at a directory for as long as it lives (root only):
// `mounted` is false where mounting is refused.
struct SmallTmpfs {
  explicit SmallTmpfs(fs::path directory)
      : at(std::move(directory)), mounted(::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0) {}
  ~SmallTmpfs() {
    if (mounted) ::umount2(at.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  const fs::path at;
  const bool mounted;
};

class FullInstallation : public InstallerInTerminal {
 protected:
  // Starts the installer with its scratch directories in temporary_ and
  // its standard error in errors_.
  void startNotingErrors() {
    fs::create_directories(temporary_);
    startInstaller("2>" + errors_.string(), "TMPDIR=" + temporary_.string());
  }
  void expectNoScratchLeft() const { EXPECT_TRUE(fs::is_empty(temporary_)) << "scratch directories left"; }

  // Builds the disk set and inserts its first disk: a directory per disk,
  // drive A: a symbolic link to one; or with `images` an image per disk,
  // drive A: all of them, the first in the drive.
  void buildDisks(const std::string& set, bool images = false) {
    disks_ = scratch_.path() / ("disks" + set + (images ? "-images" : ""));
    images_ = images;
    labels_.clear();
    std::vector<std::string> arguments{"--set",
                                       set,
                                       "--installer",
                                       platform::testing::programForDisk(INSTALL_PROGRAM_BINARY, scratch_.path()),
                                       "--unpacker",
                                       platform::testing::programForDisk(UNPACKER_BINARY, scratch_.path()),
                                       kSampleProduct.string(),
                                       disks_.string()};
    if (images) arguments.insert(arguments.begin(), "--images");
    platform::testing::Outcome built = platform::testing::runProgram(DISKSET_BINARY, arguments, {});
    ASSERT_EQ(built.status, 0) << built.err;
    std::string imageList;
    for (int disk = 1; fs::exists(disks_ / ("disk" + std::to_string(disk) + ".label")); ++disk) {
      std::string label = fileBytes(disks_ / ("disk" + std::to_string(disk) + ".label"));
      labels_.push_back(label.substr(0, label.find_last_not_of("\r\n") + 1));
      if (disk > 1) imageList += '|';
      imageList += diskImage(disk).string();
    }
    fs::remove_all(driveA_);
    if (images) {
      driveMap_ = "\"A=" + imageList + ",C=" + driveC_.string() + "\"";
    } else {
      insertDisk(1);
    }
  }
  fs::path diskImage(int disk) const { return disks_ / ("disk" + std::to_string(disk) + ".img"); }
  fs::path diskDirectory(int disk) const { return disks_ / ("disk" + std::to_string(disk)); }
  int diskCount() const { return static_cast<int>(labels_.size()); }
  // Drive A: the list of `disks` (directories, images or a mix), the first
  // in the drive: as with images, nothing is swapped by hand.
  void useDiskList(const std::vector<fs::path>& disks) {
    std::string list;
    for (const fs::path& disk : disks) {
      if (!list.empty()) list += '|';
      list += disk.string();
    }
    driveMap_ = "\"A=" + list + ",C=" + driveC_.string() + "\"";
    images_ = true;
  }
  // A drive of a disk list changes its disk itself, at the Enter of a
  // request.
  void insertDisk(int disk) {
    if (images_) return;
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

  const fs::path temporary_ = scratch_.path() / "tmp";
  const fs::path errors_ = scratch_.path() / "errors";
  fs::path disks_;
  bool images_ = false;
  std::vector<std::string> labels_;
};

}  // namespace install::testing
