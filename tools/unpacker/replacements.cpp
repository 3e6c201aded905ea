#include "tools/unpacker/replacements.h"

#include <cerrno>
#include <cstring>

#include "platform/files/dos_file.h"
#include "platform/files/file_locks.h"
#include "platform/files/file_seam.h"

namespace unpacker {
namespace {

std::string reason() { return std::string(" (") + std::strerror(errno) + ")"; }

// Renames the scratch file over the file at `path` while holding the lock
// the table library takes, so that a table another program is writing is
// never replaced; why not, when it was not.
std::optional<std::string> replace(const std::string& path, const std::string& scratch) {
  const platform::HeldLock held = platform::lockHostFileForReplacing(path);
  if (held.outcome == platform::LockOutcome::InUse) return "is in use by another program";
  if (held.outcome == platform::LockOutcome::Failed) return "cannot take its name" + reason();
  std::optional<std::string> problem;
  if (platform::fileSeam().rename(scratch.c_str(), path.c_str()) != 0) problem = "cannot take its name" + reason();
  if (held.fd >= 0) platform::fileSeam().close(held.fd);
  return problem;
}

}  // namespace

Replacements::~Replacements() { removeScratchFiles(); }

void Replacements::add(const std::string& scratch, const std::string& path, const std::string& entryName) {
  waiting_[path] = {scratch, entryName};
}

void Replacements::drop(const std::string& path) {
  auto found = waiting_.find(path);
  if (found == waiting_.end()) return;
  platform::fileSeam().unlink(found->second.scratch.c_str());
  waiting_.erase(found);
}

std::optional<Replacements::Failure> Replacements::placeAll() {
  if (waiting_.empty()) return std::nullopt;
  // The destination is the working directory.
  if (!platform::syncHostFileSystem(".")) {
    Failure failure{waiting_.begin()->second.entryName, "cannot be written: Write failed" + reason()};
    removeScratchFiles();
    return failure;
  }
  for (auto at = waiting_.begin(); at != waiting_.end(); at = waiting_.erase(at)) {
    if (std::optional<std::string> problem = replace(at->first, at->second.scratch)) {
      Failure failure{at->second.entryName, *problem};
      removeScratchFiles();
      return failure;
    }
  }
  return std::nullopt;
}

void Replacements::removeScratchFiles() {
  const int saved = errno;
  for (const auto& [path, waiting] : waiting_) platform::fileSeam().unlink(waiting.scratch.c_str());
  waiting_.clear();
  errno = saved;
}

}  // namespace unpacker
