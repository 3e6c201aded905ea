#include "platform/files/directory_names.h"

#include <sys/stat.h>

#include <cerrno>
#include <deque>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/files/file_seam.h"
#include "platform/text/ascii.h"

namespace platform {
namespace {

// Outside a scope: enough for the few directories a program works in.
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

// The names of one directory by their capitals: each set holds every
// spelling the directory has of them, in byte order.
class Listing {
 public:
  Listing(Version version, const std::vector<std::string>& names) : version_(version) {
    for (const std::string& name : names) add(name);
  }

  std::optional<std::string> find(std::string_view name) const {
    auto found = spellings_.find(inCapitals(name));
    if (found == spellings_.end()) return std::nullopt;
    const std::set<std::string>& spellings = found->second;
    if (spellings.contains(std::string(name))) return std::string(name);
    return *spellings.begin();
  }
  void add(const std::string& name) { spellings_[inCapitals(name)].insert(name); }
  void remove(const std::string& name) {
    auto found = spellings_.find(inCapitals(name));
    if (found == spellings_.end()) return;
    found->second.erase(name);
    if (found->second.empty()) spellings_.erase(found);
  }
  const Version& version() const { return version_; }
  void setVersion(const Version& version) { version_ = version; }
  unsigned checkedInScope = 0;  // the scope in which it was last found as listed

 private:
  Version version_;
  std::unordered_map<std::string, std::set<std::string>> spellings_;
};

struct KeptListings {
  std::unordered_map<std::string, Listing> byDirectory;
  std::deque<std::string> order;  // oldest first, for the ones let go outside a scope
  int scopes = 0;
  unsigned scope = 0;  // numbers the outermost scopes, from 1

  bool trusted() const { return scopes > 0; }
  Listing* find(const std::string& directory) {
    auto found = byDirectory.find(directory);
    return found == byDirectory.end() ? nullptr : &found->second;
  }
  void forget(const std::string& directory) {
    if (byDirectory.erase(directory) == 0) return;
    std::erase(order, directory);
  }
  void trim() {
    while (!trusted() && byDirectory.size() > kDirectoriesKept) {
      byDirectory.erase(order.front());
      order.pop_front();
    }
  }
  Listing& keep(const std::string& directory, Listing listing) {
    forget(directory);
    order.push_back(directory);
    // The map's nodes stay where they are; trimming takes the oldest.
    Listing& added = byDirectory.emplace(directory, std::move(listing)).first->second;
    trim();
    return added;
  }
};

KeptListings& kept() {
  static KeptListings listings;
  return listings;
}

bool versionOf(const std::string& directory, Version& version) {
  struct stat info;
  if (fileSeam().stat(directory.c_str(), &info) != 0) return false;
  version = {info.st_dev, info.st_ino, info.st_mtim};
  return true;
}

std::string below(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  return path.append(name);
}

// The directory and the last part of a host path.
std::pair<std::string, std::string> splitLast(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return {".", hostPath};
  return {slash == 0 ? "/" : hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

// The listing to look names up in: the kept one while it holds, else a
// fresh one (kept unless the directory's version cannot be learnt);
// nullptr with errno set when the directory cannot be listed.
const Listing* listingOf(const std::string& directory) {
  KeptListings& listings = kept();
  Listing* listing = listings.find(directory);
  // In a scope, a listing is checked once: it may be from before the scope.
  if (listing != nullptr && listings.trusted() && listing->checkedInScope == listings.scope) return listing;
  Version version;
  const bool known = versionOf(directory, version);
  if (listing != nullptr && known && listing->version() == version) {
    listing->checkedInScope = listings.scope;
    return listing;
  }
  listings.forget(directory);
  std::vector<std::string> names;
  if (fileSeam().listDirectory(directory.c_str(), names) != 0) return nullptr;
  if (!known) {  // a directory whose version is unknown is listed every time
    static std::optional<Listing> unkept;
    unkept.emplace(version, names);
    return &*unkept;
  }
  // The version was taken before the listing: a change in between makes the
  // next lookup list again.
  Listing& fresh = listings.keep(directory, Listing(version, names));
  fresh.checkedInScope = listings.scope;
  return &fresh;
}

// Applies this program's own change to a kept listing. Outside a scope the
// directory's new version is taken as the one listed (another program's
// change in between would be missed only if it kept the same time).
template <typename Change>
void follow(const std::string& hostPath, Change change) {
  auto [directory, name] = splitLast(hostPath);
  KeptListings& listings = kept();
  Listing* listing = listings.find(directory);
  if (listing == nullptr) return;
  if (listings.trusted()) {
    change(*listing, name);
    return;
  }
  const int saved = errno;
  Version now;
  if (versionOf(directory, now) && now.device == listing->version().device &&
      now.inode == listing->version().inode) {
    change(*listing, name);
    listing->setVersion(now);
  } else {
    listings.forget(directory);
  }
  errno = saved;
}

}  // namespace

NameInDirectory nameInDirectory(const std::string& hostDirectory, std::string_view name) {
  if (!kept().trusted()) {
    // One call answers for a name that is there as it is written.
    struct stat info;
    if (fileSeam().lstat(below(hostDirectory, name).c_str(), &info) == 0) return {true, std::string(name)};
    if (errno != ENOENT) return {};
  }
  const Listing* listing = listingOf(hostDirectory);
  if (listing == nullptr) return {};
  return {true, listing->find(name)};
}

void noteEntryAdded(const std::string& hostPath) {
  follow(hostPath, [](Listing& listing, const std::string& name) { listing.add(name); });
}

void noteEntryRemoved(const std::string& hostPath) {
  follow(hostPath, [](Listing& listing, const std::string& name) { listing.remove(name); });
}

SoleWriterScope::SoleWriterScope() {
  if (kept().scopes++ == 0) ++kept().scope;
}

SoleWriterScope::~SoleWriterScope() {
  --kept().scopes;
  kept().trim();
}

}  // namespace platform
