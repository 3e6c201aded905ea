#include "platform/scratch_directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/exit_hooks.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct ScratchDirectory {
  std::string path;
  std::vector<std::string> entries;  // each below its parent's place: removable in order
};

struct Scratch {
  std::vector<ScratchDirectory> directories;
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
  for (const ScratchDirectory& directory : s.directories) {
    for (const std::string& entry : directory.entries) text += entry + '\0';
    text += directory.path + '\0';
  }
  text += '\0';
  auto list = std::make_unique<char[]>(text.size());
  std::copy(text.begin(), text.end(), list.get());
  s.publishedList.store(list.get());
  s.signalList = std::move(list);  // the old list is freed only after the swap
}

// Async-signal-safe: unlink and rmdir only.
void removeListed() {
  const char* entry = scratch().publishedList.load();
  if (entry == nullptr) return;
  while (*entry != '\0') {
    if (::unlink(entry) != 0) ::rmdir(entry);
    while (*entry != '\0') ++entry;
    ++entry;
  }
}

void removeAll(bool fromSignal) {
  if (fromSignal) {
    removeListed();
    return;
  }
  auto& s = scratch();
  std::error_code error;
  for (const ScratchDirectory& directory : s.directories) fs::remove_all(directory.path, error);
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
  s.directories.push_back({path, {}});
  publishSignalList();
  return path;
}

void noteScratchContents(const std::string& directory) {
  auto& s = scratch();
  auto found = std::find_if(s.directories.begin(), s.directories.end(),
                            [&](const ScratchDirectory& d) { return d.path == directory; });
  if (found == s.directories.end()) return;
  // Listed parents first; reversed, every entry comes before its directory.
  std::vector<std::string> entries;
  std::error_code error;
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
    entries.push_back(it->path().string());
  std::reverse(entries.begin(), entries.end());
  found->entries = std::move(entries);
  publishSignalList();
}

void removeScratchDirectory(const std::string& directory) {
  auto& s = scratch();
  std::error_code error;
  fs::remove_all(directory, error);
  s.directories.erase(std::remove_if(s.directories.begin(), s.directories.end(),
                                     [&](const ScratchDirectory& d) { return d.path == directory; }),
                      s.directories.end());
  publishSignalList();
}

}  // namespace platform
