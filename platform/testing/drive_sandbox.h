// A scratch directory for one test, made the working directory, with the
// drive map set up from a DOS_DRIVES value of the test's choosing. The
// working directory, DOS_DRIVES and the drive map are restored afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/dos_path.h"
#include "platform/testing/scratch_directory.h"

namespace platform::testing {

class DriveSandbox {
 public:
  DriveSandbox() : savedCwd_(std::filesystem::current_path()) {
    if (const char* drives = std::getenv("DOS_DRIVES")) savedDrives_ = drives;
    std::filesystem::current_path(root());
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
  }
  DriveSandbox(const DriveSandbox&) = delete;
  DriveSandbox& operator=(const DriveSandbox&) = delete;

  // The sandbox itself, and host paths inside it.
  const std::filesystem::path& root() const { return scratch_.path(); }
  std::string path(const std::string& relative) const { return (root() / relative).string(); }

  // Sets DOS_DRIVES (nullptr: unset) and reads the drive map again.
  void useDrives(const char* value, DriveDefaults defaults = DriveDefaults::WorkingDirectoryAsC) {
    if (value) {
      ::setenv("DOS_DRIVES", value, 1);
    } else {
      ::unsetenv("DOS_DRIVES");
    }
    initDrives(defaults);
  }
  // Changes the working directory (relative to the sandbox), then re-reads.
  void enter(const std::string& relative, DriveDefaults defaults = DriveDefaults::WorkingDirectoryAsC) {
    std::filesystem::current_path(root() / relative);
    initDrives(defaults);
  }

  void makeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(root() / relative);
  }
  void makeFile(const std::string& relative, const std::string& bytes) const {
    scratch_.write(relative, bytes);
  }
  std::string readFile(const std::string& relative) const { return scratch_.read(relative); }

 private:
  std::filesystem::path savedCwd_;
  std::optional<std::string> savedDrives_;
  ScratchDirectory scratch_;  // removed after the working directory is restored
};

}  // namespace platform::testing
