// A file seam for tests of what a power cut leaves on the disk. Every call
// goes on to the real system, so that the code under test runs as it
// always does, and the seam keeps a journal of what the calls change under
// one directory (`root`). After the run, a test lays out in that directory
// what the disk could hold had the power failed at any point of the run,
// and looks at it.
//
// The disk it models keeps what was synced and keeps or loses the rest:
// - a file holds every write its last sync (fsync or fdatasync of the
//   file) covered; of its writes since, those to any subset of the 4 KB
//   pages of the file they touch, each page as it stood at the cut, as a
//   disk may take the system's dirty pages in any order (a page as it
//   stood earlier is a choice of an earlier cut point);
// - a directory holds every change of its entries (a file made, renamed or
//   removed) that its last sync covered; of the changes since, the first
//   few in the order they were made, as a journaling file system keeps
//   them. A file's own sync does not cover the entry that names it.
// Files under root when the seam is made are taken as on the disk; so are
// directories, which the seam does not follow, nor times or modes. The
// real disk is never cut, so the seam's syncs do not wait for it.
//
// A cut point counts the journaled calls: cut n is the power failing right
// after the nth call that changed something under root, and position()
// is the cut point right after the latest call.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/file_seam.h"

namespace platform::testing {

class PowerCutFileSeam : public FileSeam {
 public:
  static constexpr int64_t kPageSize = 4096;

  explicit PowerCutFileSeam(const std::filesystem::path& root);

  // The cut point right after the latest journaled call.
  std::size_t position() const { return calls_; }

  // What a cut at `cut` leaves open: pages written since their file's last
  // sync, and entry changes since their directory's.
  struct Undecided {
    std::size_t pages = 0;
    std::size_t entryChanges = 0;
  };
  Undecided undecidedAt(std::size_t cut) const;

  // Removes every file under root and lays out the disk of a cut at `cut`
  // in which, of the undecided pages, those with `reached` true got to the
  // disk, and of the undecided entry changes the first `entryChanges`.
  void layOut(std::size_t cut, const std::vector<bool>& reached, std::size_t entryChanges) const;

  int open(const char* hostPath, int flags, mode_t mode) override;
  ssize_t write(int fd, const void* buffer, size_t count) override;
  ssize_t copyFileRange(int fromFd, int toFd, size_t count) override;
  int close(int fd) override;
  int fsync(int fd) override;
  int fdatasync(int fd) override;
  int syncFileRange(int fd, off_t offset, off_t count, unsigned int flags) override;
  // Every file and directory under root, as one file system's sync.
  int syncfs(int fd) override;
  int rename(const char* fromHostPath, const char* toHostPath) override;
  int renameNoReplace(const char* fromHostPath, const char* toHostPath) override;
  int unlink(const char* hostPath) override;

 private:
  // An entry: the directory (canonical) and the name in it.
  using Entry = std::pair<std::string, std::string>;

  struct Event {
    enum class Kind { Page, Truncate, FileSync, EntryChange, DirectorySync };
    Kind kind = Kind::Page;
    std::size_t call = 0;
    int file = -1;                // Page, Truncate, FileSync; an entry made
    int64_t offset = 0;           // Page
    std::vector<uint8_t> bytes;   // Page
    Entry from, to;               // EntryChange: from empty when made, to empty when removed
    std::string directory;        // DirectorySync
  };

  // What a cut leaves: every journaled event before it, and for each the
  // undecided unit it belongs to (a page, or an entry change), -1 for one
  // a sync has decided.
  struct Outcome {
    std::vector<const Event*> events;
    std::vector<int> unit;
    std::size_t pages = 0;
    std::size_t entryChanges = 0;
  };
  Outcome outcomeAt(std::size_t cut) const;

  static Event fileEvent(Event::Kind kind, int file);
  static Event entryChange(int file, Entry from, Entry to);
  static Event directorySync(std::string directory);

  bool entryOf(const char* hostPath, Entry& entry) const;
  bool underRoot(const std::string& directory) const;
  int fileOfInode(int fd);
  int newFile(int fd, std::vector<uint8_t> content);
  void syncOf(int fd);
  void note(Event event);
  void noteWritten(int file, int64_t offset, const uint8_t* bytes, std::size_t count);
  void noteRename(const char* toHostPath, const Entry& from, bool fromUnder);
  int renamed(const char* fromHostPath, const char* toHostPath, bool replace);

  std::string root_;
  std::vector<std::vector<uint8_t>> initial_;  // each file's bytes as it was when the seam was made
  std::map<Entry, int> initialEntries_;
  std::map<std::pair<dev_t, ino_t>, int> fileOfInode_;
  std::map<int, int> fileOfFd_;
  std::map<int, std::string> directoryOfFd_;
  std::set<int> appending_;
  std::vector<Event> events_;
  std::size_t calls_ = 0;
  bool callJournaled_ = false;  // the call under way has journaled an event
};

// Lays out, for every cut point of the seam's journal and a set of choices
// of what got to the disk at each, the disk of that power cut, and calls
// `check` with the cut point and a text naming the choice. Where at most
// six pages are undecided, every subset of them is taken; else none, all,
// each first k, each with one page lost, each with one page kept, and a
// few at random. Each goes with every number of entry changes kept.
void sweepPowerCuts(const PowerCutFileSeam& seam,
                    const std::function<void(std::size_t cut, const std::string& what)>& check);

}  // namespace platform::testing
