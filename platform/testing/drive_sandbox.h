// A temporary directory for one test, made the working directory, with the
// drive map set up from a DOS_DRIVES value of the test's choosing. The
// working directory, DOS_DRIVES and the drive map are restored afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/dos_path.h"

namespace platform::testing {

class DriveSandbox {
 public:
  DriveSandbox() : savedCwd_(std::filesystem::current_path()) {
    if (const char* drives = std::getenv("DOS_DRIVES")) savedDrives_ = drives;
    std::string pattern = std::filesystem::temp_directory_path() / "tangrim-XXXXXX";
    root_ = std::filesystem::canonical(::mkdtemp(pattern.data()));
    std::filesystem::current_path(root_);
    useDrives(nullptr);
  }
  ~DriveSandbox() {
    std::filesystem::current_path(savedCwd_);
    if (savedDrives_) {
      ::setenv("DOS_DRIVES", savedDrives_->c_str(), 1);
    } else {
      ::unsetenv("DOS_DRIVES");
    }
    initDrives();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  DriveSandbox(const DriveSandbox&) = delete;
  DriveSandbox& operator=(const DriveSandbox&) = delete;

  // The sandbox itself, and host paths inside it.
  const std::filesystem::path& root() const { return root_; }
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }

  // Sets DOS_DRIVES (nullptr: unset) and reads the drive map again.
  void useDrives(const char* value, DriveDefaults defaults = DriveDefaults::Plain) {
    if (value) {
      ::setenv("DOS_DRIVES", value, 1);
    } else {
      ::unsetenv("DOS_DRIVES");
    }
    initDrives(defaults);
  }
  // Changes the working directory (relative to the sandbox), then re-reads.
  void enter(const std::string& relative, DriveDefaults defaults = DriveDefaults::Plain) {
    std::filesystem::current_path(root_ / relative);
    initDrives(defaults);
  }

  void makeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(root_ / relative);
  }
  void makeFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  std::string readFile(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path savedCwd_;
  std::optional<std::string> savedDrives_;
  std::filesystem::path root_;
};

}  // namespace platform::testing
