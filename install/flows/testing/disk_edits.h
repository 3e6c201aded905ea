// Disk sets of the disk-set builder, changed afterwards as a damaged or a
// crafted set would be: files removed, renamed, cut or replaced, and names
// that no DOS disk holds. The same changes are made on a set of disk
// directories (as host files) and on a set of floppy images (with mtools,
// and for a long name holding '/' by writing its directory entry), so that
// one test runs over both kinds of set.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/flows/testing/full_installation.h"
#include "platform/files/program_search.h"
#include "platform/testing/program_run.h"

namespace install::testing {

enum class DiskKind { Directories, Images };

inline std::string kindName(const ::testing::TestParamInfo<DiskKind>& info) {
  return info.param == DiskKind::Images ? "Images" : "Directories";
}

class EditedDisks : public FullInstallation, public ::testing::WithParamInterface<DiskKind> {
 protected:
  void SetUp() override {
    FullInstallation::SetUp();
    if (IsSkipped() || !images()) return;
    if (!platform::findProgram("mcopy") || !platform::findProgram("mkfs.fat", "/usr/sbin:/sbin"))
      GTEST_SKIP() << "mtools or dosfstools is not installed";
  }
  bool images() const { return GetParam() == DiskKind::Images; }
  // The 3.5-inch set, made anew (a test may damage one set after another).
  void buildSet() {
    fs::remove_all(scratch_.path() / (images() ? "disks3.5-images" : "disks3.5"));
    buildDisks("3.5", images());
  }

  // Paths on a disk are written with '/' ("BRAXEL1/TANGRIM.EX1").
  void removeFromDisk(int disk, const std::string& path) {
    if (!images()) {
      ASSERT_TRUE(fs::remove(onDisk(disk, path))) << path;
      return;
    }
    mtools("mdel", {"-i", diskImage(disk).string(), "::" + path});
  }
  void renameOnDisk(int disk, const std::string& from, const std::string& to) {
    if (!images()) {
      fs::rename(onDisk(disk, from), onDisk(disk, to));
      return;
    }
    mtools("mren", {"-i", diskImage(disk).string(), "::" + from, "::" + to});
  }
  std::string readFromDisk(int disk, const std::string& path) {
    if (!images()) return fileBytes(onDisk(disk, path));
    const fs::path copy = scratch_.path() / "from-image";
    fs::remove(copy);
    mtools("mcopy", {"-n", "-i", diskImage(disk).string(), "::" + path, copy.string()});
    return fileBytes(copy);
  }
  void writeOnDisk(int disk, const std::string& path, const std::string& bytes) {
    if (!images()) {
      std::ofstream(onDisk(disk, path), std::ios::binary) << bytes;
      return;
    }
    const fs::path copy = scratch_.path() / "to-image";
    std::ofstream(copy, std::ios::binary) << bytes;
    mtools("mcopy", {"-o", "-i", diskImage(disk).string(), copy.string(), "::" + path});
  }
  // A file in `directory` of the disk whose name, as the host lists it, is
  // `hostName`: on a directory set that very name; on an image a long name
  // with '/' where hostName has '\' (mtools gives such a name back with
  // '\'). hostName holds no '#'.
  void addCraftedName(int disk, const std::string& directory, const std::string& hostName) {
    if (!images()) {
      std::ofstream(onDisk(disk, directory + "/" + hostName)) << "crafted";
      return;
    }
    std::string placeholder = hostName;
    for (char& c : placeholder)
      if (c == '\\') c = '#';
    const fs::path file = scratch_.path() / placeholder;
    std::ofstream(file) << "crafted";
    mtools("mcopy", {"-i", diskImage(disk).string(), file.string(), "::" + directory + "/"});
    writeSlashesInto(diskImage(disk));
  }

  // From the start screen of a hard-disk installation to the question for
  // the product directory, the offered drives taken.
  void answerUpToTheProductDirectory() {
    ASSERT_TRUE(type_({"Enter"}, "Please specify the installation type")) << screenText();
    ASSERT_TRUE(type_({"1", "Enter"}, "Please enter the SOURCE drive : ")) << screenText();
    ASSERT_TRUE(type_({"Enter"}, "Please enter the DESTINATION drive : ")) << screenText();
    ASSERT_TRUE(type_({"Enter"}, " Please enter the directory in which to install TANGRIM : ")) << screenText();
  }

  // From the start screen through a hard-disk installation with the country
  // group given, every disk request answered, until `shown` is on the screen.
  void installProductUntil(const std::string& shown, const std::string& group = "1") {
    ASSERT_NO_FATAL_FAILURE(answerUpToTheProductDirectory());
    ASSERT_TRUE(type_({"Enter"}, "To properly install Tangrim")) << screenText();
    session_->sendKeys({group, "Enter"});
    insertDisksUntil(shown);
  }

  // Every file below drive C:, by its path there.
  std::vector<std::string> namesOnC() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : filesBelow(driveC_)) names.push_back(name);
    return names;
  }

 private:
  fs::path onDisk(int disk, const std::string& path) const {
    return disks_ / ("disk" + std::to_string(disk)) / path;
  }
  void mtools(const std::string& tool, const std::vector<std::string>& arguments) {
    const platform::testing::Outcome run = platform::testing::runProgram(*platform::findProgram(tool), arguments, {});
    ASSERT_EQ(run.status, 0) << tool << ": " << run.err;
  }
  // Each '#' of a long-name entry (attribute 0x0F) becomes '/': no DOS tool
  // writes such a name, a crafted image does.
  static void writeSlashesInto(const fs::path& image) {
    std::string bytes = fileBytes(image);
    constexpr std::size_t kEntry = 32, kAttribute = 11;
    const std::size_t characters[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    for (std::size_t entry = 0; entry + kEntry <= bytes.size(); entry += kEntry) {
      if (static_cast<std::uint8_t>(bytes[entry + kAttribute]) != 0x0F) continue;
      for (std::size_t at : characters)
        if (bytes[entry + at] == '#' && bytes[entry + at + 1] == '\0') bytes[entry + at] = '/';
    }
    std::ofstream(image, std::ios::binary) << bytes;
  }
};

}  // namespace install::testing
