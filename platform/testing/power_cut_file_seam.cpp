// The power-cut model: a journal of the calls, and the disks it allows.
#include "platform/testing/power_cut_file_seam.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace platform::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Creates the parent directories first, because a laid-out name may lie in a directory that no
// longer exists on the real disk.
void writeContent(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Resolves links and dots so that different spellings of one directory give the same map key. An
// error gives an empty string, which entryOf() turns down.
std::string canonicalText(const fs::path& path) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(fs::absolute(path), error);
  return error ? std::string() : canonical.string();
}

// A gap before the bytes is filled with zeros: two bytes at offset 8 of a 3-byte file make it 10
// long with zeros in 3 to 7. This is how a lost earlier page shows when a later one was kept.
void apply(std::vector<uint8_t>& content, int64_t offset, const std::vector<uint8_t>& bytes) {
  const auto at = static_cast<std::size_t>(offset);
  if (content.size() < at + bytes.size()) content.resize(at + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), content.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// Takes the files as they stand now as the disk before the first call. A file's index in initial_
// is its number in the whole journal, so initial_ may only grow. is_regular_file() follows links,
// hence the separate test for symbolic links.
PowerCutFileSeam::PowerCutFileSeam(const fs::path& root) : root_(canonicalText(root)) {
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root_)) {
    if (!item.is_regular_file() || item.is_symlink()) continue;
    struct stat info;
    if (::stat(item.path().c_str(), &info) != 0) continue;
    initial_.push_back(contentOf(item.path()));
    const int file = static_cast<int>(initial_.size()) - 1;
    fileOfInode_[{info.st_dev, info.st_ino}] = file;
    initialEntries_[{item.path().parent_path().string(), item.path().filename().string()}] = file;
  }
}

// The added slash keeps a sibling out: with root /tmp/a, the directory /tmp/ab is not under it.
bool PowerCutFileSeam::underRoot(const std::string& directory) const {
  return directory == root_ || directory.rfind(root_ + "/", 0) == 0;
}

// Only the parent is resolved, not the last name, because rename and unlink act on the directory
// entry itself even when it is a symbolic link. False means that the path is outside the root or
// cannot be resolved.
bool PowerCutFileSeam::entryOf(const char* hostPath, Entry& entry) const {
  const fs::path path = fs::absolute(hostPath).lexically_normal();
  entry = {canonicalText(path.parent_path()), path.filename().string()};
  return !entry.first.empty() && !entry.second.empty() && underRoot(entry.first);
}

PowerCutFileSeam::Event PowerCutFileSeam::fileEvent(Event::Kind kind, int file) {
  Event event;
  event.kind = kind;
  event.file = file;
  return event;
}

// An empty `from` means a name that appears, an empty `to` one that goes away, and both filled a
// rename. For a rename or removal `file` is -1: layOut() finds the file through the old name.
PowerCutFileSeam::Event PowerCutFileSeam::entryChange(int file, Entry from, Entry to) {
  Event event = fileEvent(Event::Kind::EntryChange, file);
  event.from = std::move(from);
  event.to = std::move(to);
  return event;
}

PowerCutFileSeam::Event PowerCutFileSeam::directorySync(std::string directory) {
  Event event = fileEvent(Event::Kind::DirectorySync, -1);
  event.directory = std::move(directory);
  return event;
}

// Events of one call share its number, because the public operations raise calls_ only after their
// last note(). A cut therefore falls between calls, and the numbers in events_ never go down.
void PowerCutFileSeam::note(Event event) {
  event.call = calls_;
  events_.push_back(std::move(event));
  callJournaled_ = true;
}

// `content` is what the file holds before any journaled event; a file just created starts empty
// and gets its bytes from page events.
int PowerCutFileSeam::newFile(int fd, std::vector<uint8_t> content) {
  initial_.push_back(std::move(content));
  const int file = static_cast<int>(initial_.size()) - 1;
  struct stat info;
  if (::fstat(fd, &info) == 0) fileOfInode_[{info.st_dev, info.st_ino}] = file;
  return file;
}

