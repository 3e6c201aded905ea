#include "platform/files/directory_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <deque>

#include "platform/files/file_seam.h"

namespace platform {
namespace {

constexpr std::size_t kDirectoriesKept = 8;

// A directory as a stat shows it: its entries changed when its time of last
// change did.
struct Version {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  bool operator==(const Version& other) const {
    return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

struct Listing {
  std::string directory;
  Version version;
  std::vector<std::string> names;
};

std::deque<Listing>& listings() {
  static std::deque<Listing> kept;
  return kept;
}

bool versionOf(const std::string& directory, Version& version) {
  struct stat info;
  if (fileSeam().stat(directory.c_str(), &info) != 0) return false;
  version = {info.st_dev, info.st_ino, info.st_mtim};
  return true;
}

Listing* keptListing(const std::string& directory) {
  auto& kept = listings();
  auto found = std::find_if(kept.begin(), kept.end(), [&](const Listing& l) { return l.directory == directory; });
  return found == kept.end() ? nullptr : &*found;
}

void forget(const std::string& directory) {
  auto& kept = listings();
  kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const Listing& l) { return l.directory == directory; }),
             kept.end());
}

// The directory and the last part of a host path.
std::pair<std::string, std::string> splitLast(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return {".", hostPath};
  return {slash == 0 ? "/" : hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

// Applies this program's own change to a kept listing, and takes the
// directory's new version as the one listed.
template <typename Change>
void follow(const std::string& hostPath, Change change) {
  auto [directory, name] = splitLast(hostPath);
  Listing* listing = keptListing(directory);
  if (listing == nullptr) return;
  const int saved = errno;
  Version now;
  if (versionOf(directory, now) && now.device == listing->version.device && now.inode == listing->version.inode) {
    change(listing->names, name);
    listing->version = now;
  } else {
    forget(directory);
  }
  errno = saved;
}

}  // namespace

const std::vector<std::string>* directoryNames(const std::string& hostDirectory) {
  Version version;
  const bool known = versionOf(hostDirectory, version);
  if (Listing* listing = keptListing(hostDirectory); listing && known && listing->version == version)
    return &listing->names;
  forget(hostDirectory);
  std::vector<std::string> names;
  if (fileSeam().listDirectory(hostDirectory.c_str(), names) != 0) return nullptr;
  if (!known) {  // a directory whose version is unknown is listed every time
    static std::vector<std::string> unkept;
    unkept = std::move(names);
    return &unkept;
  }
  auto& kept = listings();
  if (kept.size() == kDirectoriesKept) kept.pop_front();
  // The version was taken before the listing: a change in between makes the
  // next lookup list again.
  kept.push_back({hostDirectory, version, std::move(names)});
  return &kept.back().names;
}

void noteEntryAdded(const std::string& hostPath) {
  follow(hostPath, [](std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  });
}

void noteEntryRemoved(const std::string& hostPath) {
  follow(hostPath, [](std::vector<std::string>& names, const std::string& name) {
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
  });
}

}  // namespace platform
