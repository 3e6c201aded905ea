#include "tools/unpacker/scratch_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/files/directory_names.h"
#include "platform/files/file_seam.h"

namespace unpacker {
namespace {

constexpr std::string_view kScratchEnd = ".part";

pid_t thisProcess() {
  static const pid_t pid = ::getpid();
  return pid;
}

// The process whose scratch file `name` is, or 0 for a name of no scratch file.
pid_t scratchOwner(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(kScratchEnd)) return 0;
  name.remove_suffix(kScratchEnd.size());
  const std::size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) return 0;
  const std::string_view digits = name.substr(dot + 1);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::string scratchNameFor(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return directory + "." + name + "." + std::to_string(thisProcess()) + std::string(kScratchEnd);
}

void removeStaleScratchFiles(const std::string& directory) {
  const int saved = errno;
  std::vector<std::string> names;
  if (platform::fileSeam().listDirectory(directory.c_str(), names) == 0) {
    for (const std::string& name : names) {
      const pid_t owner = scratchOwner(name);
      if (owner <= 0 || owner == thisProcess() || processRuns(owner)) continue;
      const std::string path = directory == "." ? name : directory + "/" + name;
      if (platform::fileSeam().unlink(path.c_str()) == 0) platform::noteEntryRemoved(path);
    }
  }
  errno = saved;
}

}  // namespace unpacker