// A file the journal knows by its inode; one it has not met (made outside
// the seam since) is taken as it is now.
int PowerCutFileSeam::fileOfInode(int fd) {
  // Gives -1 when the descriptor cannot be examined. The inode is the key because it stays the
  // same when the file is renamed.
  struct stat info;
  if (::fstat(fd, &info) != 0) return -1;
  auto known = fileOfInode_.find({info.st_dev, info.st_ino});
  if (known != fileOfInode_.end()) return known->second;
  std::vector<uint8_t> content(static_cast<std::size_t>(info.st_size));
  if (::pread(fd, content.data(), content.size(), 0) != static_cast<ssize_t>(content.size())) content.clear();
  return newFile(fd, std::move(content));
}

int PowerCutFileSeam::open(const char* hostPath, int flags, mode_t mode) {
  Entry entry;
  const bool under = entryOf(hostPath, entry);
  struct stat before {};
  // Must come before the real open: with O_CREAT the file would exist afterwards either way, and a
  // creation could not be told from a plain open.
  const bool existed = under && ::lstat(hostPath, &before) == 0;
  const int fd = FileSeam::open(hostPath, flags, mode);
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0) return fd;
  // Remembered so that a later fsync of this descriptor is journaled as a sync of the directory's
  // names.
  if (S_ISDIR(info.st_mode)) {
    const std::string directory = canonicalText(hostPath);
    if (underRoot(directory)) directoryOfFd_[fd] = directory;
    return fd;
  }
  if (!under || !S_ISREG(info.st_mode)) return fd;
  callJournaled_ = false;
  int file;
  if ((flags & O_CREAT) && !existed) {
    file = newFile(fd, {});
    note(entryChange(file, {}, entry));
  } else {
    file = fileOfInode(fd);
    // Truncating a file that was already empty changes nothing and gets no event.
    if ((flags & O_TRUNC) && before.st_size > 0) note(fileEvent(Event::Kind::Truncate, file));
  }
  fileOfFd_[fd] = file;
  if (flags & O_APPEND) appending_.insert(fd);
  // An open that journals nothing uses up no call number, so it adds no cut point to the sweep.
  if (callJournaled_) ++calls_;
  return fd;
}

// One event per page of the file that the bytes touch.
void PowerCutFileSeam::noteWritten(int file, int64_t offset, const uint8_t* bytes, std::size_t count) {
  // With pages of 4096 bytes, for example, 300 bytes written at offset 4000 become an event of 96
  // bytes at 4000 and one of 204 at 4096. Each can reach the disk without the other.
  callJournaled_ = false;
  const int64_t end = offset + static_cast<int64_t>(count);
  for (int64_t at = offset; at < end;) {
    const int64_t pageEnd = std::min(end, (at / kPageSize + 1) * kPageSize);
    const uint8_t* from = bytes + (at - offset);
    Event page = fileEvent(Event::Kind::Page, file);
    page.offset = at;
    page.bytes.assign(from, from + (pageEnd - at));
    note(std::move(page));
    at = pageEnd;
  }
  if (callJournaled_) ++calls_;
}

ssize_t PowerCutFileSeam::write(int fd, const void* buffer, size_t count) {
  auto file = fileOfFd_.find(fd);
  if (file == fileOfFd_.end()) return FileSeam::write(fd, buffer, count);
  struct stat info;
  // Has to be read before the write, which moves the position. With O_APPEND the bytes go to the
  // end of the file wherever the position is, so the size is used instead.
  const off_t offset = appending_.count(fd) ? (::fstat(fd, &info) == 0 ? info.st_size : 0)
                                            : ::lseek(fd, 0, SEEK_CUR);
  const ssize_t written = FileSeam::write(fd, buffer, count);
  // Journals the count the system accepted, not the count asked for, so a short write is recorded
  // as it happened.
  if (written > 0)
    noteWritten(file->second, offset, static_cast<const uint8_t*>(buffer), static_cast<std::size_t>(written));
  return written;
}

ssize_t PowerCutFileSeam::copyFileRange(int fromFd, int toFd, size_t count) {
  auto file = fileOfFd_.find(toFd);
  if (file == fileOfFd_.end()) return FileSeam::copyFileRange(fromFd, toFd, count);
  const off_t offset = ::lseek(toFd, 0, SEEK_CUR);
  const ssize_t copied = FileSeam::copyFileRange(fromFd, toFd, count);
  if (copied <= 0) return copied;
  // The bytes never pass through this process, so they are read back from the target at the offset
  // noted before the copy. pread leaves the file position alone.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(copied));
  if (::pread(toFd, bytes.data(), bytes.size(), offset) == copied)
    noteWritten(file->second, offset, bytes.data(), bytes.size());
  return copied;
}

