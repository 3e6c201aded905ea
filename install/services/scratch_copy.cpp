#include "install/services/scratch_copy.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "install/services/copy_workers.h"
#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "install/services/source_file.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_locks.h"
#include "platform/files/file_time.h"

namespace install {
namespace {

constexpr std::string_view kScratchMark = ".$$$";

// The targets locked at once while copies are put in place hold a
// descriptor each: more copies are put in place in parts of this many.
constexpr std::size_t kMostLockedTargets = 64;

// One buffer for every copy whose bytes pass through the program, each read
// as large as it allows. A copy inside the system needs no buffer: it takes
// as much at a time as the system will.
constexpr std::size_t kCopyBufferSize = 32767;
constexpr std::size_t kSystemCopyLimit = std::size_t{1} << 30;

std::array<char, kCopyBufferSize>& copyBuffer() {
  static std::array<char, kCopyBufferSize> buffer;
  return buffer;
}

// The scratch files made and not yet put in place.
std::vector<std::string>& pendingScratchFiles() {
  static std::vector<std::string> files;
  return files;
}

void forgetScratch(const std::string& scratch) {
  std::vector<std::string>& files = pendingScratchFiles();
  files.erase(std::remove(files.begin(), files.end(), scratch), files.end());
}

bool isSpaceError(int errorNumber) { return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG; }

// Ends the installation for a failed call with the source still open.
[[noreturn]] void failCopy(int from, const char* format, std::string_view text) {
  const int error = errno;
  platform::closeFile(from);
  errno = error;
  abortOnFailedCall(format, text);
}

// Copies inside the system; false when the rest must go through the buffer
// (the system cannot copy these files so, or a failure that the buffer's
// reads and writes will name precisely).
bool copyInsideTheSystem(int from, const PendingCopy& copy) {
  for (;;) {
    long copied = platform::copyBetweenFiles(from, copy.fd, kSystemCopyLimit);
    if (copied > 0) continue;
    if (copied == 0) return true;
    if (isSpaceError(errno)) failCopy(from, "Insufficient space to copy file %s ", copy.target);
    return false;
  }
}

// The bytes of the open source onto the scratch file, then the source's
// stamp; the source is closed, and the system starts writing the copy to
// the disk (placeCopies waits for it).
void transfer(int from, const PendingCopy& copy, std::string_view source, platform::FileTime stamp) {
  bool copied = copyInsideTheSystem(from, copy);
  while (!copied) {
    long got = platform::readFile(from, copyBuffer().data(), copyBuffer().size());
    if (got < 0) failCopy(from, "Cannot read file %s ", source);
    if (got == 0) break;
    if (platform::writeFile(copy.fd, copyBuffer().data(), static_cast<std::size_t>(got)) < got)
      failCopy(from, "Insufficient space to copy file %s ", copy.target);
  }
  // The stamp is kept where the system allows, as a copy on DOS keeps it.
  platform::setFileTime(copy.fd, stamp);
  platform::closeFile(from);
  platform::startWriteback(copy.fd, 0, 0);
}

int openSource(std::string_view source, const char* whenMissing, platform::FileTime& stamp) {
  int from = openSourceFile(source, &stamp);
  if (from < 0) abortOnFailedCall(errno == ENOENT ? whenMissing : "Cannot open file %s ", source);
  return from;
}

// The exclusive locks of the targets that are there, released when the
// copies are in place (or the installation ends on the way).
class TargetLocks {
 public:
  TargetLocks() = default;
  TargetLocks(const TargetLocks&) = delete;
  TargetLocks& operator=(const TargetLocks&) = delete;
  ~TargetLocks() {
    const int error = errno;
    for (int fd : held_) platform::closeFile(fd);
    errno = error;
  }

  // Takes each one before any target is replaced.
  void take(std::span<PendingCopy> copies) {
    for (const PendingCopy& copy : copies) {
      platform::HeldLock held = platform::lockFileForReplacing(copy.placeAt);
      if (held.outcome == platform::LockOutcome::InUse)
        abortInstallation("File %s is in use by another program ", copy.target);
      if (held.outcome == platform::LockOutcome::Failed) abortOnFailedCall("Cannot open file %s ", copy.target);
      if (held.outcome == platform::LockOutcome::Locked) held_.push_back(held.fd);
    }
  }

