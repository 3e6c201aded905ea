// A directory of one test's own under the system's temporary directory,
// removed with everything in it when the test is done.
#pragma once

#include <filesystem>
#include <string>

namespace platform::testing {

class ScratchDirectory {
 public:
  // Throws std::system_error when no directory can be made.
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The directory itself, with no links in its path.
  const std::filesystem::path& path() const { return path_; }

  // Files named relative to the directory; write makes the directories
  // above the file first, read gives "" for a file that is not there.
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace platform::testing