// The system hands out descriptor numbers again, so an entry left behind would book a later file's
// writes to this one.
int PowerCutFileSeam::close(int fd) {
  fileOfFd_.erase(fd);
  directoryOfFd_.erase(fd);
  appending_.erase(fd);
  return FileSeam::close(fd);
}

// A descriptor in neither map journals nothing and takes no call number.
void PowerCutFileSeam::syncOf(int fd) {
  callJournaled_ = false;
  if (auto file = fileOfFd_.find(fd); file != fileOfFd_.end())
    note(fileEvent(Event::Kind::FileSync, file->second));
  if (auto directory = directoryOfFd_.find(fd); directory != directoryOfFd_.end())
    note(directorySync(directory->second));
  if (callJournaled_) ++calls_;
}

// The real disk is not synced: the sync counts only in the journal, where it settles what was
// written before it.
int PowerCutFileSeam::fsync(int fd) {
  syncOf(fd);
  return 0;
}

int PowerCutFileSeam::fdatasync(int fd) {
  syncOf(fd);
  return 0;
}

// Not journaled, so the pages it names stay undecided until a real sync call.
int PowerCutFileSeam::syncFileRange(int, off_t, off_t, unsigned int) { return 0; }

int PowerCutFileSeam::syncfs(int) {
  // The directories are gathered before the first note(), which appends to events_ and would
  // invalidate the loop over it. A directory that never held a journaled name has nothing to
  // settle.
  std::set<std::string> directories;
  for (const auto& [entry, file] : initialEntries_) directories.insert(entry.first);
  for (const Event& event : events_) {
    if (!event.from.first.empty()) directories.insert(event.from.first);
    if (!event.to.first.empty()) directories.insert(event.to.first);
  }
  callJournaled_ = false;
  // initial_ also holds the files met or created since the start, so this covers them all.
  for (int file = 0; file < static_cast<int>(initial_.size()); ++file) note(fileEvent(Event::Kind::FileSync, file));
  for (const std::string& directory : directories) note(directorySync(directory));
  if (callJournaled_) ++calls_;
  return 0;
}

// A rename within the root moves a name, one out of it removes a name, and one into it adds a
// name. With both ends outside, nothing is journaled.
void PowerCutFileSeam::noteRename(const char* toHostPath, const Entry& from, bool fromUnder) {
  Entry to;
  const bool toUnder = entryOf(toHostPath, to);
  callJournaled_ = false;
  if (fromUnder && toUnder) {
    note(entryChange(-1, from, to));
  } else if (fromUnder) {
    note(entryChange(-1, from, {}));
  } else if (toUnder) {
    // Opened directly and not through the seam, so that looking at the arriving file adds no event
    // of its own. fileOfInode() takes its content as it is now if the file is new to the journal.
    const int fd = ::open(toHostPath, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      note(entryChange(fileOfInode(fd), {}, to));
      ::close(fd);
    }
  }
  if (callJournaled_) ++calls_;
}

int PowerCutFileSeam::renamed(const char* fromHostPath, const char* toHostPath, bool replace) {
  Entry from;
  const bool fromUnder = entryOf(fromHostPath, from);
  const int result = replace ? FileSeam::rename(fromHostPath, toHostPath)
                             : FileSeam::renameNoReplace(fromHostPath, toHostPath);
  // Noted only after success: a rename that failed changed no name.
  if (result == 0) noteRename(toHostPath, from, fromUnder);
  return result;
}

int PowerCutFileSeam::rename(const char* fromHostPath, const char* toHostPath) {
  return renamed(fromHostPath, toHostPath, true);
}

int PowerCutFileSeam::renameNoReplace(const char* fromHostPath, const char* toHostPath) {
  return renamed(fromHostPath, toHostPath, false);
}

int PowerCutFileSeam::unlink(const char* hostPath) {
  Entry entry;
  const bool under = entryOf(hostPath, entry);
  const int result = FileSeam::unlink(hostPath);
  if (result == 0 && under) {
    callJournaled_ = false;
    note(entryChange(-1, entry, {}));
    ++calls_;
  }
  return result;
}

