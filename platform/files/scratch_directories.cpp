#include "platform/files/scratch_directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/process/exit_hooks.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// How deep a fatal signal follows a scratch tree: a floppy's tree is far
// shallower, and each level takes a listing buffer of the signal's stack.
constexpr int kSignalRemovalDepth = 32;
constexpr size_t kListingBytes = 1024;

struct Scratch {
  std::vector<std::string> directories;
  bool undoPushed = false;
  // What a fatal signal removes: NUL-ended paths, an empty one last. Only
  // ever swapped whole, so a signal finds either the old list or the new.
  std::unique_ptr<char[]> signalList;
  std::atomic<const char*> publishedList{nullptr};
};

// Never destroyed: the undo that removes the directories may run after
// the static destructors (its atexit hook can be older than this object).
Scratch& scratch() {
  static Scratch* instance = new Scratch;
  return *instance;
}

void publishSignalList() {
  auto& s = scratch();
  std::string text;
  for (const std::string& directory : s.directories) text += directory + '\0';
  text += '\0';
  auto list = std::make_unique<char[]>(text.size());
  std::copy(text.begin(), text.end(), list.get());
  s.publishedList.store(list.get());
  s.signalList = std::move(list);  // the old list is freed only after the swap
}

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void removeEverythingBelow(int fd, int depth);

// Async-signal-safe, as everything below: one entry of the directory open
// as `fd`, a directory with everything in it.
bool removeEntry(int fd, const char* name, int depth) {
  if (::unlinkat(fd, name, 0) == 0) return true;
  if (errno != EISDIR || depth >= kSignalRemovalDepth) return false;
  const int below = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (below >= 0) removeEverythingBelow(below, depth + 1);
  return ::unlinkat(fd, name, AT_REMOVEDIR) == 0;
}

// Removes everything below the directory open as `fd` (openat, getdents64,
// unlinkat), and closes it. A listing changes as its entries go, so it is
// read again until a reading removes nothing more.
void removeEverythingBelow(int fd, int depth) {
  alignas(dirent64) char listing[kListingBytes];
  for (bool removedAny = true; removedAny && ::lseek(fd, 0, SEEK_SET) == 0;) {
    removedAny = false;
    for (long got; (got = ::getdents64(fd, listing, sizeof listing)) > 0;) {
      for (long at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(listing + at);
        at += entry->d_reclen;
        if (!isDotOrDotDot(entry->d_name) && removeEntry(fd, entry->d_name, depth)) removedAny = true;
      }
    }
  }
  ::close(fd);
}

void removeListed() {
  const char* directory = scratch().publishedList.load();
  if (directory == nullptr) return;
  for (; *directory != '\0'; directory += std::strlen(directory) + 1) {
    const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) removeEverythingBelow(fd, 0);
    ::rmdir(directory);
  }
}

void removeAll(bool fromSignal) {
  if (fromSignal) {
    removeListed();
    return;
  }
  auto& s = scratch();
  std::error_code error;
  for (const std::string& directory : s.directories) fs::remove_all(directory, error);
  s.directories.clear();
  s.undoPushed = false;
  publishSignalList();
}

std::string temporaryDirectory() {
  const char* value = std::getenv("TMPDIR");
  std::string directory = value != nullptr && *value != '\0' ? value : "/tmp";
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

}  // namespace

std::optional<std::string> makeScratchDirectory(const std::string& tag) {
  auto& s = scratch();
  if (!s.undoPushed) {
    pushUndo(removeAll);
    s.undoPushed = true;
  }
  std::string path =
      temporaryDirectory() + "/tangrim-" + tag + "-" + std::to_string(::getpid()) + "-XXXXXXXX";
  if (::mkdtemp(path.data()) == nullptr) return std::nullopt;
  s.directories.push_back(path);
  publishSignalList();
  return path;
}

void removeScratchDirectory(const std::string& directory) {
  auto& s = scratch();
  std::error_code error;
  fs::remove_all(directory, error);
  std::erase(s.directories, directory);
  publishSignalList();
}

}  // namespace platform