 private:
  std::vector<int> held_;
};

std::string directoryOf(const std::string& fullPath) { return fullPath.substr(0, fullPath.rfind('\\') + 1); }

// The first copy into each directory the copies go into.
std::vector<const PendingCopy*> firstIntoEachDirectory(std::span<PendingCopy> copies) {
  std::vector<const PendingCopy*> firsts;
  for (const PendingCopy& copy : copies) {
    const std::string directory = directoryOf(copy.placeAt);
    const bool seen = std::any_of(firsts.begin(), firsts.end(),
                                  [&](const PendingCopy* first) { return directoryOf(first->placeAt) == directory; });
    if (!seen) firsts.push_back(&copy);
  }
  return firsts;
}

// The directories the copies went into, each once, their new entries on
// the disk.
void syncDirectories(std::span<PendingCopy> copies) {
  for (const PendingCopy* first : firstIntoEachDirectory(copies)) {
    const std::string directory = directoryOf(first->placeAt);
    if (!platform::syncDirectory(directory)) abortOnFailedCall("Cannot access directory %s ", directory);
  }
}

// One wait for the disk for all the copies: a file's own sync for a single
// one still open, else the sync of the file system each directory is on
// (the scratch files closed before it are covered: the first look at a
// file system after a write of it failed is told of the failure). nullptr,
// or the copy that names a failed sync (errno set).
const PendingCopy* syncCopies(std::span<PendingCopy> copies) {
  if (copies.size() == 1 && copies.front().fd >= 0)
    return platform::syncFileData(copies.front().fd) == 0 ? nullptr : &copies.front();
  for (const PendingCopy* first : firstIntoEachDirectory(copies))
    if (!platform::syncFileSystemOf(directoryOf(first->placeAt))) return first;
  return nullptr;
}

// Closes the scratch files still open; false (errno set) with `failed` the
// first whose close failed, as a write the system held back can.
bool closeScratchFiles(std::span<PendingCopy> copies, const PendingCopy*& failed) {
  failed = nullptr;
  int error = 0;
  for (PendingCopy& copy : copies) {
    if (copy.fd >= 0 && platform::closeFile(copy.fd) != 0 && failed == nullptr) {
      failed = &copy;
      error = errno;
    }
    copy.fd = -1;
  }
  errno = error;
  return failed == nullptr;
}

// A new scratch file beside the target (fd -1, errno set, when it cannot be
// made); its name is kept for removal either way.
PendingCopy newScratchFor(std::string_view target) {
  PendingCopy copy{std::string(target), fullPath(target), "", -1};
  copy.fd = platform::createScratchFile(copy.placeAt + std::string(kScratchMark), copy.scratch);
  const int error = errno;
  pendingScratchFiles().push_back(copy.scratch);
  errno = error;
  return copy;
}

// The copy from an open source into a new scratch file; the source is
// closed.
PendingCopy copyFromOpenSource(int from, std::string_view target, std::string_view source, platform::FileTime stamp) {
  PendingCopy copy = newScratchFor(target);
  if (copy.fd < 0) failCopy(from, "Cannot open file %s ", target);
  transfer(from, copy, source, stamp);
  return copy;
}

}  // namespace

PendingCopy copyToScratch(std::string_view target, std::string_view source, const char* whenMissing) {
  platform::FileTime stamp;
  int from = openSource(source, whenMissing, stamp);
  return copyFromOpenSource(from, target, source, stamp);
}

std::optional<OpenCopy> openCopy(std::string_view target, std::string_view source) {
  OpenCopy open{{}, std::string(source), -1, {}};
  open.from = tryOpenSourceFile(source, &open.stamp);
  if (open.from < 0) return std::nullopt;
  open.copy = newScratchFor(target);
  if (open.copy.fd >= 0) return open;
  platform::closeFile(open.from);
  forgetScratch(open.copy.scratch);
  return std::nullopt;
}

PendingCopy finishOpenCopy(OpenCopy& open) {
  // The stamp is kept where the system allows, as a copy on DOS keeps it.
  platform::setFileTime(open.copy.fd, open.stamp);
  platform::closeFile(open.from);
  open.from = -1;
  return std::move(open.copy);
}

PendingCopy copyAgainHere(OpenCopy& open) {
  discardCopy(open.copy);
  const int from = std::exchange(open.from, -1);
  if (platform::seekFile(from, 0, SEEK_SET) != 0) failCopy(from, "Cannot read file %s ", open.source);
  return copyFromOpenSource(from, open.copy.target, open.source, open.stamp);
}

PendingCopy writeToScratch(std::string_view target, std::string_view bytes, const char* writeFailure,
                           const std::optional<platform::FileTime>& stamp) {
  PendingCopy copy = newScratchFor(target);
  if (copy.fd < 0) abortOnFailedCall("Cannot open file %s ", target);
  if (platform::writeFile(copy.fd, bytes.data(), bytes.size()) < static_cast<long>(bytes.size()))
    abortOnFailedCall(writeFailure, target);
  if (stamp) platform::setFileTime(copy.fd, *stamp);
  return copy;
}

void appendToScratch(PendingCopy& copy, std::string_view source) {
  platform::FileTime stamp;
  const int from = openSource(source, "Cannot open file %s ", stamp);
  transfer(from, copy, source, stamp);
}

void discardCopy(PendingCopy& copy) {
  if (copy.fd >= 0) platform::closeFile(copy.fd);
  copy.fd = -1;
  platform::removeFile(copy.scratch);
  forgetScratch(copy.scratch);
}

void closeCompleteCopy(PendingCopy& copy) {
  if (copy.fd < 0) return;
  const bool closed = platform::closeFile(copy.fd) == 0;
  copy.fd = -1;
  if (!closed) abortOnFailedCall("Insufficient space to copy file %s ", copy.target);
}

void placeCopies(std::span<PendingCopy> copies, const char* writeFailure) {
  if (copies.empty()) return;
  // A write the system held back can still fail when it reaches the disk.
  const PendingCopy* notSynced = syncCopies(copies);
  const int syncError = errno;
  const PendingCopy* notClosed = nullptr;
  if (!closeScratchFiles(copies, notClosed) && notSynced == nullptr) abortOnFailedCall(writeFailure, notClosed->target);
  if (notSynced != nullptr) {
    errno = syncError;
    abortOnFailedCall(writeFailure, notSynced->target);
  }
  for (std::size_t first = 0; first < copies.size(); first += kMostLockedTargets) {
    const std::span<PendingCopy> part = copies.subspan(first, std::min(kMostLockedTargets, copies.size() - first));
    TargetLocks locks;
    locks.take(part);
    for (PendingCopy& copy : part) {
      if (!platform::renameFile(copy.scratch, copy.placeAt)) abortOnFailedCall(writeFailure, copy.target);
      forgetScratch(copy.scratch);
    }
  }
  syncDirectories(copies);
}

void removePendingScratchFiles() {
  // No worker writes into a scratch file while it is removed.
  stopCopyWorkers();
  std::vector<std::string> files;
  files.swap(pendingScratchFiles());
  for (const std::string& scratch : files) platform::removeFile(scratch);
}

}  // namespace install