// Replays the calls numbered below `cut` and gives each event a unit: -1 when a later sync made it
// certain, else the number of the choice it hangs on. Cut 0 is the disk before the first call.
PowerCutFileSeam::Outcome PowerCutFileSeam::outcomeAt(std::size_t cut) const {
  // The call of the latest sync before the cut, of each file and directory.
  std::map<int, std::size_t> fileSynced;
  std::map<std::string, std::size_t> directorySynced;
  Outcome outcome;
  for (const Event& event : events_) {
    // Stopping here is enough because events are stored in call order.
    if (event.call >= cut) break;
    outcome.events.push_back(&event);
    if (event.kind == Event::Kind::FileSync) fileSynced[event.file] = event.call;
    if (event.kind == Event::Kind::DirectorySync) directorySynced[event.directory] = event.call;
  }
  // The sync must come after the change. A write in call 3 with a sync in call 5 is certain at cut
  // 6, but undecided at cut 5, where the sync has not yet happened.
  auto syncedAfter = [](const auto& synced, const auto& key, std::size_t call) {
    auto found = synced.find(key);
    return found != synced.end() && found->second > call;
  };
  // Undecided writes to one page of one file are one unit: the page as it
  // stood at the cut reached the disk or did not. (Earlier states of a page
  // are the units of earlier cut points.)
  std::map<std::pair<int, int64_t>, int> unitOfPage;
  for (std::size_t i = 0; i < outcome.events.size(); ++i) {
    const Event& event = *outcome.events[i];
    int unit = -1;
    if (event.kind == Event::Kind::Page || event.kind == Event::Kind::Truncate) {
      if (!syncedAfter(fileSynced, event.file, event.call)) {
        // A truncation is a unit of its own.
        const int64_t page = event.kind == Event::Kind::Page ? event.offset / kPageSize : -1 - static_cast<int64_t>(i);
        // size() is read before the insertion, so new pages get 0, 1, 2 and so on, and a page seen
        // before keeps its number. Truncations use negative keys (event 4 gives -5), which cannot
        // meet a page number.
        auto [found, added] = unitOfPage.try_emplace({event.file, page}, static_cast<int>(unitOfPage.size()));
        unit = found->second;
      }
    } else if (event.kind == Event::Kind::EntryChange) {
      // Names are settled by syncs of their directories, not of the file. A rename between two
      // directories needs both synced after it.
      const bool decided =
          (event.from.first.empty() || syncedAfter(directorySynced, event.from.first, event.call)) &&
          (event.to.first.empty() || syncedAfter(directorySynced, event.to.first, event.call));
      // Numbered in journal order, so that layOut() can keep the first few and drop the rest.
      if (!decided) unit = static_cast<int>(outcome.entryChanges++);
    }
    outcome.unit.push_back(unit);
  }
  // Includes the undecided truncations, which take their place in the same choice vector.
  outcome.pages = unitOfPage.size();
  return outcome;
}

PowerCutFileSeam::Undecided PowerCutFileSeam::undecidedAt(std::size_t cut) const {
  const Outcome outcome = outcomeAt(cut);
  return Undecided{outcome.pages, outcome.entryChanges};
}

// Replaces the regular files under the root with the disk chosen. It starts from initial_ each
// time and leaves the journal as it is, so cuts can be laid out in any order. For example, a new
// file written and renamed over an old one with no syncs: both entry changes kept and the page
// lost leave the target name with an empty file.
void PowerCutFileSeam::layOut(std::size_t cut, const std::vector<bool>& reached,
                              std::size_t entryChanges) const {
  const Outcome outcome = outcomeAt(cut);
  std::vector<std::vector<uint8_t>> contents = initial_;
  std::map<Entry, int> entries = initialEntries_;
  for (std::size_t i = 0; i < outcome.events.size(); ++i) {
    const Event& event = *outcome.events[i];
    const int unit = outcome.unit[i];
    if (event.kind == Event::Kind::Page || event.kind == Event::Kind::Truncate) {
      const auto undecided = static_cast<std::size_t>(unit);
      // A unit beyond the end of `reached` counts as lost, so an empty vector drops everything
      // undecided.
      if (unit >= 0 && (undecided >= reached.size() || !reached[undecided])) continue;
      if (event.kind == Event::Kind::Truncate) {
        contents[static_cast<std::size_t>(event.file)].clear();
      } else {
        apply(contents[static_cast<std::size_t>(event.file)], event.offset, event.bytes);
      }
    } else if (event.kind == Event::Kind::EntryChange) {
      if (unit >= 0 && static_cast<std::size_t>(unit) >= entryChanges) continue;
      int file = event.file;
      if (!event.from.first.empty()) {
        auto found = entries.find(event.from);
        // The change that gave the file this name was itself lost, or the name was never a
        // journaled file, so there is nothing to move.
        if (found == entries.end()) continue;
        file = found->second;
        entries.erase(found);
      }
      // Takes the place of any file the target name held, as a rename does.
      if (!event.to.first.empty()) entries[event.to] = file;
    }
  }
  // The paths are collected first, because removing files during the walk could disturb the
  // iterator. Directories and symbolic links stay.
  std::vector<fs::path> present;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root_))
    if (item.is_regular_file() && !item.is_symlink()) present.push_back(item.path());
  for (const fs::path& path : present) fs::remove(path);
  for (const auto& [entry, file] : entries)
    writeContent(fs::path(entry.first) / entry.second, contents[static_cast<std::size_t>(file)]);
}

namespace {

// Subsets of `count` undecided pages to try, as the sweep takes them.
std::vector<std::vector<bool>> pageChoices(std::size_t count, std::size_t seed) {
  std::vector<std::vector<bool>> choices;
  constexpr std::size_t kEverySubsetUpTo = 6;
  // At most 64 subsets. With no undecided pages the loop still yields one empty choice, so the
  // sweep checks that cut too.
  if (count <= kEverySubsetUpTo) {
    for (std::size_t mask = 0; mask < (std::size_t{1} << count); ++mask) {
      std::vector<bool> choice(count);
      for (std::size_t i = 0; i < count; ++i) choice[i] = (mask >> i) & 1;
      choices.push_back(choice);
    }
    return choices;
  }
  // Beyond six pages a sample stands for all subsets: 10 pages give 11 prefixes, 20 choices with
  // one page lost or one kept, and 8 random ones, 39 instead of 1024. The prefixes follow the
  // order in which pages were first written.
  for (std::size_t k = 0; k <= count; ++k) {
    std::vector<bool> firstK(count, false);
    std::fill(firstK.begin(), firstK.begin() + static_cast<std::ptrdiff_t>(k), true);
    choices.push_back(firstK);
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<bool> lost(count, true), kept(count, false);
    lost[i] = false;
    kept[i] = true;
    choices.push_back(lost);
    choices.push_back(kept);
  }
  // Seeded with the cut, so a failing choice comes back on the next run.
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  for (int n = 0; n < 8; ++n) {
    std::vector<bool> any(count);
    for (std::size_t i = 0; i < count; ++i) any[i] = random() & 1;
    choices.push_back(any);
  }
  return choices;
}

// Gives what is needed to repeat one layOut() by hand, such as "power cut at 3, undecided pages
// reached: 101, entry changes kept: 1 of 2", where the digits are in unit order.
std::string choiceText(std::size_t cut, const std::vector<bool>& reached, std::size_t entryChanges,
                       std::size_t ofChanges) {
  std::string text = "power cut at " + std::to_string(cut) + ", undecided pages reached: ";
  for (bool page : reached) text += page ? '1' : '0';
  if (reached.empty()) text += "(none)";
  return text + ", entry changes kept: " + std::to_string(entryChanges) + " of " + std::to_string(ofChanges);
}

}  // namespace

void sweepPowerCuts(const PowerCutFileSeam& seam,
                    const std::function<void(std::size_t cut, const std::string& what)>& check) {
  // Runs up to and including position(), so the disk after the last call is checked as well.
  for (std::size_t cut = 0; cut <= seam.position(); ++cut) {
    const PowerCutFileSeam::Undecided undecided = seam.undecidedAt(cut);
    for (const std::vector<bool>& reached : pageChoices(undecided.pages, cut)) {
      // Each choice of pages meets each number of kept entry changes: two undecided pages and one
      // change make 4 times 2, or 8 disks. `check` may alter the regular files, since the next
      // layOut() writes them anew.
      for (std::size_t changes = 0; changes <= undecided.entryChanges; ++changes) {
        seam.layOut(cut, reached, changes);
        check(cut, choiceText(cut, reached, changes, undecided.entryChanges));
      }
    }
  }
}

}  // namespace platform::testing
